// Linked last into every CAD module: runs the module's own DllMain with process attach once its
// static objects are built, and with process detach before they are destroyed, passing the
// module's load base as its instance handle. Holds the null defaults of the delay-load hooks.
#include <win/DelayImport.h>
#include <win/Module.h>
#include <win/WinTypes.h>

// A module without DllMain links as well.
#pragma weak DllMain

extern "C" __attribute__((weak)) const PfnDliHook __pfnDliNotifyHook2 = nullptr;
extern "C" __attribute__((weak)) const PfnDliHook __pfnDliFailureHook2 = nullptr;

namespace {

const char anchor = 0;

HINSTANCE thisModule() { return qenwin::moduleFromAddress(&anchor); }

__attribute__((constructor)) void attachModule() {
  const HINSTANCE instance = thisModule();
  const BOOL result = DllMain ? DllMain(instance, DLL_PROCESS_ATTACH, nullptr) : TRUE;
  qenwin::noteDllMainAttach(instance, result);
}

__attribute__((destructor)) void detachModule() {
  const HINSTANCE instance = thisModule();
  if (DllMain) DllMain(instance, DLL_PROCESS_DETACH, nullptr);
  qenwin::noteDllMainDetach(instance);
}

}  // namespace
