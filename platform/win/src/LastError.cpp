/*
 * Keeps the last error code separately for each thread, initially ERROR_SUCCESS.
 */
#include <win/WinError.h>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() noexcept { return lastError; }

void SetLastError(DWORD error) noexcept { lastError = error; }
