#pragma once
// Opening files and folders as handles, and the one file-system control the system uses: setting
// a mount-point reparse point (a directory junction) on an empty folder. The stand-in turns the
// folder into a symbolic link to the native form of the junction's target.
#include <win/Export.h>
#include <win/FileApi.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#define ERROR_NOT_SUPPORTED 50L
#define ERROR_INVALID_REPARSE_DATA 4392L
#define ERROR_REPARSE_TAG_INVALID 4393L

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#endif

#define FSCTL_SET_REPARSE_POINT 0x000900A4
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L
#define MAXIMUM_REPARSE_DATA_BUFFER_SIZE (16 * 1024)
#define REPARSE_MOUNTPOINT_HEADER_SIZE 8

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// A folder needs FILE_FLAG_BACKUP_SEMANTICS (ERROR_ACCESS_DENIED otherwise). With
// FILE_FLAG_OPEN_REPARSE_POINT a link is opened itself, not what it points to. A missing path
// is created as an empty file for CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS. The handle is
// closed with CloseHandle.
WIN_API HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                           DWORD disposition, DWORD flags, HANDLE templateFile);

// FSCTL_SET_REPARSE_POINT with a mount-point buffer (tag, data length + 8 bytes sent, names inside
// the data, the substitute name in NT form "\??\..."): ERROR_INVALID_REPARSE_DATA or
// ERROR_REPARSE_TAG_INVALID for a buffer that does not hold, ERROR_DIR_NOT_EMPTY for a folder
// with entries, ERROR_DIRECTORY_INVALID for a file. An existing junction is set again. Other
// control codes: ERROR_INVALID_FUNCTION.
WIN_API BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                             LPDWORD returned, LPOVERLAPPED overlapped);

#include <vector>

namespace qenwin {

// Test hook: the bytes this thread last handed to FSCTL_SET_REPARSE_POINT.
WIN_API std::vector<BYTE> lastReparseBuffer();

}  // namespace qenwin
