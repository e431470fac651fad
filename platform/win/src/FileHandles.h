#pragma once
// File and folder handles of CreateFileW; CloseHandle closes them.
#include <win/WinTypes.h>

namespace qenwin::detail {

// FALSE with ERROR_INVALID_HANDLE when the handle is no file handle.
BOOL closeFileHandle(HANDLE handle);

}  // namespace qenwin::detail
