#pragma once
// File-system functions over Windows-form paths (see <win/Path.h>). Paths handed out keep the
// form the caller gave, with '\' separators.
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// READONLY when the owner may not write, HIDDEN for names beginning with '.', DIRECTORY,
// NORMAL when none of these; INVALID_FILE_ATTRIBUTES when missing.
WIN_API DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY has an effect: set, nobody may write the file; clear, its
// owner may. The other bits are accepted and ignored.
WIN_API BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
WIN_API BOOL PathFileExistsW(LPCWSTR path);
WIN_API BOOL PathIsDirectoryW(LPCWSTR path);

// The parent must exist; ERROR_ALREADY_EXISTS when the folder (or a file of that name) exists.
WIN_API BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
// Only an empty folder (ERROR_DIR_NOT_EMPTY).
WIN_API BOOL RemoveDirectoryW(LPCWSTR path);
// Only a file (ERROR_ACCESS_DENIED for a folder).
WIN_API BOOL DeleteFileW(LPCWSTR path);
WIN_API BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
// Files and folders; fails when the target exists (ERROR_ALREADY_EXISTS).
WIN_API BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
// MOVEFILE_REPLACE_EXISTING replaces a target file; MOVEFILE_COPY_ALLOWED moves files across
// file systems by copying. MOVEFILE_DELAY_UNTIL_REBOOT is refused (ERROR_INVALID_PARAMETER).
WIN_API BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);

// The pattern's last component may hold '*' and '?' (compared ignoring case; "*.*" matches
// every name). Entries, "." and ".." included, come sorted by their upper-cased names.
WIN_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
WIN_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
WIN_API BOOL FindClose(HANDLE find);

// Buffer convention of these functions: the answer is the length copied without the zero, or,
// when the buffer is too small, the size needed including the zero; 0 on failure.
// $TMPDIR or /tmp in Windows form, ending in '\'.
WIN_API DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// Identity for existing paths (source and target may be the same buffer); 0 with
// ERROR_FILE_NOT_FOUND when the path is missing.
WIN_API DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size);
WIN_API DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size);
WIN_API DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
WIN_API BOOL SetCurrentDirectoryW(LPCWSTR path);
// Absolute path with "." and ".." resolved by text, separators '\'; a drive-letter path stays
// one. filePart (optional) points at the last component in the buffer, or is null when the
// path ends in a separator.
WIN_API DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart);
