#pragma once
// Loading the maker's libraries relative to a module's file (the program's, here).
#include <win/WinTypes.h>

#include <string>

// The module's full, canonical long path.
std::wstring GetModulePath(HMODULE module);

// Loads name from the module's folder + subfolder ("", "Tools\", "..\Tools\") through
// DllLocator::findMakerDll, always by full path. On failure, unless quiet, shows
// "\nError loading module: %s\n%i" with the name and the system error code.
HMODULE LoadMakerDll(const wchar_t* name, HMODULE module, const wchar_t* subfolder, BOOL quiet);
