/*
 * Answers level look-ups from a snapshot of a dictionary's records. The constructor copies ids and
 * level values into parallel vectors and sorts the positions by first level. Look-ups on the first
 * level go through matchingFirst, which narrows by binary search and returns positions in stored
 * order, so the first hit is the one a plain walk would meet.
 */
#include "corvex/project/qenPartsDataLevelTable.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

namespace {

// The dictionary's rule (qenPartsDataDict::kLevelTolerance).
bool levelMatches(double requested, double stored)
{
    // A requested DBL_MAX matches any stored value, even NaN; otherwise a NaN on either side fails
    // the comparison and matches nothing.
    return requested == DBL_MAX || std::fabs(requested - stored) <= qenPartsDataDict::kLevelTolerance;
}

}  // namespace

qenPartsDataLevelTable::qenPartsDataLevelTable(const qenPartsDataDict& dict)
{
    // The records that open, in stored order, as the dictionary's look-ups walk them.
    for (const AcDbObjectId& id : dict.getRecordIds()) {
        qenPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            continue;
        m_ids.push_back(id);
        m_levels.push_back(record->levelValues());
        record->close();
    }
    // NaN would break the ordering that the sort and the binary search rely on. Such records stay
    // out of this list but are still reached by a DBL_MAX request.
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (!std::isnan(m_levels[i][0]))
            m_byFirst.push_back(i);
    std::stable_sort(m_byFirst.begin(), m_byFirst.end(),
                     [this](std::size_t a, std::size_t b) { return m_levels[a][0] < m_levels[b][0]; });
}

int qenPartsDataLevelTable::getL1DataArray(std::vector<double>& values) const
{
    // Distinct by ==, in stored order, as the dictionary collects them.
    values.clear();
    std::unordered_set<double> met;
    for (const std::array<double, 4>& levels : m_levels)
        if (met.insert(levels[0]).second || std::isnan(levels[0]))
            values.push_back(levels[0]);
    return static_cast<int>(values.size());
}

int qenPartsDataLevelTable::getL2DataArray(double l1, std::vector<double>& values) const
{
    values.clear();
    std::unordered_set<double> met;
    for (const std::size_t i : matchingFirst(l1))
        if (met.insert(m_levels[i][1]).second || std::isnan(m_levels[i][1]))
            values.push_back(m_levels[i][1]);
    return static_cast<int>(values.size());
}

AcDbObjectId qenPartsDataLevelTable::getAt(double l1) const
{
    const std::vector<std::size_t> first = matchingFirst(l1);
    // The positions are ascending, so the front one is the earliest stored match.
    return first.empty() ? AcDbObjectId::kNull : m_ids[first.front()];
}

AcDbObjectId qenPartsDataLevelTable::getAt(double l1, double l2) const
{
    for (const std::size_t i : matchingFirst(l1))
        if (levelMatches(l2, m_levels[i][1]))
            return m_ids[i];
    return AcDbObjectId::kNull;
}

std::vector<std::size_t> qenPartsDataLevelTable::matchingFirst(double l1) const
{
    std::vector<std::size_t> found;
    if (l1 == DBL_MAX) {
        for (std::size_t i = 0; i < m_levels.size(); ++i)
            found.push_back(i);
        return found;
    }
    if (std::isnan(l1))
        return found;
    // A range a little wider than the tolerance; each candidate is checked as the dictionary does.
    const double margin = 2.0 * qenPartsDataDict::kLevelTolerance;
    // With tolerance t the scan runs from l1 - 2t to l1 + 2t, so rounding at the edges cannot lose
    // a candidate; levelMatches makes the decision.
    auto it = std::lower_bound(m_byFirst.begin(), m_byFirst.end(), l1 - margin,
                               [this](std::size_t i, double value) { return m_levels[i][0] < value; });
    for (; it != m_byFirst.end() && !(m_levels[*it][0] > l1 + margin); ++it)
        if (levelMatches(l1, m_levels[*it][0]))
            found.push_back(*it);
    // The candidates were collected in order of value; both getAt overloads need stored order to
    // return the earliest record.
    std::sort(found.begin(), found.end());
    return found;
}
