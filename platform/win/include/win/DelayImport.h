#pragma once
// Delayed imports: a module binds a function of another library by library file name and
// symbol name at its first call, through the module's own delay-load hooks.
//
//   static qenwin::DelayedLibrary halcore("Halcore_140x64.so");
//   static qenwin::DelayedFunction<int(const wchar_t*)> countItems(halcore, "countItems");
//   int n = countItems(L"x");  // binds on the first call
//
// Binding follows the platform's delay-load protocol. The notification hook is called with
// dliStartProcessing; unless it answers the function, the library (once per library, while it
// is unbound) with dliNotePreLoadLibrary: a non-null answer is the module, else the library is
// loaded by LoadLibraryA, and when that fails the failure hook is called with dliFailLoadLib,
// whose non-null answer is held as the library's module from then on. Then with
// dliNotePreGetProcAddress: a non-null answer is the function, else GetProcAddress; when that
// fails the failure hook is called with dliFailGetProc. Last, dliNoteEndProcessing.
//
// A function that is not found is bound to a typed stub answering R{} (0, null, false, eOk):
// the failure hook's answer for a function is never called in its place. Once bound, a function
// stays bound; bindings are serialised process-wide.
//
// The hooks are the module's own pointers __pfnDliNotifyHook2 and __pfnDliFailureHook2. Define
// them in a source that includes this header:
//   const PfnDliHook __pfnDliNotifyHook2 = myNotifyHook;
// The DllMain shim of CAD modules provides null defaults; a program or plain library that uses
// this helper without the shim defines both (null when it has no hooks).
#include <win/Export.h>
#include <win/Module.h>
#include <win/WinTypes.h>

#include <atomic>
#include <type_traits>
#include <utility>

#ifndef ExternC
#define ExternC extern "C"
#endif

struct DelayLoadProc {
  BOOL fImportByName;
  union {
    LPCSTR szProcName;
    DWORD dwOrdinal;
  };
};

struct DelayLoadInfo {
  DWORD cb;           // size of this record
  FARPROC* ppfn;      // where the bound function is kept
  LPCSTR szDll;       // the library's file name
  DelayLoadProc dlp;  // the function (always by name here)
  HMODULE hmodCur;    // the library's module once known
  FARPROC pfnCur;     // the function once known
  DWORD dwLastError;  // error of the failed load or look-up
};
using PDelayLoadInfo = DelayLoadInfo*;
using PCDelayLoadInfo = const DelayLoadInfo*;

using PfnDliHook = FARPROC(WINAPI*)(unsigned dliNotify, PDelayLoadInfo pdli);

enum {
  dliStartProcessing,
  dliNoteStartProcessing = dliStartProcessing,
  dliNotePreLoadLibrary,
  dliNotePreGetProcAddress,
  dliFailLoadLib,
  dliFailGetProc,
  dliNoteEndProcessing,
};

// The calling module's hooks (hidden: every module has its own).
extern "C" QEN_HIDDEN const PfnDliHook __pfnDliNotifyHook2;
extern "C" QEN_HIDDEN const PfnDliHook __pfnDliFailureHook2;

namespace qenwin {

class DelayedLibrary;

// Binds `procName` of `library` into `slot` unless it is bound already, and answers the slot.
// `stub` is what an unbound function gets.
WIN_API FARPROC bindDelayedImport(DelayedLibrary& library, const char* procName, std::atomic<FARPROC>& slot,
                                  FARPROC stub, PfnDliHook notify, PfnDliHook failure) noexcept;

// One imported library of a module. Releases the reference it took when it is destroyed.
class WIN_API DelayedLibrary {
public:
  constexpr explicit DelayedLibrary(const char* fileName) noexcept : fileName_(fileName) {}
  DelayedLibrary(const DelayedLibrary&) = delete;
  DelayedLibrary& operator=(const DelayedLibrary&) = delete;
  ~DelayedLibrary() { release(); }

  const char* fileName() const noexcept { return fileName_; }
  // The bound module (possibly what the failure hook answered); null while unbound.
  HMODULE module() const noexcept { return module_.load(std::memory_order_acquire); }

private:
  friend WIN_API FARPROC bindDelayedImport(DelayedLibrary&, const char*, std::atomic<FARPROC>&, FARPROC,
                                           PfnDliHook, PfnDliHook) noexcept;
  void release() noexcept;

  const char* fileName_;
  std::atomic<HMODULE> module_{nullptr};
  bool ownsReference_ = false;
};

template <class Signature>
class DelayedFunction;

template <class R, class... A>
class DelayedFunction<R(A...)> {
public:
  using Pointer = R (*)(A...);

  constexpr DelayedFunction(DelayedLibrary& library, const char* procName) noexcept
      : library_(&library), procName_(procName) {}
  DelayedFunction(const DelayedFunction&) = delete;
  DelayedFunction& operator=(const DelayedFunction&) = delete;

  R operator()(A... args) const { return get()(std::forward<A>(args)...); }

  // The bound function (binding it first when needed); the stub when it is unavailable.
  Pointer get() const {
    FARPROC f = slot_.load(std::memory_order_acquire);
    if (!f) {
      f = bindDelayedImport(*library_, procName_, slot_, reinterpret_cast<FARPROC>(&stub), __pfnDliNotifyHook2,
                            __pfnDliFailureHook2);
    }
    return reinterpret_cast<Pointer>(f);
  }
  // Binds when needed; false when the function is the stub.
  bool isAvailable() const { return get() != &stub; }

  static R stub(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }

private:
  DelayedLibrary* library_;
  const char* procName_;
  mutable std::atomic<FARPROC> slot_{nullptr};
};

}  // namespace qenwin
