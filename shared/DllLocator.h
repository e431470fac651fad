#pragma once
// Where a module finds the maker's libraries it binds at run time: beside its own file, else in
// the installed common-library folder. Compiled into every CAD module; all names are the module's
// own (hidden).
#include <win/WinTypes.h>

#include <string>
#include <string_view>

namespace DllLocator {

// The instance handle of the module this code is compiled into: its load base, the handle its
// DllMain receives.
HINSTANCE thisModule() noexcept;

// The module file's full, long path ("" when unknown).
std::wstring moduleFileName(HMODULE module);

// The folder of the module file, long form, ending in '\'; "" when the file name is unknown or
// not absolute (a relative folder would resolve against the current folder).
std::wstring moduleFolder(HMODULE module);

// The first existing folder of "..\Common Files\Dll\", "..\..\Common Files\Dll\",
// "..\..\..\Common Files\Dll\" and "Tools\" below moduleFolder; "" when none exists or the
// module folder is empty. Only the folder is tested, not what it holds.
std::wstring commonLibraryFolder(const std::wstring& moduleFolder);

// Module folder + fileName when that file exists, else common-library folder + fileName when
// that exists, else "". Never a path relative to the current folder: with no module folder or
// no common-library folder nothing is looked up there.
std::wstring libraryPath(const std::wstring& moduleFolder, std::wstring_view fileName);

// The installer's search for a maker library below folder (ending with '\'): folder + name,
// then "..\Common Files\Dll\", "..\..\Common Files\Dll\", "..\..\..\Common Files\Dll\",
// "Tools\" and last the build tree's "..\lib\"; a name ending in ".dll" is also looked for
// with ".so". The first existing file; when none exists, the "Tools\" candidate. Empty when
// folder is not absolute or name is no plain file name.
std::wstring findMakerDll(const std::wstring& folder, std::wstring_view name);

// Whether the file name begins with the common run-time library's prefix "Halcore_" (ignoring
// case).
bool isCommonRuntimeLibrary(std::wstring_view fileName) noexcept;

}  // namespace DllLocator
