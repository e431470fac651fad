/*
 * Maps the read-only attribute onto the POSIX write bits of a path; the other attribute bits have
 * no effect and the call still succeeds.
 */
#include <win/FileApi.h>
#include <win/Path.h>

#include "ErrnoMap.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  if (!path || !*path) return qenwin::detail::fail(ERROR_INVALID_PARAMETER);
  const std::string native = qenwin::toNativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0)
    return qenwin::detail::fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : qenwin::detail::winErrorFromErrno(errno));
  mode_t mode = st.st_mode & 07777;
  // Read-only takes write from owner, group and others, so 0664 becomes 0444; without it just the
  // owner regains write, so 0444 becomes 0644.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (::chmod(native.c_str(), mode) != 0) return qenwin::detail::failFromErrno();
  return TRUE;
}
