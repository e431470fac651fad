#pragma once
// Windows-form paths on the native file system. Every file access goes through toNativePath.
//
//   - '\' and '/' both separate components; the native form uses '/'.
//   - "C:\A\B" (any drive letter) becomes $QEN_DRIVE_ROOT + "A/B"; the setting is read at each
//     call, default "/".
//   - A component whose exact name is missing matches an existing entry that differs only in
//     case (the first such entry in name order).
//   - Text is UTF-8 on the native side; bytes that are not UTF-8 survive the round trip.
#include <win/Export.h>

#include <string>
#include <string_view>

namespace qenwin {

WIN_API std::string toNativePath(std::wstring_view windowsOrPosixPath);
WIN_API std::wstring toWindowsPath(std::string_view nativePath);

// The native path with every link component followed (also a dangling one) and "." and ".."
// taken away; relative paths start at the working folder. Components that do not exist stay as
// written. Empty when a chain of links does not end.
WIN_API std::string realNativePath(std::wstring_view windowsOrPosixPath);

// The drive root currently in force: $QEN_DRIVE_ROOT, or "/".
WIN_API std::string driveRoot();

}  // namespace qenwin
