#pragma once
// A stop watch for timing parts of long operations. Start and Stop measure one interval; the
// watch adds the intervals up until Reset. A named watch also adds its intervals to the
// process-wide table of named times, which DumpAllTimes writes to the logger (one "INFO" line
// per name, in name order: "<name>: <total> ms in <count> intervals"). The table is kept by
// name, never by the watch's address.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <chrono>

class HALCORE_API CStopWatch {
public:
    explicit CStopWatch(const CString& name = CString());

    // Zero time, not running.
    void Reset();
    // Starts an interval (a running watch starts anew).
    void Start();
    // Ends the interval: its length in milliseconds, 0 when the watch was not running.
    double Stop();
    bool IsRunning() const noexcept { return m_running; }
    // The sum of the intervals since Reset, in milliseconds.
    double GetTotal() const noexcept { return m_total; }

    static void DumpAllTimes();
    // Empties the table of named times.
    static void ClearAllTimes();
    // The named total in milliseconds, 0 for an unknown name.
    static double GetNamedTotal(const CString& name);

private:
    CString m_name;
    std::chrono::steady_clock::time_point m_start;
    bool m_running = false;
    double m_total = 0.0;
};
