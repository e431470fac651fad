#include "corvex/raster/rasterArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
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
    m_maxCol = m_maxRow = -1;
    m_nodeCount = 0;
    m_minX = m_minY = m_maxX = m_maxY = 0.0;
    m_exchanged = false;
    m_pass = false;
    m_spiral = false;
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
    n.col = std::clamp(static_cast<int>(std::floor((x - m_minX) / m_cell + 0.5)), 0, std::max(m_maxCol, 0));
    n.row = std::clamp(static_cast<int>(std::floor((y - m_minY) / m_cell + 0.5)), 0, std::max(m_maxRow, 0));
    return n;
}

int rasterArea::code(const rasterNode& n) const
{
    if (!m_codes || m_nodeCount <= 0)
        return rcBlocked;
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

int rasterArea::walk(int wi, const rasterNode& target, int tol, bool straight, int limit, int& reported,
                     int& steps)
{
    rasterPath& p = w(wi);
    steps = 0;
    reported = -1;
    const int claim = p.number();
    long long guard = m_nodeCount + 16;
    for (;;) {
        if (--guard < 0)
            return 2;
        const int cur = p.direction();
        std::array<int, 7> cands{};
        int ncand = 1;
        if (straight)
            cands[0] = cur;
        else {
            cands = turnList(cur, m_sense);
            ncand = 7;
        }
        int chosen = -1;
        bool sawTaken = false;
        rasterNode taken, next;
        for (int i = 0; i < ncand; ++i) {
            const int cand = cands[i];
            rasterNode nb;
            if (!step(p.head(), cand, 1, nb)) {
                if (straight) {
                    if (limit > 0 && steps < limit)
                        return -1;
                    reported = firstFreeDir(p.head(), cur);
                    return limit > 0 ? 4 : 3;
                }
                continue;
            }
            if (code(nb) != rcFree) {
                if (m_spiral) {
                    sawTaken = true;
                    taken = nb;
                }
                if (straight) {
                    if (limit > 0 && steps < limit)
                        return -1;
                    reported = firstFreeDir(p.head(), cur);
                    return 4;
                }
                continue;
            }
            if (m_spiral && sawTaken) {
                const double mc = (p.head().col + nb.col) / 2.0 - taken.col;
                const double mr = (p.head().row + nb.row) / 2.0 - taken.row;
                if (std::sqrt(mc * mc + mr * mr) < 1.0)
                    continue;
            }
            chosen = cand;
            next = nb;
            break;
        }
        if (chosen < 0)
            return 2;
        if (chosen != cur) {
            if (steps > 0) {
                if (m_spiral) {
                    rasterNode ahead;
                    if (step(p.head(), cur, 1, ahead) && isWalkerCode(code(ahead))) {
                        int l = claim - code(ahead);
                        if (l <= 0)
                            l += walkerCount();
                        if (l >= 2)
                            backUp(wi, l - 1, rcFree);
                    }
                }
                p.setDirection(p.count() > 0 ? p.dirAt(p.count() - 1) : m_defaultDir);
                reported = chosen;
                return 3;
            }
            p.setDirection(chosen);
        }
        setCode(next, claim);
        p.append(next, chosen);
        ++steps;
        if (limit > 0 && steps >= limit)
            return 4;
        if (target.isSet() && std::abs(next.col - target.col) <= tol && std::abs(next.row - target.row) <= tol)
            return 5;
    }
}

int rasterArea::straightRun(int wi, int n, bool mayEnterBlocked, int& reported, int& steps)
{
    rasterPath& p = w(wi);
    steps = 0;
    reported = -1;
    const int d = p.direction();
    int moved = 0;
    for (;;) {
        if (n > 0 && moved >= n)
            return code(p.head()) == p.number() ? 4 : -1;
        rasterNode nb;
        if (!step(p.head(), d, 1, nb))
            return 0;
        const int c = code(nb);
        if (c == rcFree || (mayEnterBlocked && c == rcBlocked)) {
            setCode(nb, p.number());
            p.append(nb, d);
            ++steps;
        } else if (c == rcReleased || c == rcBlocked) {
            if (n > 0)
                return -1;
            reported = firstFreeDir(p.head(), d);
            if (reported < 0)
                reported = opposite(d);
            return 3;
        } else {
            p.append(nb, d);
        }
        ++moved;
        if (moved > m_nodeCount + 1)
            return 3;
    }
}

int rasterArea::backUp(int wi, int n, int release)
{
    rasterPath& p = w(wi);
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        if (p.count() <= 1)
            return -2;
        const rasterNode last = p.node(p.count() - 1);
        if (code(last) == p.number())
            setCode(last, release);
        p.removeLast();
        p.setHead(p.node(p.count() - 1));
        p.setDirection(p.dirAt(p.count() - 1));
    }
    return 4;
}

int rasterArea::backUpStraight(int wi, int release)
{
    rasterPath& p = w(wi);
    for (;;) {
        if (p.count() < 2)
            return -2;
        if (p.dirAt(p.count() - 2) != p.dirAt(p.count() - 1))
            return 1;
        backUp(wi, 1, release);
    }
}

bool rasterArea::turnWalk(int wi, int kind, bool sense, int& steps)
{
    const bool saved = m_sense;
    m_sense = sense;
    steps = 0;
    bool ok = false;
    rasterPath& p = w(wi);
    for (int guard = 0; guard < 64; ++guard) {
        int reported = -1, s = 0;
        const int st = walk(wi, rasterNode{}, 0, false, 0, reported, s);
        steps += s;
        if (st != 3)
            break;
        p.setDirection(reported);
        if (kind == 0) {
            ok = true;
            break;
        }
        const int lo = kind == 1 ? (sense ? 1 : 1) : (sense ? 3 : 4);
        const int hi = kind == 1 ? (sense ? 3 : 5) : (sense ? 5 : 6);
        if (reported >= lo && reported <= hi) {
            ok = true;
            break;
        }
    }
    m_sense = saved;
    return ok;
}

bool rasterArea::sideStep(int wi, int d, int n, int& steps)
{
    rasterPath& p = w(wi);
    const int before = p.direction();
    const int countBefore = p.count();
    p.setDirection(d);
    int reported = -1, s = 0;
    const int st = straightRun(wi, n, false, reported, s);
    if (st == 4) {
        steps += s;
        return true;
    }
    // Entries made without claiming go too.
    while (p.count() > countBefore && backUp(wi, 1, rcFree) == 4) {
    }
    p.setDirection(before);
    return false;
}

int rasterArea::sideStepRetry(int wi, int side, int n, int m, int& steps)
{
    rasterPath& p = w(wi);
    const int R = p.direction();
    for (int k = n - 1; k >= m && k > 0; --k) {
        const rasterNode start = p.head();
        if (!sideStep(wi, side, k, steps))
            continue;
        p.setAnchor(start);
        for (long long guard = 0; guard <= m_nodeCount; ++guard) {
            p.setDirection(opposite(R));
            int reported = -1, s = 0;
            const int st = straightRun(wi, 1, false, reported, s);
            steps += s;
            if (st != 4)
                return st;
            const rasterNode from = p.head();
            if (sideStep(wi, side, n - m, steps)) {
                p.setAnchor(from);
                return 4;
            }
        }
        return 3;
    }
    for (long long guard = 0; guard <= m_nodeCount; ++guard) {
        if (p.count() < 2 || p.dirAt(p.count() - 1) != R)
            return 3;
        if (backUp(wi, 1, rcFree) != 4)
            return -2;
        if (sideStep(wi, side, n, steps))
            return 4;
    }
    return 3;
}
