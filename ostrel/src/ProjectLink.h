#pragma once
// The junction builder behind IUCreateProjectLink.

// Makes the existing folder junction a mount point of target (the NT form of its full path;
// "\\server\share" targets as "\??\UNC\server\share", targets beginning with "\?" as given).
// 1 on success, else 0 with the thread's last error of the failing step (ERROR_BAD_PATHNAME
// when the target's name could not be built).
int CreateMountPoint(const wchar_t* junction, const wchar_t* target);
