#pragma once
// Loading the maker's libraries and reporting what cannot be bound.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <vector>

// Loads a maker library by full path only. A bare or relative file name is looked for, in this
// order, in the folder of the caller's module, then in the installed common folders beside it
// ("..\Common Files\Dll\", "..\..\Common Files\Dll\", "..\..\..\Common Files\Dll\", "Tools\");
// a name ending in ".dll" is also looked for as ".so". Never from the current folder or the
// system's search path. Null when the file is not found or does not load.
HALCORE_API HMODULE LoadQentarLib(const wchar_t* fileName, HMODULE callerInstance);

// Shows the text in an error message box (through the UI service) and writes it to the logger.
HALCORE_API void ShowDliFailureMessage(const wchar_t* text);

// A loaded library (not the program) whose file name begins with the first prefixLength characters of prefix and
// whose extension is ext (both ignoring case; ext without dot, empty for any); null when none.
HALCORE_API HMODULE searchModule(const wchar_t* prefix, int prefixLength, const wchar_t* ext);

// One loaded module: its handle and its file path in Windows form (as GetModuleFileNameW).
struct QenLoadedModule {
    HMODULE handle = nullptr;
    CString fileName;
};

// Every loaded module file, the program first, then the libraries in load order. Replaces the
// list's contents and answers the number of entries.
HALCORE_API int GetModuleList(std::vector<QenLoadedModule>& modules);
