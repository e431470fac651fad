/*
 * Adds up elapsed time and number of runs per named phase in one static table. A tracker counts
 * itself on construction and books its time at the first Stop, which the destructor also calls.
 */
#include <halcore/CTimeTracker.h>

#include <map>

namespace {

struct Phase {
    double totalMs = 0;
    int count = 0;
    int depth = 0;
};

std::map<CString, Phase>& phases()
{
    static std::map<CString, Phase> table;
    return table;
}

}  // namespace

CTimeTracker::CTimeTracker(const CString& phase) : m_phase(phase), m_start(std::chrono::steady_clock::now())
{
    Phase& p = phases()[m_phase];
    ++p.count;
    // Only a tracker that finds depth 0 books time, so nesting is not added twice: 4 ms inside a
    // 10 ms run of the same phase gives 10 ms and a count of 2.
    m_outermost = p.depth++ == 0;
}

CTimeTracker::~CTimeTracker() { Stop(); }

void CTimeTracker::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    Phase& p = phases()[m_phase];
    if (p.depth > 0)
        --p.depth;
    if (m_outermost)
        p.totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
}

double CTimeTracker::GetTotalMs(const CString& phase)
{
    // find instead of [] keeps a query from adding an unknown phase to Dump.
    auto found = phases().find(phase);
    return found == phases().end() ? 0.0 : found->second.totalMs;
}

int CTimeTracker::GetCount(const CString& phase)
{
    auto found = phases().find(phase);
    return found == phases().end() ? 0 : found->second.count;
}

CString CTimeTracker::Dump()
{
    CString text;
    for (const auto& [name, p] : phases())
        text.AppendFormat(L"%s: %d x, %.3f ms\n", name.GetString(), p.count, p.totalMs);
    return text;
}

void CTimeTracker::Reset()
{
    // Phases being timed keep their depth so that their end stays balanced.
    for (auto& [name, p] : phases()) {
        p.totalMs = 0;
        p.count = 0;
    }
}
