#pragma once
// Path join and file comparisons.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

// Joins with exactly one '\' between the parts (separators at the seam are dropped); an empty
// part leaves the other as it is.
HALCORE_API CString operator^(const CString& first, const CString& second);

// Positive when the first file was written later than the second, negative when earlier, 0 when
// at the same time or when either is missing.
HALCORE_API int CompareFileTime(const CString& first, const CString& second);
// path relative to the folder base when it lies below it (components compared ignoring case,
// both normalised): "C:\P\A\X" below "C:\P" is "A\X", base itself is ""; else path unchanged.
HALCORE_API CString GetRelativePath(const CString& path, const CString& base);

// Creates the folder with every missing parent folder. TRUE when it exists afterwards; else
// FALSE with GetLastError of the step that failed.
HALCORE_API BOOL CreateDirectoryRecursive(const CString& path);

// Deletes the folder with everything below it. Links inside are removed as links, never followed;
// a folder given as a link loses only the link. Read-only folders are made writable first. Goes
// on past entries it cannot delete; TRUE when the folder is gone. An empty path, a missing folder
// or a file: FALSE and nothing deleted (GetLastError: ERROR_INVALID_PARAMETER,
// ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY_INVALID).
HALCORE_API BOOL RemoveDirectoryRecursive(const CString& path);
