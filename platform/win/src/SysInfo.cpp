/*
 * Millisecond tick counter from the steady clock, or from an installed replacement source; the
 * 32-bit count wraps after about 49.7 days.
 */
#include <win/SysInfo.h>

#include <chrono>

namespace {
qenwin::TickCountSource g_source = nullptr;
}

DWORD GetTickCount()
{
    if (g_source)
        return g_source();
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void qenwin::setTickCountSource(TickCountSource source) { g_source = source; }
