#pragma once
// The Execute entries of a feature: "program:parameters:wait" (wait 1 when absent). A program
// whose text holds "FileOps.exe" (ignoring case) is the built-in file operation, its parameters
// the named arguments FO (COPY, DELETE, MOVE, RENAME), From and To; any other program is
// started with its folder as working folder.
//
// Programs and the paths of file operations must be absolute, without "..", and really lie (every
// link followed) in the description's folder or in a folder that an alias names and that is no
// guarded folder (drive root, share, system folder: <halcore/CRealPath.h>); an entry that does not
// is skipped and logged.
#include <mfc/CString.h>
#include <win/WinTypes.h>

class CAliasTable;

void ProcessFeatureExecutes(HWND owner, const CString& feature);

// The built-in file operation; 1 when the shell reported success.
int ExecuteFileOperation(const CString& command);

// Whether path lies in one of the allowed folders (see above).
bool IsAllowedPath(const CString& path, const CString& descriptionFolder, const CAliasTable& aliases);

// Whether a COPY entry's Source or Target, as written (raw) and with its aliases resolved (value),
// stays inside the installation: never a share or a ".." step; an absolute value must be an
// allowed path (above); a relative one, or one whose aliases are not known yet, is taken as it is.
bool IsConfinedCopyPath(const CString& raw, const CString& value, const CString& descriptionFolder,
                        const CAliasTable& aliases);

// Logs that an entry was skipped: "<what> skipped, outside the installation folders: <path>".
void LogOutsidePath(const CString& what, const CString& path);
