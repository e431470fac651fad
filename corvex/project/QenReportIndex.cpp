/*
 * Narrows the search for an equal report to a few array positions by hashing its fields. The order
 * of calls is clear, which fixes the tolerance, then add for each report, then keep with the
 * change stamp; holds tells whether the result still applies. The map keys are bare hashes, so a
 * collision can bring in extra positions, and the caller must compare the reports themselves.
 */
#include "corvex/project/QenReportIndex.h"

#include "corvex/project/QenReportRecord.h"

#include <acad/AcGeTol.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace {

std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::size_t hashText(const CString& text)
{
    return std::hash<std::wstring_view>()(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

void append(std::vector<int>& to, const std::unordered_map<std::size_t, std::vector<int>>& map, std::size_t key)
{
    if (const auto it = map.find(key); it != map.end())
        to.insert(to.end(), it->second.begin(), it->second.end());
}

}  // namespace

bool QenReportIndex::holds(std::uint64_t stamp) const
{
    // The tolerance counts as well, because the cells were computed with m_tol and a larger one
    // could put equal points more than one cell apart.
    return m_kept && stamp == m_stamp && m_tol == AcGeContext::gTol.equalPoint();
}

void QenReportIndex::clear()
{
    m_kept = false;
    m_tol = AcGeContext::gTol.equalPoint();
    m_byText.clear();
    m_byCell.clear();
    m_far.clear();
    m_byIds.clear();
}

void QenReportIndex::add(int position, const QenReportRecord& report)
{
    add(position, report.group(), report.text(), static_cast<int>(report.type()), report.objectIds(), report.point());
}

void QenReportIndex::add(int position, const CString& group, const CString& text, int type,
                         const AcDbObjectIdArray& ids, const AcGePoint3d& point)
{
    const std::size_t key = textKey(group, text, type);
    m_byText[key].push_back(position);
    // Every report is filed by its point, however many ids it has, since a search with no id or
    // one id can match a report with several.
    Cell cell;
    if (cellOf(point, cell))
        m_byCell[cellKey(key, cell)].push_back(position);
    else
        m_far[key].push_back(position);
    // Shorter id lists are searched by point and need no key of their own.
    if (ids.length() >= 2)
        m_byIds[idsKey(key, ids)].push_back(position);
}

void QenReportIndex::keep(std::uint64_t stamp)
{
    m_kept = true;
    m_stamp = stamp;
}

std::vector<int> QenReportIndex::candidates(const CString& group, const CString& text, int type,
                                            const AcDbObjectIdArray& ids, const AcGePoint3d& point) const
{
    const std::size_t key = textKey(group, text, type);
    std::vector<int> found;
    if (ids.length() >= 2) {
        append(found, m_byIds, idsKey(key, ids));
    } else {
        Cell cell;
        // A point without a cell may equal any report of the text key, so all of those are
        // candidates.
        if (!cellOf(point, cell)) {
            append(found, m_byText, key);
        } else {
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz)
                        append(found, m_byCell, cellKey(key, Cell{cell.x + dx, cell.y + dy, cell.z + dz}));
            // Reports without a cell are in no neighbourhood and have to be added separately.
            append(found, m_far, key);
        }
    }
    // Ascending order lets the caller's first match be the earliest report. Colliding cell keys
    // can deliver a position twice, hence the unique step.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::size_t QenReportIndex::textKey(const CString& group, const CString& text, int type)
{
    return combine(combine(hashText(group), hashText(text)), std::hash<int>()(type));
}

std::size_t QenReportIndex::idsKey(std::size_t text, const AcDbObjectIdArray& ids)
{
    std::size_t key = combine(text, static_cast<std::size_t>(ids.length()));
    for (int i = 0; i < ids.length(); ++i)
        key = combine(key, std::hash<AcDbObjectId>()(ids[i]));
    return key;
}

std::size_t QenReportIndex::cellKey(std::size_t text, const Cell& cell)
{
    std::size_t key = combine(text, std::hash<std::int64_t>()(cell.x));
    key = combine(key, std::hash<std::int64_t>()(cell.y));
    return combine(key, std::hash<std::int64_t>()(cell.z));
}

bool QenReportIndex::cellOf(const AcGePoint3d& point, Cell& cell) const
{
    if (!(m_tol > 0.0))
        return false;
    // Well inside the range of the cell numbers, neighbours included.
    constexpr double kLimit = 4.0e18;
    // Two tolerances wide: the cells of two equal points are the same or neighbours, roundings
    // of the division included.
    const double width = 2.0 * m_tol;
    // With a tolerance of 0.5 the width is 1.0, so x = 0.9 falls in cell 0 and x = 1.2 in cell 1,
    // a neighbour. Using floor keeps cells equally wide below zero: -0.2 gives -1.
    const double x = std::floor(point.x / width), y = std::floor(point.y / width), z = std::floor(point.z / width);
    // Written as a negated "less than" so that NaN fails the test too.
    if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit && std::fabs(z) < kLimit))
        return false;
    cell = Cell{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), static_cast<std::int64_t>(z)};
    return true;
}
