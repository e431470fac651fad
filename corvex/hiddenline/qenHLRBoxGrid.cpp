/*
 * Sorts box indices into grid cells once, so that a query looks at the cells it covers instead of
 * the whole list. The constructor measures the area of the placeable boxes, sizes the cells and
 * enters each such box in every cell it touches; the others go to a separate list. candidates()
 * widens the query by the slack, gathers its cells and adds that list.
 */
#include "corvex/hiddenline/qenHLRBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

bool placeable(const qenHLRBox3f& b)
{
    return std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY) &&
           b.minX <= b.maxX && b.minY <= b.maxY;
}

}  // namespace

qenHLRBoxGrid::qenHLRBoxGrid(const std::vector<qenHLRBox3f>& boxes) : m_count(boxes.size())
{
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (const qenHLRBox3f& b : boxes) {
        if (!placeable(b))
            continue;
        lo[0] = std::min(lo[0], double(b.minX));
        lo[1] = std::min(lo[1], double(b.minY));
        hi[0] = std::max(hi[0], double(b.maxX));
        hi[1] = std::max(hi[1], double(b.maxY));
    }
    if (lo[0] <= hi[0]) {
        // About one cell per box, up to the cap: 16 boxes over 0..40 give 4 cells a side, each 10
        // wide, so a box from 5 to 25 enters columns 0 to 2.
        const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes.size())))), 1, 1024);
        for (int a = 0; a < 2; ++a) {
            m_origin[a] = lo[a];
            // An axis without extent gets one cell of width 1, which keeps cellOf() from dividing
            // by zero.
            m_side[a] = hi[a] > lo[a] ? side : 1;
            m_cell[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / side : 1.0;
        }
    }
    m_cells.resize(static_cast<std::size_t>(m_side[0]) * static_cast<std::size_t>(m_side[1]));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const qenHLRBox3f& b = boxes[i];
        if (!placeable(b)) {
            m_everywhere.push_back(static_cast<int>(i));
            continue;
        }
        for (int y = cellOf(1, b.minY); y <= cellOf(1, b.maxY); ++y)
            for (int x = cellOf(0, b.minX); x <= cellOf(0, b.maxX); ++x)
                m_cells[static_cast<std::size_t>(y) * m_side[0] + x].push_back(static_cast<int>(i));
    }
}

// Monotone in v: ranges that overlap give cell ranges that overlap.
int qenHLRBoxGrid::cellOf(int axis, double v) const
{
    const double c = std::floor((v - m_origin[axis]) / m_cell[axis]);
    if (!(c > 0.0))
        return 0;
    // Clamped before the cast, as a double too large for int must not be converted; the upper edge
    // lands in the last cell.
    return c >= m_side[axis] - 1 ? m_side[axis] - 1 : static_cast<int>(c);
}

void qenHLRBoxGrid::candidates(const qenHLRBox3f& query, std::vector<int>& out) const
{
    out.clear();
    // Boxes meet when they are at most the slack apart.
    const double lo[2] = {double(query.minX) - qenHLRBox3f::kSlack, double(query.minY) - qenHLRBox3f::kSlack};
    const double hi[2] = {double(query.maxX) + qenHLRBox3f::kSlack, double(query.maxY) + qenHLRBox3f::kSlack};
    if (!placeable(query)) {
        for (std::size_t i = 0; i < m_count; ++i)
            out.push_back(static_cast<int>(i));
        return;
    }
    for (int y = cellOf(1, lo[1]); y <= cellOf(1, hi[1]); ++y)
        for (int x = cellOf(0, lo[0]); x <= cellOf(0, hi[0]); ++x) {
            const std::vector<int>& cell = m_cells[static_cast<std::size_t>(y) * m_side[0] + x];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    out.insert(out.end(), m_everywhere.begin(), m_everywhere.end());
    // A box spanning several cells was collected once per cell, and unique() needs equal indices
    // side by side.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
