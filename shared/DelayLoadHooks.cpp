// The module's delay-load hooks: the notification hook finds and loads a library when the first
// of its functions is called; the failure hook reports a library or function that cannot be
// bound, once per failure episode, and lets the call answer 0.
#include "shared/DllLocator.h"

#include <halcore/ModuleLoading.h>
#include <mfc/Format.h>
#include <win/CodePage.h>
#include <win/DelayImport.h>
#include <win/Module.h>

#include <string>

namespace {

// Set after every handled failure, cleared whenever a library is about to be loaded: one
// message per episode.
bool failureReported = false;

// What the failure hook answers for a library or function that cannot be bound.
int unboundFunction()
{
    return 0;
}

FARPROC stubAddress() noexcept
{
    return reinterpret_cast<FARPROC>(&unboundFunction);
}

std::wstring wide(LPCSTR text)
{
    return text ? qenwin::codePageToWide(text, CP_ACP) : std::wstring();
}

HMODULE loadLibrary(const std::wstring& fileName)
{
    // Another module loaded it already: take a reference and answer it, without a search.
    if (GetModuleHandleW(fileName.c_str()))
        return LoadLibraryW(fileName.c_str());
    const HINSTANCE self = DllLocator::thisModule();
    if (!DllLocator::isCommonRuntimeLibrary(fileName))
        return LoadQentarLib(fileName.c_str(), self);
    const std::wstring path = DllLocator::libraryPath(DllLocator::moduleFolder(self), fileName);
    return path.empty() ? nullptr : LoadLibraryW(path.c_str());
}

// Halcore is linked by every module, not bound through these hooks: reporting through it never
// comes back here, also when the library that failed is one of the common run-time family.
void report(const std::wstring& text)
{
    ShowDliFailureMessage(text.c_str());
}

std::wstring missingFunction(const DelayLoadProc& proc)
{
    // The maker's libraries are bound by name: the name says more than a number.
    if (proc.fImportByName)
        return qenmfc::format(L"%S", proc.szProcName ? proc.szProcName : "");
    return qenmfc::format(L"No. %d", static_cast<int>(proc.dwOrdinal));
}

FARPROC WINAPI notifyHook(unsigned notification, PDelayLoadInfo info) noexcept
{
    if (notification != dliNotePreLoadLibrary || !info)
        return nullptr;
    try {
        failureReported = false;
        return reinterpret_cast<FARPROC>(loadLibrary(wide(info->szDll)));
    } catch (...) {
        return nullptr;
    }
}

FARPROC WINAPI failureHook(unsigned notification, PDelayLoadInfo info) noexcept
{
    if ((notification != dliFailLoadLib && notification != dliFailGetProc) || !info)
        return nullptr;
    if (!failureReported) {
        try {
            const std::wstring module = DllLocator::moduleFileName(DllLocator::thisModule());
            const std::wstring library = wide(info->szDll);
            if (notification == dliFailLoadLib) {
                report(qenmfc::format(L"Error in %s!\nRequired program part %s cannot be found.", module.c_str(),
                                      library.c_str()));
            } else {
                report(qenmfc::format(L"Error in %s!\nRequired program part %s is not compatible with the current "
                                      L"program version.\nMissing function: %s",
                                      module.c_str(), library.c_str(), missingFunction(info->dlp).c_str()));
            }
        } catch (...) {
            // The call goes on with the stub's answer all the same.
        }
    }
    failureReported = true;
    return stubAddress();
}

}  // namespace

extern "C" const PfnDliHook __pfnDliNotifyHook2 = &notifyHook;
extern "C" const PfnDliHook __pfnDliFailureHook2 = &failureHook;
