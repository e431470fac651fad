#pragma once
// Module handles over the dynamic loader. An HMODULE is the load base of the module file (what
// dladdr answers as dli_fbase); GetModuleHandleW(nullptr) is the program.
//
// LoadLibraryW takes a path (with '\' or '/', see <win/Path.h>) or a bare file name. A bare
// name answers an already loaded module of that name (ignoring case; "x.dll" also matches
// "x.so"), else is searched on the loader's run-time search path only, never in the current
// folder. A module whose DllMain answered FALSE at attach is unloaded again and refused
// (ERROR_DLL_INIT_FAILED).
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#include <string>

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// Null with GetLastError ERROR_MOD_NOT_FOUND (missing), ERROR_BAD_EXE_FORMAT (not loadable),
// ERROR_DLL_INIT_FAILED (DllMain refused), ERROR_INVALID_PARAMETER (null name, data-file flags).
WIN_API HMODULE LoadLibraryW(LPCWSTR fileName);
WIN_API HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
WIN_API HMODULE LoadLibraryA(LPCSTR fileName);
// Releases one reference taken by LoadLibrary*; FALSE (ERROR_INVALID_HANDLE) for anything else.
WIN_API BOOL FreeLibrary(HMODULE module);
// ERROR_PROC_NOT_FOUND when the module lacks the symbol, ERROR_INVALID_HANDLE when the handle
// is no loaded module.
WIN_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Without taking a reference. "accore.dll" and other names set by qenwin::setModuleAlias
// answer their registered module.
WIN_API HMODULE GetModuleHandleW(LPCWSTR moduleName);
WIN_API BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module);
// Windows form with '\'. Answers the length copied; when the buffer is too small it is filled
// with the cut, terminated text and the answer is size (ERROR_INSUFFICIENT_BUFFER).
WIN_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace qenwin {

// Lets GetModuleHandleW answer `module` for `alias` (compared ignoring case, with or without
// extension). A null module removes the alias.
WIN_API void setModuleAlias(const wchar_t* alias, HMODULE module);

// A number that changes whenever a module file is loaded or unloaded: a list of the loaded
// modules taken at the same number is still the current one.
WIN_API unsigned long long moduleListGeneration() noexcept;

// The module whose file holds the address, or null.
WIN_API HMODULE moduleFromAddress(const void* address) noexcept;

// The module's file as a native path; empty when the handle is no loaded module.
WIN_API std::string moduleNativePath(HMODULE module);

// Called by the DllMain shim: the answer of a module's DllMain at attach, and its detach.
WIN_API void noteDllMainAttach(HMODULE module, BOOL result) noexcept;
WIN_API void noteDllMainDetach(HMODULE module) noexcept;
// Whether the loaded module's DllMain answered FALSE at attach. The host's module loader asks
// this after dlopen and refuses such a module (dlclose and fail).
WIN_API bool dllMainFailed(HMODULE module) noexcept;

}  // namespace qenwin
