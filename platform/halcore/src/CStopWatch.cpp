/*
 * Measures intervals in milliseconds and sums them per watch and, for named watches, per name
 * across the process. Stop adds each interval to m_total and to the shared table, which the static
 * methods read or clear under one mutex.
 */
#include <halcore/CStopWatch.h>

#include <halcore/CLogger.h>

#include <map>
#include <mutex>

namespace {

struct NamedTime {
    double total = 0.0;
    int count = 0;
};

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<CString, NamedTime>& table()
{
    static std::map<CString, NamedTime> times;
    return times;
}

}  // namespace

CStopWatch::CStopWatch(const CString& name) : m_name(name) {}

// Drops a running interval and the watch's own total; the sums in the shared table stay.
void CStopWatch::Reset()
{
    m_running = false;
    m_total = 0.0;
}

void CStopWatch::Start()
{
    // Starting a running watch again begins a new interval, and the time so far is not counted.
    m_start = std::chrono::steady_clock::now();
    m_running = true;
}

double CStopWatch::Stop()
{
    if (!m_running)
        return 0.0;
    m_running = false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    m_total += ms;
    // Watches with equal names share an entry: intervals of 5 and 7 ms give a total of 12 and a
    // count of 2.
    if (!m_name.IsEmpty()) {
        std::lock_guard lock(tableMutex());
        NamedTime& t = table()[m_name];
        t.total += ms;
        ++t.count;
    }
    return ms;
}

void CStopWatch::DumpAllTimes()
{
    std::map<CString, NamedTime> copy;
    {
        std::lock_guard lock(tableMutex());
        // Logging works on a copy, so other watches are not held up by the mutex meanwhile.
        copy = table();
    }
    for (const auto& [name, time] : copy) {
        CString line;
        line.Format(L"%s: %.3f ms in %d intervals", name.GetString(), time.total, time.count);
        CLogger::GetInstance()->Write(L"INFO", CString(), line);
    }
}

void CStopWatch::ClearAllTimes()
{
    std::lock_guard lock(tableMutex());
    table().clear();
}

double CStopWatch::GetNamedTotal(const CString& name)
{
    std::lock_guard lock(tableMutex());
    // find, unlike the index operator, does not create an entry for an unknown name.
    const auto it = table().find(name);
    return it == table().end() ? 0.0 : it->second.total;
}
