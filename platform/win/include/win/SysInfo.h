#pragma once
// The system tick count: milliseconds since an arbitrary start, from a monotonic clock. Tests
// may put a clock of their own in its place; a null source restores the system clock.
#include <win/Export.h>
#include <win/WinTypes.h>

WIN_API DWORD GetTickCount();

namespace qenwin {
using TickCountSource = DWORD (*)();
WIN_API void setTickCountSource(TickCountSource source);
}  // namespace qenwin
