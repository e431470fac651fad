/*
 * Finds a library through DllLocator in a folder derived from a module's own file, loads it by the
 * full path found and reports a failure unless the caller asked for quiet.
 */
#include "MakerDll.h"

#include "shared/DllLocator.h"

#include <mfc/AfxMessageBox.h>
#include <mfc/Format.h>
#include <win/Module.h>
#include <win/UiService.h>
#include <win/WinError.h>

std::wstring GetModulePath(HMODULE module)
{
    return DllLocator::moduleFileName(module);
}

HMODULE LoadMakerDll(const wchar_t* name, HMODULE module, const wchar_t* subfolder, BOOL quiet)
{
    std::wstring folder = GetModulePath(module);
    const size_t backslash = folder.find_last_of(L'\\');
    // Keeps the trailing backslash, so "C:\A\x.exe" gives "C:\A\"; a path without one gives an
    // empty folder.
    folder.resize(backslash == std::wstring::npos ? 0 : backslash + 1);
    folder += subfolder ? subfolder : L"";
    const std::wstring path = DllLocator::findMakerDll(folder, name ? name : L"");
    HMODULE handle = nullptr;
    // Stays in force when the locator finds no file, since LoadLibraryW is then not called and
    // sets no error.
    DWORD error = ERROR_MOD_NOT_FOUND;
    if (!path.empty()) {
        handle = LoadLibraryW(path.c_str());
        if (!handle)
            error = GetLastError();
    }
    if (!handle && !quiet) {
        const std::wstring text = qenmfc::format(L"\nError loading module: %s\n%i", name ? name : L"",
                                                 static_cast<int>(error));
        AfxMessageBox(text.c_str(), MB_ICONERROR);
    }
    return handle;
}
