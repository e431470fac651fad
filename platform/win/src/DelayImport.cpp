#include <win/DelayImport.h>

#include <mutex>

namespace qenwin {

namespace {

// Bindings are serialised process-wide; a hook may itself call a delayed function.
std::recursive_mutex& bindMutex() {
  static auto* m = new std::recursive_mutex;  // lives until the very end of the process
  return *m;
}

FARPROC callHook(PfnDliHook hook, unsigned notification, DelayLoadInfo& info) noexcept {
  if (!hook) return nullptr;
  try {
    return hook(notification, &info);
  } catch (...) {
    return nullptr;  // a hook that throws answers nothing
  }
}

}  // namespace

FARPROC bindDelayedImport(DelayedLibrary& library, const char* procName, std::atomic<FARPROC>& slot, FARPROC stub,
                          PfnDliHook notify, PfnDliHook failure) noexcept {
  std::lock_guard lock(bindMutex());
  if (FARPROC bound = slot.load(std::memory_order_acquire)) return bound;

  FARPROC function = nullptr;
  DelayLoadInfo info{};
  info.cb = sizeof info;
  info.ppfn = &function;
  info.szDll = library.fileName_;
  info.dlp.fImportByName = TRUE;
  info.dlp.szProcName = procName;
  info.hmodCur = library.module_.load(std::memory_order_acquire);

  function = callHook(notify, dliStartProcessing, info);
  if (!function) {
    HMODULE module = info.hmodCur;
    if (!module) {
      bool owns = true;
      module = reinterpret_cast<HMODULE>(callHook(notify, dliNotePreLoadLibrary, info));
      if (!module) module = LoadLibraryA(library.fileName_);
      if (!module) {
        info.dwLastError = GetLastError();
        owns = false;
        module = reinterpret_cast<HMODULE>(callHook(failure, dliFailLoadLib, info));
      }
      if (module) {
        library.ownsReference_ = owns;
        library.module_.store(module, std::memory_order_release);
      }
      info.hmodCur = module;
    }
    if (module) {
      function = callHook(notify, dliNotePreGetProcAddress, info);
      if (!function) function = GetProcAddress(module, procName);
      if (!function) {
        info.dwLastError = GetLastError();
        // The hook reports; what it answers is an untyped stand-in, the typed stub takes its place.
        callHook(failure, dliFailGetProc, info);
      }
    }
  }
  if (!function) function = stub;
  info.pfnCur = function;
  callHook(notify, dliNoteEndProcessing, info);
  slot.store(function, std::memory_order_release);
  return function;
}

void DelayedLibrary::release() noexcept {
  const HMODULE module = module_.exchange(nullptr);
  if (module && ownsReference_) FreeLibrary(module);
  ownsReference_ = false;
}

}  // namespace qenwin
