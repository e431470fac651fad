#include "corvex/hiddenline/qenHLRFaceTests.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <cmath>

namespace {

constexpr double kDegenerate = 1e-10;
constexpr double kEdgeTol = 1e-5;
constexpr double kOnPlane = 1e-4;

AcGePoint2d flat(const qenHLRPoint3f& p) { return {p.x, p.y}; }

double cross(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

double determinant(const qenHLRCollFace& face)
{
    const AcGeVector2d b = flat(face.b) - flat(face.a);
    const AcGeVector2d c = flat(face.c) - flat(face.a);
    return cross(b, c);
}

// The point where segment s e meets segment u w (2D, both closed, 1e-5 slack); none when they
// are parallel.
bool meets(const AcGePoint2d& s, const AcGePoint2d& e, const AcGePoint2d& u, const AcGePoint2d& w, AcGePoint2d& at)
{
    const AcGeVector2d r = e - s;
    const AcGeVector2d d = w - u;
    const double lr = r.length();
    const double ld = d.length();
    if (lr <= 0.0 || ld <= 0.0)
        return false;
    const double det = cross(r, d);
    if (std::fabs(det) / (lr * ld) < kEdgeTol)
        return false;
    const AcGeVector2d su = u - s;
    const double t = cross(su, d) / det;
    const double v = cross(su, r) / det;
    if (t < -kEdgeTol / lr || t > 1.0 + kEdgeTol / lr || v < -kEdgeTol / ld || v > 1.0 + kEdgeTol / ld)
        return false;
    at = s + r * t;
    return true;
}

bool isVertex(int c) { return c >= 5 && c <= 7; }

// The vertex class lies on the edge class (A on AB and AC, B on AB and BC, C on BC and AC).
bool vertexOnEdge(int vertex, int edge)
{
    switch (vertex) {
    case 5:
        return edge == 2 || edge == 4;
    case 6:
        return edge == 2 || edge == 3;
    case 7:
        return edge == 3 || edge == 4;
    default:
        return false;
    }
}

}  // namespace

int qenHLRClassifyPoint(const qenHLRCollFace& face, const AcGePoint2d& point)
{
    const double bx = double(face.b.x) - face.a.x, by = double(face.b.y) - face.a.y;
    const double cx = double(face.c.x) - face.a.x, cy = double(face.c.y) - face.a.y;
    const double px = point.x - face.a.x, py = point.y - face.a.y;
    const double det = bx * cy - by * cx;
    if (std::fabs(det) < kDegenerate)
        return 8;
    // p = u (B - A) + v (C - A), eliminated on the x row unless B - A has no x extent.
    const double v = (bx * py - by * px) / det;
    const double u = std::fabs(bx) >= kDegenerate ? (px - v * cx) / bx : (py - v * cy) / by;
    if (u < -1e-8 || v < -1e-8 || u + v > 1.00000002)
        return 8;
    const bool u0 = u < 0.001;
    const bool v0 = v < 0.001;
    const bool one = u + v > 0.998;
    if (u0 && v0)
        return 5;
    if (v0)
        return one ? 6 : 2;
    if (u0)
        return one ? 7 : 4;
    return one ? 3 : 1;
}

bool qenHLRIsBehind(double e, double f)
{
    constexpr double kEps = 1e-4;
    return (std::fabs(e) < kEps && f > kEps) || (std::fabs(f) < kEps && e > kEps) || (e > kEps && f > kEps);
}

bool qenHLRCoveredPartOf(const qenHLRCollFace& face, const qenHLRCollLine& line, qenHLRCoveredPart& part)
{
    if (std::fabs(determinant(face)) < kDegenerate)
        return false;
    AcGeVector3d normal(face.normal[0], face.normal[1], face.normal[2]);
    if (normal.isZeroLength())
        return false;
    normal.normalize();
    const AcGePoint3d origin = face.a.toPoint();
    const auto distance = [&](const AcGePoint3d& x) { return (x - origin).dotProduct(normal); };

    const AcGePoint2d s = flat(line.start);
    const AcGePoint2d e = flat(line.end);
    const int f = qenHLRClassifyPoint(face, s);
    const int g = qenHLRClassifyPoint(face, e);
    // Where an end touches the face's boundary in space; an end off the face's plane that only
    // projects onto a vertex or edge touches nothing.
    const auto touching = [&](int c, const qenHLRPoint3f& end) {
        return c == 1 || c == 8 || std::fabs(distance(end.toPoint())) < kOnPlane ? c : 8;
    };
    const int tf = touching(f, line.start);
    const int tg = touching(g, line.end);
    // Along one closed edge of the triangle.
    if ((tf == tg && tf >= 2 && tf <= 4) || (isVertex(tf) && isVertex(tg)) || vertexOnEdge(tf, tg) || vertexOnEdge(tg, tf))
        return false;

    const AcGePoint2d a = flat(face.a), b = flat(face.b), c = flat(face.c);
    AcGePoint2d crossings[5];
    int count = 0;
    const auto add = [&](const AcGePoint2d& at) {
        for (int i = 0; i < count; ++i)
            if (crossings[i].distanceTo(at) < kEdgeTol)
                return;
        crossings[count++] = at;
    };
    AcGePoint2d at;
    const bool onAB = meets(s, e, a, b, at);
    if (onAB)
        add(at);
    const bool onBC = meets(s, e, b, c, at);
    if (onBC)
        add(at);
    const bool onCA = meets(s, e, c, a, at);
    if (onCA)
        add(at);
    // An end on the boundary bounds the part itself (a line along an edge meets no edge there).
    if (f >= 2 && f <= 7)
        add(s);
    if (g >= 2 && g <= 7)
        add(e);
    // From a vertex across the face, on or over it (a line that runs behind it stays covered).
    const bool over = distance(line.end.toPoint()) < kOnPlane;
    if (over && (((tf == 5 || tf == 6) && onAB) || ((tf == 6 || tf == 7) && onBC) || ((tf == 5 || tf == 7) && onCA)))
        return false;

    const auto nearest = [&](bool wantNearest) {
        int best = 0;
        for (int i = 1; i < count; ++i) {
            const double di = crossings[i].distanceTo(s);
            const double db = crossings[best].distanceTo(s);
            if (wantNearest ? di < db : di > db)
                best = i;
        }
        return crossings[best];
    };
    if (f == 1 && g == 1) {
        part.p = s;
        part.q = e;
    } else if (f == 1) {
        if (count < 1)
            return false;
        part.p = s;
        part.q = nearest(false);
    } else if (g == 1) {
        if (count < 1)
            return false;
        part.p = nearest(true);
        part.q = e;
    } else {
        if (count < 2)
            return false;
        part.p = nearest(true);
        part.q = nearest(false);
    }

    // The ends lifted onto the line in 3D, measured from the face's plane along its normal.
    const double length2d = s.distanceTo(e);
    if (length2d <= 0.0)
        return false;
    const AcGePoint3d from = line.start.toPoint();
    const AcGeVector3d along = line.end.toPoint() - from;
    const auto depth = [&](const AcGePoint2d& x) { return distance(from + along * (x.distanceTo(s) / length2d)); };
    part.e = depth(part.p);
    part.f = depth(part.q);
    return true;
}

int qenHLRIntersect2d(const qenHLRCollLine& l, const qenHLRCollLine& m, double (&t)[2])
{
    if (!l.box.overlaps2d(m.box))
        return 0;
    const AcGePoint2d p0 = flat(l.start), p1 = flat(l.end);
    const AcGePoint2d q0 = flat(m.start), q1 = flat(m.end);
    const AcGeVector2d r = p1 - p0;
    const AcGeVector2d d = q1 - q0;
    const AcGeVector2d pq = q0 - p0;
    const double det = cross(r, d);
    if (std::fabs(det) >= kDegenerate) {
        const double tl = cross(pq, d) / det;
        const double tm = cross(pq, r) / det;
        if (tl < 0.0 || tl > 1.0 || tm < 0.0 || tm > 1.0)
            return 0;
        t[0] = tl;
        return 1;
    }
    if (std::fabs(cross(pq, r)) >= kDegenerate)
        return 0;
    const double length = r.length();
    if (length <= 0.0)
        return 0;
    int count = 0;
    for (const qenHLRPoint3f& end : {m.start, m.end}) {
        if (!l.box.contains2d(end) || end.isEqual2d(l.start) || end.isEqual2d(l.end))
            continue;
        t[count++] = p0.distanceTo(flat(end)) / length;
    }
    return count;
}
