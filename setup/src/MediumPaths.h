#pragma once
// Texts from the medium that name files must stay in their folders.
#include <mfc/CString.h>

// A relative path without a ".." component, a drive, a leading separator or '"'.
bool IsMediumRelativePath(const CString& path);
// An absolute folder without a ".." component, '"' or ';' (a target or library folder: both go into
// ";"-separated lists).
bool IsSafeAbsoluteFolder(const CString& path);
