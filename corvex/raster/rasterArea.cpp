/*
 * Converts between points and grid nodes, reads and writes node codes, and moves from node to node
 * in eight directions. The searches build on step and code: searchDir follows one straight line to
 * a free node, and entrySearch tries several such lines. The searches share m_defaultDir, which
 * carries the last successful direction into the next search. clearGrid returns to the empty
 * state, in which code reports nodes as blocked.
 */
#include "corvex/raster/rasterArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
// Column and row change by direction; odd directions change both. Direction 3 is one column right
// and one row down.
const int kDc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kDr[8] = {1, 1, 0, -1, -1, -1, 0, 1};
bool isDiagonal(int d) { return (d & 1) != 0; }
}

rasterArea::rasterArea() = default;
rasterArea::~rasterArea() = default;

void rasterArea::clearGrid()
{
    m_walkers.clear();
    m_codes.reset();
    m_contour.setLogicalLength(0);
    // With -1 the grid is empty; getPoint and nodeOf raise the upper bound to 0, because
    // std::clamp needs ordered bounds.
    m_maxCol = m_maxRow = -1;
    m_nodeCount = 0;
    m_minX = m_minY = m_maxX = m_maxY = 0.0;
    m_exchanged = false;
    m_pass = false;
    m_defaultDir = -1;
}

const rasterPath& rasterArea::walker(int index) const
{
    if (index < 0 || index >= walkerCount())
        throw std::invalid_argument("rasterArea: walker index out of range");
    return *m_walkers[index];
}

rasterPath& rasterArea::w(int index)
{
    if (index < 0 || index >= walkerCount())
        throw std::invalid_argument("rasterArea: walker index out of range");
    return *m_walkers[index];
}

// Uses only the signs of the differences: (2, 2) to (5, 3) gives 1. Equal nodes give 0.
int rasterArea::dir(const rasterNode& p, const rasterNode& q)
{
    if (q.col == p.col)
        return q.row < p.row ? 4 : 0;
    if (q.col < p.col)
        return q.row == p.row ? 6 : (q.row > p.row ? 7 : 5);
    return q.row == p.row ? 2 : (q.row > p.row ? 1 : 3);
}

enRasterCode rasterArea::getPoint(AcGePoint3d& point, int col, int row) const
{
    col = std::clamp(col, 0, std::max(m_maxCol, 0));
    row = std::clamp(row, 0, std::max(m_maxRow, 0));
    const double x = m_minX + col * m_cell;
    const double y = m_minY + row * m_cell;
    point = m_origin + m_xAxis * x + m_yAxis * y;
    if (!m_codes)
        return rcBlocked;
    return static_cast<enRasterCode>(code(rasterNode{col, row}));
}

rasterNode rasterArea::nodeOf(const AcGePoint3d& point) const
{
    const AcGeVector3d v = point - m_origin;
    const double x = v.dotProduct(m_xAxis);
    const double y = v.dotProduct(m_yAxis);
    rasterNode n;
    if (m_cell <= 0.0)
        return rasterNode{0, 0};
    // Adding 0.5 before floor picks the nearest node: with cell 10 and m_minX 0, x = 26 gives
    // column 3.
    n.col = std::clamp(static_cast<int>(std::floor((x - m_minX) / m_cell + 0.5)), 0, std::max(m_maxCol, 0));
    n.row = std::clamp(static_cast<int>(std::floor((y - m_minY) / m_cell + 0.5)), 0, std::max(m_maxRow, 0));
    return n;
}

int rasterArea::code(const rasterNode& n) const
{
    if (!m_codes || m_nodeCount <= 0)
        return rcBlocked;
    // Row by row: with m_maxCol 9, node (3, 2) has index 23.
    long long i = static_cast<long long>(n.col) + static_cast<long long>(n.row) * (m_maxCol + 1);
    i = std::clamp<long long>(i, 0, m_nodeCount - 1);
    return m_codes[i];
}

void rasterArea::setCode(const rasterNode& n, int value)
{
    if (!m_codes || m_nodeCount <= 0)
        return;
    long long i = static_cast<long long>(n.col) + static_cast<long long>(n.row) * (m_maxCol + 1);
    i = std::clamp<long long>(i, 0, m_nodeCount - 1);
    m_codes[i] = static_cast<std::uint8_t>(value);
}

bool rasterArea::step(const rasterNode& from, int d, int n, rasterNode& to) const
{
    d &= 7;
    // Keeps the diagonal length close to a straight one: n = 10 becomes 7 columns and 7 rows,
    // about 9.9 cells.
    if (isDiagonal(d))
        n = std::max(n * 7 / 10, 1);
    if (n <= 0)
        return false;
    const int dc = kDc[d], dr = kDr[d];
    if ((dc > 0 && from.col >= m_maxCol) || (dc < 0 && from.col < 1) || (dr > 0 && from.row >= m_maxRow) ||
        (dr < 0 && from.row < 1))
        return false;
    const rasterNode t{from.col + n * dc, from.row + n * dr};
    if (t.col < 0 || t.col > m_maxCol || t.row < 0 || t.row > m_maxRow)
        return false;
    to = t;
    return true;
}

long long rasterArea::freeCount() const
{
    if (!m_codes)
        return 0;
    return std::count(m_codes.get(), m_codes.get() + m_nodeCount, std::uint8_t(0));
}

std::array<int, 7> rasterArea::turnList(int a, bool sense) const
{
    std::array<int, 7> t{};
    for (int i = 0; i < 7; ++i) {
        const int off = sense ? i - 3 : 3 - i;
        // Gives the directions around a except its opposite. For a = 2 the list is 7, 0, 1, 2, 3,
        // 4, 5 with sense and the reverse without. Adding 8 keeps a negative remainder in range.
        t[i] = ((a + off) % 8 + 8) % 8;
    }
    return t;
}

int rasterArea::firstFreeDir(const rasterNode& n, int around) const
{
    for (int d : turnList(around, m_sense)) {
        rasterNode nb;
        if (step(n, d, 1, nb) && code(nb) == rcFree)
            return d;
    }
    return -1;
}

bool rasterArea::searchDir(const rasterNode& n, int d, bool open, rasterNode& entry, bool& hardFail)
{
    hardFail = false;
    rasterNode cur = n;
    std::vector<rasterNode> crossed;
    for (int blocked = 0;;) {
        rasterNode nb;
        if (!step(cur, d, 1, nb)) {
            hardFail = true;
            return false;
        }
        const int c = code(nb);
        if (c == rcFree) {
            // Crossed nodes are freed only now, so a failed search leaves the codes unchanged.
            if (open)
                for (const rasterNode& b : crossed)
                    setCode(b, rcFree);
            entry = nb;
            return true;
        }
        if (isWalkerCode(c)) {
            hardFail = true;
            return false;
        }
        // At most three blocked nodes may be crossed; the fourth ends the search as a soft
        // failure, unlike the grid edge or a walker.
        if (++blocked > 3)
            return false;
        crossed.push_back(nb);
        cur = nb;
    }
}

bool rasterArea::entrySearch(const rasterNode& n, bool f, bool open, rasterNode& entry)
{
    bool hard = false;
    if (m_defaultDir >= 0) {
        if (searchDir(n, m_defaultDir, open, entry, hard))
            return true;
        // A soft failure of the remembered direction falls through to the fixed order below; a
        // hard one ends the whole search.
        m_defaultDir = -1;
        if (hard)
            return false;
    }
    const int order[3] = {0, f ? 7 : 1, f ? 1 : 7};
    for (int d : order) {
        if (searchDir(n, d, open, entry, hard)) {
            m_defaultDir = d;
            return true;
        }
    }
    m_defaultDir = -1;
    return false;
}
