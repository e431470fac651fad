/*
 * Answers GetVersionExW with fixed numbers, 10.0 build 19045, provided the caller has set the
 * structure's size field exactly.
 */
#include <win/Version.h>
#include <win/WinError.h>

BOOL GetVersionExW(LPOSVERSIONINFOW information) {
  if (!information || information->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *information = OSVERSIONINFOW{sizeof(OSVERSIONINFOW), 10, 0, 19045, VER_PLATFORM_WIN32_NT, {}};
  return TRUE;
}
