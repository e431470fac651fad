/*
 * Collects step grids as compact segments and rounds a request up to the next listed value. add()
 * stores a segment only when it holds at least one value, and snap() relies on that when it reads
 * a segment's last value. Both compute values through Segment::at(), so they agree on rounding.
 */
#include "dravik/catalog/qenDuctGrid.h"

#include <cmath>

namespace {

constexpr double kMaxCount = 1e15;

}  // namespace

bool qenDuctGrid::add(double min, double max, double step, double request)
{
    // Negated comparisons, so that a NaN step or request also returns false.
    if (!(step > 0.0) || !(min - step / 2.0 <= request && request <= max + step / 2.0))
        return false;
    if (min > max)
        return true;
    const double span = std::floor((max - min) / step);
    // The cap is tested before the cast, since a double beyond the range of long long cannot be
    // converted. Min 100, max 250 and step 100 give span 1 and count 2: the values 100 and 200.
    long long count = span >= kMaxCount ? static_cast<long long>(kMaxCount) : static_cast<long long>(span) + 1;
    Segment segment{min, step, count};
    while (segment.count > 0 && segment.at(segment.count - 1) > max)
        --segment.count;
    while (segment.count < static_cast<long long>(kMaxCount) && segment.at(segment.count) <= max)
        ++segment.count;
    if (segment.count > 0)
        m_segments.push_back(segment);
    return true;
}

long long qenDuctGrid::size() const
{
    long long n = 0;
    for (const Segment& s : m_segments)
        n += s.count;
    return n;
}

bool qenDuctGrid::snap(double e, double& result) const
{
    if (m_segments.empty())
        return false;
    const double first = m_segments.front().at(0);
    const double last = m_segments.back().at(m_segments.back().count - 1);
    result = e < first ? first : e;
    bool havePrevious = false;
    double previous = 0.0;
    for (const Segment& s : m_segments) {
        // The pair across the join of two lists comes before the pairs inside this one.
        if (havePrevious && previous < e && e <= s.at(0)) {
            result = s.at(0);
            havePrevious = false;
            break;
        }
        if (s.count > 1 && s.at(0) < e && e <= s.at(s.count - 1)) {
            // The j with at(j) < e <= at(j + 1), found arithmetically and settled by comparing.
            long long j = static_cast<long long>(std::ceil((e - s.min) / s.step)) - 1;
            j = j < 0 ? 0 : (j > s.count - 2 ? s.count - 2 : j);
            while (j > 0 && s.at(j) >= e)
                --j;
            while (j < s.count - 2 && s.at(j + 1) < e)
                ++j;
            if (s.at(j) < e && e <= s.at(j + 1)) {
                result = s.at(j + 1);
                havePrevious = false;
                break;
            }
        }
        previous = s.at(s.count - 1);
        havePrevious = true;
    }
    // Lists need not ascend across a join, so this also overrides a match from the loop: with 100,
    // 200, 300 followed by 50, 150, a request of 250 first gives 300, then 150.
    if (e > last && last > 0.0)
        result = last;
    return true;
}
