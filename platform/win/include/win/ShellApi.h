#pragma once
// The shell's file operation over the stand-in's paths (<win/Path.h>): copy, move, rename and
// delete of files and whole folders, with wildcards ('*', '?', ignoring case) in the last
// component of a source.
//
// pFrom and pTo are lists of paths, each ended by a zero, the list by a second zero. Several
// sources, a wildcard or an existing folder make pTo a folder (created when missing); a single
// source with pTo naming no folder is copied or moved to that name (missing folders above it are
// created). With FOF_MULTIDESTFILES pTo holds one target per source. RENAME takes one source and
// a new name (a bare name stays in the source's folder); the target must not exist. DELETE
// removes files and folders with their content; links are removed, never followed.
//
// Flags: FOF_NOCONFIRMATION overwrites without asking (otherwise the message-box service asks,
// Yes/No/Cancel: No skips the item, Cancel aborts); FOF_NOERRORUI (or FOF_SILENT) shows no error
// box (otherwise a failure is shown through the message-box service); FOF_FILESONLY lets
// wildcards match files only. FOF_SIMPLEPROGRESS, FOF_NOCONFIRMMKDIR and FOF_ALLOWUNDO have no
// effect here (there is no progress window and no recycle bin; missing folders are created).
//
// Answers 0 on success, else a Windows error code (ERROR_FILE_NOT_FOUND for a missing source,
// ERROR_ALREADY_EXISTS, ERROR_CANCELLED, ERROR_INVALID_PARAMETER, ...).
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_CONFIRMMOUSE 0x0002
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

using FILEOP_FLAGS = WORD;

struct SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  LPCWSTR pFrom;
  LPCWSTR pTo;
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCWSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTW = SHFILEOPSTRUCTW*;

WIN_API int SHFileOperationW(LPSHFILEOPSTRUCTW operation);

// Special folders, fixed below the drive root (<user> is the login name):
// CSIDL_PERSONAL "C:\Users\<user>\Documents", CSIDL_APPDATA "C:\Users\<user>\AppData\Roaming",
// CSIDL_LOCAL_APPDATA "C:\Users\<user>\AppData\Local", CSIDL_DESKTOPDIRECTORY
// "C:\Users\<user>\Desktop", CSIDL_COMMON_APPDATA "C:\ProgramData", CSIDL_COMMON_DOCUMENTS
// "C:\Users\Public\Documents", CSIDL_PROGRAM_FILES "C:\Program Files", CSIDL_PROGRAM_FILESX86
// "C:\Program Files (x86)", CSIDL_PROGRAM_FILES_COMMON "C:\Program Files\Common Files",
// CSIDL_WINDOWS "C:\Windows", CSIDL_SYSTEM "C:\Windows\System32".
// The path goes to a buffer of MAX_PATH characters. A missing folder answers
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) with an empty path unless CSIDL_FLAG_CREATE asks for
// it to be created; an unknown folder E_INVALIDARG. With the flags SHGFP_TYPE_DEFAULT the path is
// answered whether the folder exists or not.
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROGRAM_FILESX86 0x002a
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define HRESULT_FROM_WIN32(x) \
  (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFF) | 0x80070000))

WIN_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// ShellExecuteW: a program file (ending ".exe", ".com" or ".bat", or a native file that may be
// executed) is started with the parameters split as a command line into its argument vector,
// never through a shell, in the folder given (else the caller's), not waited for. Any other file
// (a document) has no program that opens it here: the request is only recorded. Every request
// is recorded (qenwin::shellRequests). Answers a value above 32 on success, else SE_ERR_FNF (a
// missing file; GetLastError ERROR_FILE_NOT_FOUND), SE_ERR_PNF (a missing working folder),
// SE_ERR_ACCESSDENIED (a program that cannot be started) or SE_ERR_NOASSOC (a verb other than
// "open" or none).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

WIN_API HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                INT showCommand);

#include <string>
#include <vector>

namespace qenwin {

struct ShellRequest {
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  std::wstring directory;
  int showCommand = 0;
  bool started = false;  // a program was started
};

WIN_API std::vector<ShellRequest> shellRequests();
WIN_API void clearShellRequests();

}  // namespace qenwin
