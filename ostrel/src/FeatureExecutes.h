#pragma once
// The Execute entries of a feature: "program:parameters:wait" (wait 1 when absent). A program
// whose text holds "FileOps.exe" (ignoring case) is the built-in file operation, its parameters
// the named arguments FO (COPY, DELETE, MOVE, RENAME), From and To; any other program is
// started with its folder as working folder.
//
// Programs and the paths of file operations must be absolute, without "..", and lie in the
// description's folder or a folder that an alias names; an entry that does not is skipped and
// logged.
#include <mfc/CString.h>
#include <win/WinTypes.h>

class CAliasTable;

void ProcessFeatureExecutes(HWND owner, const CString& feature);

// The built-in file operation; 1 when the shell reported success.
int ExecuteFileOperation(const CString& command);

// Whether path lies in one of the allowed folders (see above).
bool IsAllowedPath(const CString& path, const CString& descriptionFolder, const CAliasTable& aliases);
