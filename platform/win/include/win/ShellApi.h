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
