/*
 * Translates errno values into Windows error codes and offers helpers that set the last error and
 * return FALSE, so a BOOL function can fail in a single return statement.
 */
#pragma once
// Windows error codes for errno values.
#include <win/WinError.h>

#include <cerrno>

namespace qenwin::detail {

// Several errno values share one code, so the mapping cannot be reversed. ENOENT always gives
// ERROR_FILE_NOT_FOUND; a caller that must report a missing folder has to tell the cases apart
// itself.
inline DWORD winErrorFromErrno(int error) noexcept {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EIO: return ERROR_WRITE_FAULT;
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Sets the last error from errno and answers FALSE.
inline BOOL failFromErrno() noexcept {
  SetLastError(winErrorFromErrno(errno));
  return FALSE;
}

inline BOOL fail(DWORD error) noexcept {
  SetLastError(error);
  return FALSE;
}

}  // namespace qenwin::detail
