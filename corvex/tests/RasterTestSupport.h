/*
 * Builds areas and an init record for them, collects the nodes of entry passages by stepping
 * through a finished raster, and measures points against the area's edges. The init record points
 * at the area it is made from, so the area has to live as long as the record is read. edgeDistance
 * rests on segDist and covers contour and holes; inRing judges a single ring, so a caller tests
 * the holes separately. writeSvg draws area and route for the eye.
 */
#pragma once
// Fixtures of the laying-raster tests: the areas, an init record over them and the nodes a
// walker's entry passage may have opened.
#include "corvex/raster/rasterAreaVerlegung.h"
#include "halvik/qenFlaecheMitPunkten.h"

#include <qentest/TestEnv.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace rastertest {

constexpr double kPi = 3.14159265358979323846;

inline AcGePoint3dArray pts(std::initializer_list<std::pair<double, double>> xy)
{
    AcGePoint3dArray a;
    for (const auto& p : xy)
        a.append(AcGePoint3d(p.first, p.second, 0.0));
    return a;
}

inline qenFlaecheMitPunkten rectangle(double w = 2000.0, double h = 1000.0)
{
    return qenFlaecheMitPunkten(pts({{0, 0}, {w, 0}, {w, h}, {0, h}}));
}

// An L of 2000 x 2000 with a 1000 x 1000 notch top right and a 300 x 300 hole.
inline qenFlaecheMitPunkten lShape()
{
    qenFlaecheMitPunkten a(pts({{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}}));
    a.addLoch(pts({{400, 400}, {700, 400}, {700, 700}, {400, 700}}));
    return a;
}

// Supply and return on the bottom edge, laying distance 100 at node spacing 50.
inline rasterInitData initData(const qenFlaecheMitPunkten& area, int pattern, double angle,
                               AcGePoint3d supply = AcGePoint3d(900, 0, 0),
                               AcGePoint3d ret = AcGePoint3d(1100, 0, 0), int situation = 1)
{
    rasterInitData d;
    // Only the address is stored: with a temporary area the pointer would dangle after the full
    // expression.
    d.area = &area;
    d.xAxis = AcGeVector3d::kXAxis;
    d.yAxis = AcGeVector3d::kYAxis;
    d.hasPair1 = true;
    d.supplyPoint = supply;
    d.returnPoint = ret;
    d.supplyVector = AcGeVector3d(0, 1, 0);
    d.returnVector = AcGeVector3d(0, 1, 0);
    d.situation = situation;
    d.pattern = pattern;
    d.factor = 1.0;
    d.nodeSpacing = 50.0;
    d.distance = 100.0;
    d.angle = angle;
    d.sense = true;
    return d;
}

// Nodes from each walker's start node to its first entry: the passages an entry search opens.
inline std::set<std::pair<int, int>> passages(const rasterAreaVerlegung& r)
{
    std::set<std::pair<int, int>> out;
    for (int i = 0; i < r.walkerCount(); ++i) {
        const rasterPath& p = r.walker(i);
        rasterNode a = p.node(0);
        out.insert({a.col, a.row});
        if (p.count() < 2)
            continue;
        const rasterNode b = p.node(1);
        // The direction is taken anew from a at each step. A refused step or 64 steps end the
        // walk, so a walk that misses b cannot loop forever; the nodes reached until then stay in
        // the set.
        for (int guard = 0; guard < 64 && a != b; ++guard) {
            rasterNode n;
            if (!r.step(a, rasterArea::dir(a, b), 1, n))
                break;
            a = n;
            out.insert({a.col, a.row});
        }
    }
    return out;
}

inline double segDist(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d ab = b - a;
    // Share of ab at which p projects; clamping it to 0..1 measures points beyond an end to that
    // end. For a (0,0), b (10,0), p (13,4), t = 1.3 becomes 1 and the distance is 5. A zero-length
    // segment takes t = 0, the distance to a.
    double t = ab.lengthSqrd() > 0 ? (p - a).dotProduct(ab) / ab.lengthSqrd() : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return p.distanceTo(a + ab * t);
}

// Distance from p to the nearest edge of the contour or a hole.
inline double edgeDistance(const qenFlaecheMitPunkten& area, const AcGePoint3d& p)
{
    double best = 1e300;
    auto ringDist = [&](const AcGePoint3dArray& r) {
        // The modulo adds the closing edge from the last point back to the first.
        for (int i = 0; i < r.length(); ++i)
            best = std::fmin(best, segDist(p, r[i], r[(i + 1) % r.length()]));
    };
    ringDist(area.getKonturPoints());
    for (const qenFlaecheMitPunkten* h : area.getLoecher())
        ringDist(h->getKonturPoints());
    return best;
}

inline bool inRing(const AcGePoint3dArray& r, const AcGePoint3d& p)
{
    bool in = false;
    for (int i = 0, j = r.length() - 1; i < r.length(); j = i++) {
        // Even-odd count of the edges crossed to the right of p. The first test is false for
        // horizontal edges, so the division never meets a zero height.
        if ((r[i].y > p.y) != (r[j].y > p.y) && p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
            in = !in;
    }
    return in;
}

inline void writeSvg(const std::string& name, const qenFlaecheMitPunkten& area, const AcGePoint3dArray& route)
{
    std::ofstream out(qentest::artefactDir() / (name + ".svg"));
    AcDbExtents ext;
    area.getGeomExtents(ext);
    // The 200 is a margin of 100 on each side. SVG's y axis points down, so y is negated for the
    // points and the view box starts at the negated top edge.
    const double w = ext.maxPoint().x - ext.minPoint().x + 200, h = ext.maxPoint().y - ext.minPoint().y + 200;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << ext.minPoint().x - 100 << ' '
        << -(ext.maxPoint().y + 100) << ' ' << w << ' ' << h << "\">\n";
    auto poly = [&](const AcGePoint3dArray& r, const char* style, bool closed) {
        out << "<" << (closed ? "polygon" : "polyline") << " style=\"" << style << "\" points=\"";
        for (int i = 0; i < r.length(); ++i)
            out << r[i].x << ',' << -r[i].y << ' ';
        out << "\"/>\n";
    };
    poly(area.getKonturPoints(), "fill:#eee;stroke:black;stroke-width:4", true);
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        poly(hole->getKonturPoints(), "fill:white;stroke:black;stroke-width:4", true);
    poly(route, "fill:none;stroke:red;stroke-width:6", false);
    out << "</svg>\n";
}

}  // namespace rastertest
