/*
 * Prepares the laying grid of an area and starts four walkers on it, two at the supply and two at
 * the return. initialize copies the settings, sizes the grid, blocks the nodes near or outside the
 * outline and inside holes, settles the order of the connections and then places the walkers. Each
 * step reads what the one before left in the members, so the order is fixed. Geometry is worked
 * out in plane coordinates measured from the first contour point along the two axes. recalc does
 * nothing but empty the laid result until initialize has succeeded.
 */
#include "corvex/raster/rasterAreaVerlegung.h"

#include "halvik/qenFlaecheMitPunkten.h"

#include <halcore/qenWaitCursor.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
bool same(double a, double b) { return std::fabs(a - b) < 1e-6; }

struct Seg {
    double ax, ay, bx, by;
};

// Projects the point on the segment and clamps the parameter to 0..1, so beyond an end the
// distance is to that end point. A segment of zero length counts as a point.
double segDistance(const Seg& s, double x, double y)
{
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double px = s.ax + t * dx - x, py = s.ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

// The x range of the line y = y0 within distance d of the segment; false when it misses.
bool capsuleRange(const Seg& s, double y0, double d, double& lo, double& hi)
{
    // The shape within distance d of a segment is convex, so a line cuts it in a single interval.
    // That is why the pieces found below can be merged by keeping the smallest and largest x.
    lo = 1e300;
    hi = -1e300;
    auto add = [&](double a, double b) {
        if (a > b)
            return;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    };
    for (const double* p : {&s.ax, &s.bx}) {
        const double px = *p, py = (p == &s.ax) ? s.ay : s.by;
        const double h = y0 - py;
        if (std::fabs(h) <= d) {
            const double w = std::sqrt(d * d - h * h);
            add(px - w, px + w);
        }
    }
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.0) {
        const double ux = dx / len, uy = dy / len, h = y0 - s.ay;
        // A horizontal segment would divide by zero below; its strip covers the x span of the
        // segment itself.
        if (std::fabs(uy) < 1e-12) {
            if (std::fabs(h) <= d)
                add(std::min(s.ax, s.bx), std::max(s.ax, s.bx));
        } else {
            // |(x - ax) uy - h ux| <= d
            double a1 = (h * ux - d) / uy, b1 = (h * ux + d) / uy;
            if (a1 > b1)
                std::swap(a1, b1);
            // The first range keeps x within d of the infinite line, this second one keeps the
            // foot of the perpendicular between the two ends.
            double a2 = -1e300, b2 = 1e300;
            // For a vertical segment the foot does not depend on x, so the second range is either
            // unlimited or empty.
            if (std::fabs(ux) < 1e-12) {
                const double t = h * uy;
                if (t < 0.0 || t > len)
                    a2 = 1e300, b2 = -1e300;
            } else {
                a2 = (-h * uy) / ux;
                b2 = (len - h * uy) / ux;
                if (a2 > b2)
                    std::swap(a2, b2);
            }
            // The overlap of both ranges; add drops it when it is empty.
            add(s.ax + std::max(a1, a2), s.ax + std::min(b1, b2));
        }
    }
    return lo <= hi;
}

// Sorted crossings of the closed polygon with the line y = y0 (half-open rule).
void crossings(const std::vector<Seg>& poly, double y0, std::vector<double>& xs)
{
    xs.clear();
    for (const Seg& s : poly) {
        // Each edge owns its lower end but not its upper one. At y0 = 5 a chain from 0 to 5 to 10
        // is counted once, and a horizontal edge not at all, which also keeps the divisor from
        // being zero.
        if ((s.ay <= y0 && y0 < s.by) || (s.by <= y0 && y0 < s.ay))
            xs.push_back(s.ax + (y0 - s.ay) * (s.bx - s.ax) / (s.by - s.ay));
    }
    std::sort(xs.begin(), xs.end());
}
}

rasterAreaVerlegung::rasterAreaVerlegung() = default;

bool rasterAreaVerlegung::initialize(const rasterInitData* data)
{
    qenWaitCursor wait;
    clearGrid();
    // Stays false until the end, so an early return leaves an object on which recalc lays nothing.
    m_initialized = false;
    m_counters.clear();
    m_prevCounters.clear();
    m_holes.clear();
    m_laid.setLogicalLength(0);
    m_points.setLogicalLength(0);
    if (!data || !data->area)
        return false;
    m_lastData = *data;
    const rasterInitData& d = *data;

    m_factor = d.factor;
    m_cell = d.nodeSpacing * d.factor;
    m_distance = d.distance * d.factor;
    // Rounded up to whole cells: a distance of 150 with cell 40 gives 4.
    m_ratio = m_cell > 0.0 ? static_cast<int>(std::ceil(m_distance / m_cell)) : 0;
    m_sense = d.sense;
    m_loop = d.loop;
    m_situation = d.situation;
    m_pattern = d.pattern;
    m_angle = d.angle;
    m_supplyPoint = d.supplyPoint;
    m_returnPoint = d.returnPoint;
    m_supplyVector = d.supplyVector;
    m_returnVector = d.returnVector;
    m_supplyPoint2 = d.supplyPoint2;
    m_returnPoint2 = d.returnPoint2;
    m_supplyVector2 = d.supplyVector2;
    m_returnVector2 = d.returnVector2;
    m_contour = d.area->getKonturPoints();
    for (const qenFlaecheMitPunkten* hole : d.area->getLoecher())
        if (hole && hole->getKonturPoints().length() >= 3)
            m_holes.push_back(hole->getKonturPoints());
    // Written as a negation so that a NaN cell size is refused too.
    if (m_contour.length() < 3 || !(m_cell > 0.0))
        return false;
    // Unit axes make the dot products real lengths; buildGrid, block and nodeOf depend on this
    // origin and these axes.
    m_origin = m_contour[0];
    m_xAxis = d.xAxis.normal();
    m_yAxis = d.yAxis.normal();

    if (!buildGrid(d))
        return false;
    // Must run before the walkers start, since their entry searches read the codes and may free
    // blocked nodes again.
    block(d);

    // Indexes into m_walkers: startWalkers puts the supply pair at 0 and 1 and the return pair at
    // 2 and 3.
    m_supplyIdx = 0;
    m_returnIdx = 2;
    bool f = true;
    exchangeStartEnd(f);
    if (!startWalkers(f))
        return false;
    m_counters.assign(m_walkers.size(), 0);
    m_prevCounters.assign(m_walkers.size(), 0);
    m_initialized = m_nodeCount > 0 && walkerCount() == 4;
    return m_initialized;
}

bool rasterAreaVerlegung::buildGrid(const rasterInitData&)
{
    m_minX = m_minY = 1e300;
    m_maxX = m_maxY = -1e300;
    for (int i = 0; i < m_contour.length(); ++i) {
        const AcGeVector3d v = m_contour[i] - m_origin;
        const double x = v.dotProduct(m_xAxis), y = v.dotProduct(m_yAxis);
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    }
    const double cols = std::floor((m_maxX - m_minX) / m_cell) + 1.0;
    const double rows = std::floor((m_maxY - m_minY) / m_cell) + 1.0;
    // Checked in double before the casts, because a tiny cell could give counts that do not fit an
    // int. The negation also refuses NaN.
    if (!(cols * rows <= static_cast<double>(kMaxNodes)))
        return false;
    // The highest index, not the count: a width of 1000 with cell 50 gives 20, thus 21 columns.
    m_maxCol = static_cast<int>((m_maxX - m_minX) / m_cell);
    m_maxRow = static_cast<int>((m_maxY - m_minY) / m_cell);
    m_nodeCount = static_cast<long long>(m_maxCol + 1) * (m_maxRow + 1);
    if (m_nodeCount <= 0 || m_nodeCount > kMaxNodes)
        return false;
    // The trailing parentheses set the bytes to zero, which is rcFree.
    m_codes.reset(new std::uint8_t[m_nodeCount]());
    return true;
}

void rasterAreaVerlegung::block(const rasterInitData& d)
{
    auto polygon = [&](const AcGePoint3dArray& pts) {
        std::vector<Seg> segs;
        const int n = pts.length();
        for (int i = 0; i < n; ++i) {
            // The modulo joins the last point to the first and so closes the outline.
            const AcGeVector3d a = pts[i] - m_origin, b = pts[(i + 1) % n] - m_origin;
            segs.push_back({a.dotProduct(m_xAxis), a.dotProduct(m_yAxis), b.dotProduct(m_xAxis),
                            b.dotProduct(m_yAxis)});
        }
        return segs;
    };
    std::vector<Seg> edges;
    edges.reserve(1024);
    const std::vector<Seg> outer = polygon(m_contour);
    edges.insert(edges.end(), outer.begin(), outer.end());
    std::vector<std::vector<Seg>> holes;
    for (const qenFlaecheMitPunkten* hole : d.area->getLoecher()) {
        if (!hole || hole->getKonturPoints().length() < 3)
            continue;
        holes.push_back(polygon(hole->getKonturPoints()));
        edges.insert(edges.end(), holes.back().begin(), holes.back().end());
    }

    const double limit = 0.9 * m_cell;
    // The distance is rounded to four decimals before the test, so a node slightly beyond the
    // limit can still round below it. The wider reach makes sure such nodes are visited.
    const double reach = limit + 1e-4;
    const int stride = m_maxCol + 1;
    // (a) near an edge: each edge only visits the rows and columns within reach of it.
    for (const Seg& s : edges) {
        // For a horizontal edge at y = 100 with cell 50 and m_minY 0, the band runs from about 55
        // to 145 and holds only row 2.
        const double y0 = std::min(s.ay, s.by) - reach, y1 = std::max(s.ay, s.by) + reach;
        const int r0 = std::max(0, static_cast<int>(std::ceil((y0 - m_minY) / m_cell)));
        const int r1 = std::min(m_maxRow, static_cast<int>(std::floor((y1 - m_minY) / m_cell)));
        for (int r = r0; r <= r1; ++r) {
            const double y = m_minY + r * m_cell;
            double lo, hi;
            if (!capsuleRange(s, y, reach, lo, hi))
                continue;
            const int c0 = std::max(0, static_cast<int>(std::ceil((lo - m_minX) / m_cell)));
            const int c1 = std::min(m_maxCol, static_cast<int>(std::floor((hi - m_minX) / m_cell)));
            std::uint8_t* row = m_codes.get() + static_cast<long long>(r) * stride;
            for (int c = c0; c <= c1; ++c) {
                if (row[c] == rcBlocked)
                    continue;
                const double dist = std::round(segDistance(s, m_minX + c * m_cell, y) * 1e4) / 1e4;
                if (dist < limit)
                    row[c] = rcBlocked;
            }
        }
    }
    // (b) inside a hole, (c) outside the outer contour: by crossing parity along each row (nodes
    // on a boundary are already blocked by their distance 0).
    std::vector<double> xs;
    for (int r = 0; r <= m_maxRow; ++r) {
        const double y = m_minY + r * m_cell;
        std::uint8_t* row = m_codes.get() + static_cast<long long>(r) * stride;
        auto mark = [&](const std::vector<Seg>& poly, bool blockInside) {
            crossings(poly, y, xs);
            size_t k = 0;
            for (int c = 0; c <= m_maxCol; ++c) {
                const double x = m_minX + c * m_cell;
                // k counts the crossings left of the node and only moves forward, as x grows along
                // the row. With crossings at 0 and 100, x = 50 gives k = 1, which is odd and so
                // inside.
                while (k < xs.size() && xs[k] < x)
                    ++k;
                const bool inside = (k & 1) != 0;
                if (inside == blockInside)
                    row[c] = rcBlocked;
            }
        };
        // mark only sets rcBlocked, so neither pass undoes the edge band or the other pass.
        for (const auto& h : holes)
            mark(h, true);
        mark(outer, false);
    }
}

// Mirrors the angle, a to pi - a, for the listed pairs of angle and situation; other angles stay
// as they are. In situation 2 an angle of 0 becomes pi.
void rasterAreaVerlegung::mapAngle()
{
    if (same(m_angle, 0.0) && m_situation == 2)
        m_angle = kPi;
    else if (same(m_angle, kPi / 4) && m_situation == 0)
        m_angle = 3 * kPi / 4;
    else if (same(m_angle, 3 * kPi / 4) && m_situation == 2)
        m_angle = kPi / 4;
    else if (same(m_angle, kPi) && m_situation == 0)
        m_angle = 0.0;
}

// Settles which connection counts as the supply and returns in f the side that the start uses.
// Where the connections do not share one of the listed situations, nothing is swapped and only
// pattern 2 takes f from m_sense.
void rasterAreaVerlegung::exchangeStartEnd(bool& f)
{
    auto exchange = [&] {
        std::swap(m_supplyPoint, m_returnPoint);
        m_exchanged = true;
    };
    const bool oneEdge = m_situation == 0 || m_situation == 1 || m_situation == 2 || m_situation == 5;
    if (!oneEdge) {
        f = true;
        if (m_pattern == 2) {
            m_loop = false;
            f = m_sense;
        }
        return;
    }
    // True when the return lies further along the x axis than the supply. It is taken once, before
    // a swap, and not updated by one.
    const bool forward = (m_returnPoint - m_supplyPoint).dotProduct(m_xAxis) > 0.0;
    const bool s12 = m_situation == 1 || m_situation == 2;
    switch (m_pattern) {
    case 3:
        mapAngle();
        if (!forward)
            exchange();
        f = true;
        break;
    case 2:
        // Brings sense and order of the points into agreement: situations 1 and 2 swap the points,
        // situation 5 changes m_sense instead.
        if (m_sense) {
            if (s12 && !forward)
                exchange();
            else if (m_situation == 5 && !forward)
                m_sense = false;
        } else {
            if (s12 && forward)
                exchange();
            else if (m_situation == 5 && forward)
                m_sense = true;
        }
        f = m_sense;
        break;
    case 4:
        // Has to come before the comparison, which uses the mapped angle: 0 in situation 2 becomes
        // pi and takes the second branch.
        mapAngle();
        // The small margin keeps a right angle in the second branch. Below it the supply must lie
        // further along the x axis than the return, and f records whether a swap was needed.
        if (m_angle < kPi / 2 - 1e-9) {
            f = true;
            if (forward) {
                exchange();
                f = false;
            }
        } else {
            if (!forward)
                exchange();
            f = true;
        }
        break;
    default:
        f = true;
        break;
    }
}

bool rasterAreaVerlegung::createWalker(int number, const rasterNode& at, bool f, rasterNode& entry)
{
    // The search comes first, so a failure adds neither a code nor a walker. It opens a way by
    // freeing the blocked nodes it crosses.
    if (!entrySearch(at, f, true, entry))
        return false;
    auto p = std::make_unique<rasterPath>(number);
    // The number serves as the node's code, which makes later searches stop at this start instead
    // of crossing it.
    setCode(at, number);
    p->append(at, m_defaultDir >= 0 ? m_defaultDir : dir(at, entry));
    m_walkers.push_back(std::move(p));
    return true;
}

// Picks the start nodes, creates walkers 1 to 4 there and then extends each path to its entry
// node. On false, walkers created so far remain in m_walkers, and initialize reports the failure.
bool rasterAreaVerlegung::startWalkers(bool f)
{
    rasterNode S = nodeOf(m_supplyPoint), E = nodeOf(m_returnPoint);
    m_supplySide = m_returnSide = 0;
    int supplyRun = 2, returnRun = 2;
    const AcGeVector3d normal = m_xAxis.crossProduct(m_yAxis);
    if (m_situation == 0 || m_situation == 1 || m_situation == 2) {
        // In these situations the return node serves only to give the direction; the return pair
        // is placed directly behind the supply pair on the same line.
        const int R = dir(S, E);
        supplyRun = returnRun = R;
        rasterNode s = S, s2, e, e2;
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_defaultDir = -1;
            bool ok = step(s, R, 1, s2);
            int k = 2;
            bool haveE = false, haveE2 = false;
            for (; ok && k < 4 * (m_maxCol + m_maxRow + 4); ++k) {
                rasterNode t;
                if (!step(s, R, k, t)) {
                    ok = false;
                    break;
                }
                if (!haveE) {
                    // Diagonal steps shorten n, so successive k can hit the same node: 2 gives 1,
                    // 3 and 4 give 2, 5 gives 3. Repeats are skipped to obtain four different
                    // nodes.
                    if (t != s2) {
                        e = t;
                        haveE = true;
                    }
                } else if (t != e) {
                    e2 = t;
                    haveE2 = true;
                    break;
                }
            }
            ok = ok && haveE && haveE2;
            if (ok) {
                // A trial with open false, so no blocked node is freed while the position may
                // still shift.
                rasterNode en[4];
                const rasterNode nodes[4] = {s, s2, e, e2};
                for (int i = 0; i < 4 && ok; ++i)
                    ok = entrySearch(nodes[i], f, false, en[i]);
                ok = ok && en[0] != en[1] && en[1] != en[2] && en[2] != en[3];
            }
            // After the last attempt the position is kept even if the trial failed; createWalker
            // then decides.
            if (ok || attempt == 9)
                break;
            // Shifts the row of starts one node back against R, provided all four stay in the
            // grid.
            rasterNode t[4];
            const rasterNode nodes[4] = {s, s2, e, e2};
            bool moved = true;
            for (int i = 0; i < 4; ++i)
                moved = moved && step(nodes[i], opposite(R), 1, t[i]);
            if (!moved)
                break;
            s = t[0];
            e = t[2];
        }
        S = s;
        E = e;
        // Drops the direction left by the trial searches.
        m_defaultDir = -1;
    } else if (m_situation >= 3 && m_situation <= 5) {
        const double sgn = f ? 1.0 : -1.0;
        supplyRun = dir(S, nodeOf(m_supplyPoint + m_supplyVector * (sgn * m_cell)));
        // The cross product turns the vector by a quarter: inside the grid, a unit vector along
        // the x axis gives side 0, and run 2 when f is true.
        m_supplySide = dir(S, nodeOf(m_supplyPoint + normal.crossProduct(m_supplyVector) * (1.5 * m_cell)));
        returnRun = dir(E, nodeOf(m_returnPoint + m_returnVector * (sgn * m_cell)));
        m_returnSide = dir(E, nodeOf(m_returnPoint + normal.crossProduct(m_returnVector) * (2.0 * m_cell)));
        m_defaultDir = m_supplySide;
    } else {
        supplyRun = returnRun = f ? 2 : 6;
    }

    rasterNode entry[4], start[4];
    start[0] = S;
    if (!createWalker(1, S, f, entry[0]) || !step(S, supplyRun, 1, start[1]) ||
        !createWalker(2, start[1], f, entry[1]))
        return false;
    // Set again because the supply searches have overwritten the remembered direction.
    if (m_situation >= 3 && m_situation <= 5)
        m_defaultDir = m_returnSide;
    start[2] = E;
    if (!createWalker(3, E, f, entry[2]) || !step(E, returnRun, 1, start[3]) ||
        !createWalker(4, start[3], f, entry[3]))
        return false;
    // Both walkers of a pair enter at the higher row: rows 4 and 5 become 5. Outside situations 3
    // and 4 the two pairs are levelled as well.
    const int r12 = std::max(entry[0].row, entry[1].row);
    const int r34 = std::max(entry[2].row, entry[3].row);
    entry[0].row = entry[1].row = r12;
    entry[2].row = entry[3].row = r34;
    if (m_situation != 3 && m_situation != 4 && r12 != r34)
        for (rasterNode& n : entry)
            n.row = std::max(r12, r34);
    for (int i = 0; i < 4; ++i) {
        rasterPath& p = w(i);
        // Avoids appending the same node twice when levelling has moved the entry onto the start.
        if (entry[i] == p.head())
            continue;
        setCode(entry[i], p.number());
        p.append(entry[i], dir(p.head(), entry[i]));
    }
    return true;
}

// Tests a square window, not a true distance: with tol 2, (3, 4) and (5, 2) are near.
bool rasterAreaVerlegung::near(const rasterNode& a, const rasterNode& b, int tol) const
{
    return std::abs(a.col - b.col) <= tol && std::abs(a.row - b.row) <= tol;
}

void rasterAreaVerlegung::recalc()
{
    // Emptied before the checks, so an unsupported pattern or a failed initialize leaves no old
    // route behind.
    m_laid.setLogicalLength(0);
    if (!m_initialized || m_pattern < 2 || m_pattern > 4)
        return;
    layRoute();
}
