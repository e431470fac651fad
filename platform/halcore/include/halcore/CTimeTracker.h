#pragma once
// Timing of named phases, for measuring only: an object times its phase from construction to
// destruction (or Stop) and adds the time to the process-wide total of that phase. A phase
// already being timed further in (recursion) is counted but not timed twice. Main thread only.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <chrono>

class HALCORE_API CTimeTracker {
public:
    explicit CTimeTracker(const CString& phase);
    ~CTimeTracker();
    CTimeTracker(const CTimeTracker&) = delete;
    CTimeTracker& operator=(const CTimeTracker&) = delete;

    // Ends the timing early; later calls and the destructor do nothing more.
    void Stop();

    // Milliseconds of all finished timings of the phase; 0 for a phase never timed.
    static double GetTotalMs(const CString& phase);
    // Number of timings of the phase (nested ones included).
    static int GetCount(const CString& phase);
    // One line per phase in name order: "<phase>: <count> x, <ms> ms".
    static CString Dump();
    static void Reset();

private:
    CString m_phase;
    std::chrono::steady_clock::time_point m_start;
    bool m_running = true;
    bool m_outermost = false;
};
