#pragma once
// Helpers shared by the path and file functions.
#include <win/WinTypes.h>

#include <string>
#include <string_view>

struct stat;

namespace qenwin::detail {

// The name upper-cased for comparisons and ordering that ignore case.
std::wstring foldName(std::wstring_view name);

// Whether a directory entry of that path exists (a dangling link counts).
bool entryExists(const std::string& path);

// File attributes of an entry (see GetFileAttributesW).
DWORD attributesOf(const std::string& nativePath, const struct stat& st);

}  // namespace qenwin::detail
