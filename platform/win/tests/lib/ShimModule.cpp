// A module with the DllMain shim: reports its DllMain calls through OutputDebugStringW.
#include <win/DelayImport.h>
#include <win/UiService.h>
#include <win/WinTypes.h>

#include <cstdint>
#include <string>

namespace {

struct Built {
  Built() : ready(true) {}
  bool ready;
};
Built builtBeforeAttach;

qenwin::DelayedLibrary missingLibrary("qenwin_missing_library.so");
qenwin::DelayedFunction<int()> missingFunction(missingLibrary, "missingFunction");

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  const std::wstring handle = std::to_wstring(reinterpret_cast<uintptr_t>(instance));
  if (reason == DLL_PROCESS_ATTACH) {
    OutputDebugStringW((L"attach " + handle + (builtBeforeAttach.ready ? L" static" : L" nostatic") + L"\n").c_str());
#ifdef QEN_SHIM_REFUSE
    return FALSE;
#endif
  } else if (reason == DLL_PROCESS_DETACH) {
    OutputDebugStringW((L"detach " + handle + L"\n").c_str());
  }
  return TRUE;
}

// Binds through the shim's default (null) hooks.
extern "C" QEN_EXPORT int qenShimCallMissing() { return missingFunction() + 7; }
