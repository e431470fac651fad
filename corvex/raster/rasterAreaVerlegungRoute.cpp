// The route of the laying raster: laid by the layout library in the raster plane along the
// raster axes turned by the laying angle, from the caller's supply point to its return point,
// with its right-angle corners cut where the cut keeps the blocking distance from the edges.
#include "corvex/raster/rasterAreaVerlegung.h"

#include <lorvane/CRohrweg.h>

#include <cmath>
#include <vector>

namespace {

using Point = qenBasePoint2d;

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Two right-angle turns between two runs longer than one laying distance (the turn at the end of
// a run, a step between runs) are cut half a laying distance back along their legs, which leaves a
// 45-degree chamfer; other corners stay square, so that cut and square corners never meet. A cut
// that comes nearer to an edge than the blocking distance stays a corner, and so does the whole
// route when a cut spoils one of its leads. Points 1 and n-2 carry the leads.
std::vector<Point> chamfered(const std::vector<Point>& route, const CRohrweg::Eingabe& in)
{
    const std::size_t n = route.size();
    if (n < 6)
        return route;
    const double h = in.abstand / 2.0;
    const double eps = 1e-9 * in.abstand;
    const auto leg = [&route](std::size_t k) { return distance(route[k], route[k + 1]); };
    const auto isShort = [&](std::size_t k) { return leg(k) <= in.abstand + eps; };
    std::vector<Point> out{route[0], route[1]};
    for (std::size_t i = 2; i + 2 < n; ++i) {
        const Point& a = route[i - 1];
        const Point& v = route[i];
        const Point& c = route[i + 1];
        const double la = leg(i - 1), lc = leg(i);
        const bool before = isShort(i) && !isShort(i - 1) && i + 3 < n && !isShort(i + 1);
        const bool after = isShort(i - 1) && !isShort(i) && i >= 3 && !isShort(i - 2);
        const Point p{v.x + (a.x - v.x) * h / la, v.y + (a.y - v.y) * h / la};
        const Point q{v.x + (c.x - v.x) * h / lc, v.y + (c.y - v.y) * h / lc};
        if (!(before || after) || CRohrweg::wandDistanz(p, q, in) < in.wandAbstand - eps) {
            out.push_back(v);
            continue;
        }
        if (distance(out.back(), p) > eps)
            out.push_back(p);
        out.push_back(q);
    }
    out.push_back(route[n - 2]);
    out.push_back(route[n - 1]);
    // Cuts meeting in the middle of a leg leave straight diagonals: their ends only.
    std::vector<Point> unique;
    for (const Point& p : out)
        if (unique.empty() || distance(unique.back(), p) > eps)
            unique.push_back(p);
    std::vector<Point> kept;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (i >= 2 && i + 2 < unique.size()) {
            const Point& a = kept.back();
            const Point& p = unique[i];
            const Point& b = unique[i + 1];
            const double cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
            const double dot = (p.x - a.x) * (b.x - p.x) + (p.y - a.y) * (b.y - p.y);
            if (std::fabs(cross) <= eps * distance(a, b) && dot > 0.0)
                continue;
        }
        kept.push_back(unique[i]);
    }
    return CRohrweg::zuleitungenFrei(kept, in) ? kept : route;
}

}  // namespace

void rasterAreaVerlegung::layRoute()
{
    const AcGeVector3d x = m_xAxis * std::cos(m_angle) + m_yAxis * std::sin(m_angle);
    const AcGeVector3d y = m_yAxis * std::cos(m_angle) - m_xAxis * std::sin(m_angle);
    const auto local = [&](const AcGePoint3d& p) {
        const AcGeVector3d v = p - m_origin;
        return Point{v.dotProduct(x), v.dotProduct(y)};
    };
    const auto ring = [&](const AcGePoint3dArray& pts) {
        std::vector<Point> r;
        for (int i = 0; i < pts.length(); ++i)
            r.push_back(local(pts[i]));
        return r;
    };
    CRohrweg::Eingabe in;
    in.umriss = ring(m_contour);
    for (const AcGePoint3dArray& hole : m_holes)
        in.loecher.push_back(ring(hole));
    in.mitAnschluessen = m_lastData.hasPair1;
    in.vorlauf = local(m_lastData.supplyPoint);
    in.ruecklauf = local(m_lastData.returnPoint);
    in.abstand = m_distance;
    in.wandAbstand = 0.9 * m_cell;
    in.muster = m_pattern == 2 ? CRohrweg::eSchnecke : m_pattern == 3 ? CRohrweg::eMaeander : CRohrweg::eDoppelMaeander;
    in.imUhrzeigersinn = m_lastData.sense;
    std::vector<Point> route = CRohrweg::lege(in);
    if (in.mitAnschluessen)
        route = chamfered(route, in);
    for (const Point& p : route)
        m_laid.append(m_origin + x * p.x + y * p.y);
    if (in.mitAnschluessen && !m_laid.isEmpty()) {
        m_laid[0] = m_lastData.supplyPoint;
        m_laid[m_laid.length() - 1] = m_lastData.returnPoint;
    }
}

int rasterAreaVerlegung::getRohrPunkte(AcGePoint3dArray& points)
{
    points.setLogicalLength(0);
    m_points = m_laid;
    if (!m_initialized)
        m_points.setLogicalLength(0);
    points = m_points;
    return points.length();
}
