/*
 * Computes outlines, offsets and frames from the position, axes and section size of up to four
 * connections. The point methods halve and scale the section size and lay it out along the
 * connection's own axes, widening a zero width so that the outline does not collapse in X.
 * getAnschlussPoints also asks projectionShifts how far points must travel to reach the round duct
 * given to setOnRadius, and expandAnschlussPoints can move such an outline outward afterwards.
 * Radii and cached sizes are stored with the unit factor in force at that moment, so the factor
 * has to be set first.
 */
#include "corvex/framework/CAnschlussGeo.h"

#include "corvex/framework/QenAnschluss.h"
#include "halvik/Face3d.h"

#include <acad/AcGeCone.h>
#include <acad/AcGeInterval.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The duct surface of the on-radius projection: a cone of half angle 1e-5 degrees.
constexpr double kConeCos = 0.9999999999999848;
// 1e-5 degrees times pi / 180 gives this sine, and the cosine above belongs to the same angle, so
// both must change together. Over a length of 1000 the radius changes by only about 0.00017, so
// the cone serves as a cylinder.
constexpr double kConeSin = 1.745329251994321e-7;

}  // namespace

CAnschlussGeo::CAnschlussGeo(QenAnschluss* a0, QenAnschluss* a1, QenAnschluss* a2, QenAnschluss* a3)
    : m_tol(QenAnschluss::getTol())
{
    setAnschluesse(a0, a1, a2, a3);
}

// On-radius and quarter radius values have to be set after this call, since it resets them for all
// four places. A place given null keeps its former position in m_pos.
void CAnschlussGeo::setAnschluesse(QenAnschluss* a0, QenAnschluss* a1, QenAnschluss* a2, QenAnschluss* a3)
{
    QenAnschluss* const given[4] = {a0, a1, a2, a3};
    for (int k = 0; k < 4; ++k) {
        m_ans[k] = given[k];
        if (given[k] != nullptr)
            m_pos[k] = given[k]->getPosition();
        m_onRadius[k] = 0.0;
        m_viertelRadius[k] = 0.0;
        m_onRadiusNegativ[k] = false;
    }
    m_cacheValid = false;
}

// With places 0 and 2 filled and place 1 null, only place 0 is cached. The sizes are copies: after
// a connection has been resized, this or setAnschluesse must run again before xyOffset is used.
void CAnschlussGeo::setupAnschlussData()
{
    for (int k = 0; k < 4 && m_ans[k] != nullptr; ++k) {
        m_typ[k] = m_ans[k]->getVerbindungsTyp();
        m_pos[k] = m_ans[k]->getPosition();
        double w = 0.0, h = 0.0;
        sectionSize(k, w, h);
        m_breite[k] = w * m_unit;
        m_hoehe[k] = h * m_unit;
    }
    m_cacheValid = true;
}

// The sign is kept apart from the size: -150 with unit factor 1 is stored as 150 and a set flag,
// which getAnschlussPoints turns into the direction of the shift. The radii take effect only once
// the other overload has supplied a reference.
void CAnschlussGeo::setOnRadius(double r0, double r1, double r2, double r3)
{
    const double r[4] = {r0, r1, r2, r3};
    for (int k = 0; k < 4; ++k) {
        m_onRadiusNegativ[k] = r[k] < 0.0;
        m_onRadius[k] = std::fabs(r[k]) * m_unit;
    }
}

// Sets the radius of connection 0 only, while the references are shared: projectionShifts takes
// reference1 for whichever connection it is asked about.
void CAnschlussGeo::setOnRadius(double r, QenAnschluss* reference1, QenAnschluss* reference2)
{
    m_onRadiusRef[0] = reference1;
    m_onRadiusRef[1] = reference2;
    m_onRadiusNegativ[0] = r < 0.0;
    m_onRadius[0] = std::fabs(r) * m_unit;
}

void CAnschlussGeo::setViertelRadius(double r0, double r1, double r2, double r3)
{
    const double r[4] = {r0, r1, r2, r3};
    for (int k = 0; k < 4; ++k)
        m_viertelRadius[k] = std::fabs(r[k]) * m_unit;
}

// For a = 5 and b = 3 the result is 5 - sqrt(25 - 9) = 1. The test in front keeps the root's
// argument from going negative.
double CAnschlussGeo::getOnRadiusDiff(double a, double b)
{
    if (std::fabs(b) >= a)
        return a;
    return a - std::sqrt(a * a - b * b);
}

// Normals at a right angle give pi / 2 and normals pointing the same way give pi, so a straight
// run counts as no bend.
double CAnschlussGeo::getWinkel(int i, int j) const
{
    return kPi - m_ans[i]->getNormal().angleTo(m_ans[j]->getNormal());
}

double CAnschlussGeo::distance(int i, int j, int k) const
{
    AcGePoint3d point;
    if (!intersect(i, j, k, point))
        return -1.0;
    return m_ans[k]->getPosition().distanceTo(point);
}

// Both axes are unbounded lines, so the point may lie behind a connection as well as in front of
// it. Parallel or skew axes answer false.
bool CAnschlussGeo::intersect(int i, int j, AcGePoint3d& point) const
{
    const AcGeLine3d a(m_ans[i]->getPosition(), m_ans[i]->getNormal());
    const AcGeLine3d b(m_ans[j]->getPosition(), m_ans[j]->getNormal());
    return a.intersectWith(b, point, m_tol);
}

bool CAnschlussGeo::intersect(int i, int j, int k, AcGePoint3d& point) const
{
    const AcGeVector3d through = m_ans[j]->getPosition() - m_ans[i]->getPosition();
    // Two connections at the same place define no line, so there is no direction to build one
    // from.
    if (through.isZeroLength(m_tol))
        return false;
    const AcGeLine3d a(m_ans[i]->getPosition(), through);
    const AcGeLine3d b(m_ans[k]->getPosition(), m_ans[k]->getNormal());
    return a.intersectWith(b, point, m_tol);
}

void CAnschlussGeo::sectionSize(int i, double& width, double& height) const
{
    const QenAnschluss& a = *m_ans[i];
    if (a.istRund()) {
        width = height = a.getDurchmesser();
    } else {
        width = a.getBreite();
        height = a.getHoehe();
    }
}

// The corners run (-X,-Y), (+X,-Y), (+X,+Y), (-X,+Y): a 400 x 200 section with unit factor 1 gives
// (-200,-100), (200,-100), (200,100), (-200,100). getVersatzSigned picks corners by index, so this
// order must stay.
bool CAnschlussGeo::getRectPoints(int i, AcGePoint3dArray& points) const
{
    points.setLogicalLength(0);
    double w = 0.0, h = 0.0;
    sectionSize(i, w, h);
    double b = w / 2.0 * m_unit;
    const double c = h / 2.0 * m_unit;
    // A zero width becomes one unit to each side, while a zero height stays zero.
    if (b == 0.0)
        b = m_unit;
    const QenAnschluss& a = *m_ans[i];
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d& x = a.getXVec();
    const AcGeVector3d& y = a.getYVec();
    points.append(p - x * b - y * c);
    points.append(p + x * b - y * c);
    points.append(p + x * b + y * c);
    points.append(p - x * b + y * c);
    return true;
}

bool CAnschlussGeo::getOvalPoints(int i, AcGePoint3dArray& points) const
{
    points.setLogicalLength(0);
    double width = 0.0, height = 0.0;
    sectionSize(i, width, height);
    double w = width / 2.0 * m_unit;
    const double h = height / 2.0 * m_unit;
    if (w == 0.0)
        w = m_unit;
    // These locate the four points where straight sides meet arcs. A tall 200 x 600 section has w
    // = 100 and h = 300, so m = 100 and k = 200; a wide 600 x 200 one takes the branch below and
    // gets m = 200 and k = 100.
    double m = w, k = h - w;
    if (h < w) {
        m = w - h;
        k = h;
    }
    const QenAnschluss& a = *m_ans[i];
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d& x = a.getXVec();
    const AcGeVector3d& y = a.getYVec();
    points.append(p - x * w);
    points.append(p + x * w);
    points.append(p - x * m - y * k);
    points.append(p + x * m - y * k);
    points.append(p + x * m + y * k);
    points.append(p - x * m + y * k);
    return true;
}

// The order is Xa side, +Y, Xb side, -Y, so flip exchanges the first and third points and leaves
// the other two.
bool CAnschlussGeo::getGripPoints(int i, AcGePoint3dArray& points, bool flip) const
{
    points.setLogicalLength(0);
    double width = 0.0, height = 0.0;
    sectionSize(i, width, height);
    const double b = height / 2.0 * m_unit;
    double c = width / 2.0 * m_unit;
    if (c == 0.0)
        c = m_unit;
    const QenAnschluss& a = *m_ans[i];
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d xa = flip ? a.getXVec() : -a.getXVec();
    const AcGeVector3d y = a.getYVec();
    points.append(p + xa * c);
    points.append(p + y * b);
    points.append(p - xa * c);
    points.append(p - y * b);
    return true;
}

// Fills three columns from the Xa side to the Xb side, each from +Y down to -Y, with the position
// itself as fifth point. A 400 x 200 section with Pn 0, unit factor 1 and offset 10 has its first
// point at (-210,110) without flip.
bool CAnschlussGeo::getAlignmentPoints(int i, AcGePoint3dArray& points, double offset, bool flip) const
{
    points.setLogicalLength(0);
    double width = 0.0, height = 0.0;
    sectionSize(i, width, height);
    const QenAnschluss& a = *m_ans[i];
    // Only the whole part of Pn counts; it is added to each half size before scaling.
    const double pn = static_cast<double>(static_cast<int>(a.getPn()));
    double v = (height / 2.0 + pn) * m_unit;
    double h = (width / 2.0 + pn) * m_unit;
    if (h == 0.0)
        h = m_unit;
    // Added after the scaling, so the caller gives the offset in scaled units.
    v += offset;
    h += offset;
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d xa = flip ? a.getXVec() : -a.getXVec();
    const AcGeVector3d xb = -xa;
    const AcGeVector3d y = a.getYVec();
    points.append(p + xa * h + y * v);
    points.append(p + xa * h);
    points.append(p + xa * h - y * v);
    points.append(p + y * v);
    points.append(p);
    points.append(p - y * v);
    points.append(p + xb * h + y * v);
    points.append(p + xb * h);
    points.append(p + xb * h - y * v);
    return true;
}

// Builds the duct about the reference's position with its axis along X of connection i, then sends
// a ray from each of count samples on a circle of radius c. Moving a sample along X hardly changes
// its distance to such a duct, which is why a wide oval can use the samples of one circle for both
// of its ends. Answers false when radius or reference is missing or the cone cannot be built.
bool CAnschlussGeo::projectionShifts(int i, double c, double step, int count, const AcGeVector3d& d,
                                     double* shifts) const
{
    std::fill(shifts, shifts + count, 0.0);
    const double r = m_onRadius[i];
    const QenAnschluss* reference = m_onRadiusRef[0];
    if (!(r > 0.0) || reference == nullptr)
        return false;
    const QenAnschluss& a = *m_ans[i];
    const AcGeVector3d n = a.getNormal();
    const AcGeVector3d xb = a.getXVec();
    AcGePoint3d axisPoint = reference->getPosition();
    // For an oval reference the axis goes to the centre of its rounded end: breadth 600 and r =
    // 100 move it 200 against the normal.
    if (reference->istOval())
        axisPoint = axisPoint - n * (reference->getBreite() * m_unit / 2.0 - r);
    AcGeCone cone;
    if (cone.set(kConeCos, kConeSin, axisPoint, r, xb, xb.perpVector(), AcGeInterval(-2.0 * c, 2.0 * c), 0.0,
                 2.0 * kPi) != AcGe::kOk)
        return false;
    const AcGePoint3d& p = a.getPosition();
    // Starts at -Y like the circle in getAnschlussPoints and turns by the same step, so that
    // sample k belongs to point k of that circle.
    AcGePoint3d sample = p - a.getYVec() * c;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(step, n, p);
    for (int k = 0; k < count; ++k) {
        const AcGeLineSeg3d ray(sample, sample + d * (2.0 * r));
        int hits = 0;
        AcGePoint3d h1, h2;
        // A miss, including a surface farther away than 2 * r, leaves the shift at 0 and the point
        // in the section plane. A hit adds one unit, which carries the point just past the
        // surface.
        if (cone.intersectWith(ray, hits, h1, h2) && hits > 0)
            shifts[k] = sample.distanceTo(h1) + m_unit;
        sample = turn * sample;
    }
    return true;
}

// Rectangles give four corners and use neither count nor projection. Circles give count points,
// other ovals 4 * (count / 4 + 1), so a count of 16 makes 20 points. For round and oval sections a
// count of 0 or less leaves the array empty.
bool CAnschlussGeo::getAnschlussPoints(int i, AcGePoint3dArray& points, double offset, int count, bool flip) const
{
    points.setLogicalLength(0);
    const QenAnschluss& a = *m_ans[i];
    double b = 0.0, h = 0.0, c = 0.0;
    if (a.istRund()) {
        b = h = c = a.getDurchmesser() / 2.0 * m_unit + offset;
    } else {
        b = a.getBreite() / 2.0 * m_unit + offset;
        h = a.getHoehe() / 2.0 * m_unit + offset;
        c = m_viertelRadius[i];
        // Without a quarter radius the ends become half circles: 600 x 200 with offset 0 gives c =
        // 100.
        if (a.istOval() && c == 0.0)
            c = std::min(b, h);
    }
    if (b == 0.0)
        b = m_unit;
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d n = a.getNormal();
    const AcGeVector3d xa = flip ? a.getXVec() : -a.getXVec();
    const AcGeVector3d xb = -xa;
    const AcGeVector3d y = a.getYVec();
    if (a.istRechteckig()) {
        points.append(p + xa * b - y * h);
        points.append(p + xb * b - y * h);
        points.append(p + xb * b + y * h);
        points.append(p + xa * b + y * h);
        return true;
    }
    if (count <= 0 || (!a.istRund() && !a.istOval()))
        return true;
    // The turn changes its sign together with Xa and Xb, so a flipped outline is mirrored but
    // keeps the order of its parts.
    const double step = (flip ? -2.0 : 2.0) * kPi / count;
    const AcGeVector3d d = m_onRadiusNegativ[i] ? n : -n;
    // Reused from call to call: outlines are drawn for every part of every draw.
    thread_local std::vector<double> shifts;
    shifts.assign(static_cast<std::size_t>(count), 0.0);
    const bool project = projectionShifts(i, c, step, count, d, shifts.data());
    auto shifted = [&](const AcGePoint3d& q, int k) { return project ? q + d * shifts[k] : q; };
    // An oval with equal half sizes has no straight sides left and is built as a circle.
    if (a.istRund() || b == h) {
        AcGePoint3d q = p - y * c;
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(step, n, p);
        for (int k = 0; k < count; ++k) {
            points.append(shifted(q, k));
            q = turn * q;
        }
        return true;
    }
    // Steps per quarter arc. An arc closes its quarter only when count is a multiple of four: 16
    // gives 4 steps of 22.5 degrees, but 18 gives 4 steps of 20 degrees, 80 in all.
    const int m = count / 4;
    // Takes a thousandth off a radius that equals the smaller half size. Otherwise two
    // neighbouring arcs would share a centre, and the last point of one would fall on the first
    // point of the next. With h = 100 the radius becomes 99.9 and the centres lie 0.2 apart.
    if (h < b) {
        if (c == h)
            c *= 0.999;
    } else if (c == b) {
        c *= 0.999;
    }
    const double bb = b - c, hh = h - c;
    // The order of the arcs matters to expandAnschlussPoints: the first half of the points belongs
    // to the Xb side, and the second and third quarters belong to the +Y side.
    const AcGePoint3d centers[4] = {p + xb * bb - y * hh, p + xb * bb + y * hh, p + xa * bb + y * hh,
                                    p + xa * bb - y * hh};
    const AcGePoint3d starts[4] = {centers[0] - y * c, centers[1] + xb * c, centers[2] + y * c, centers[3] + xa * c};
    // Shift index of each arc's start (-1: never moved) and of its first rotated point.
    const int half = count / 2;
    // With count 16, arc 1 of a wide oval starts with shift 3, the one the last point of arc 0
    // used, and goes on with 4 to 7. The highest index in either table is 4 * m - 1, so no lookup
    // runs past count.
    const int wideStart[4] = {-1, m - 1, half - 1, 3 * m - 1};
    const int wideFirst[4] = {0, m, half, 3 * m};
    const int tallStart[4] = {-1, 0, m, half};
    const int tallFirst[4] = {3 * m, 0, m, half};
    const int* startIndex = h < b ? wideStart : tallStart;
    const int* firstIndex = h < b ? wideFirst : tallFirst;
    for (int arc = 0; arc < 4; ++arc) {
        AcGePoint3d q = starts[arc];
        points.append(startIndex[arc] < 0 ? q : shifted(q, startIndex[arc]));
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(step, n, centers[arc]);
        for (int k = 0; k < m; ++k) {
            q = turn * q;
            points.append(shifted(q, firstIndex[arc] + k));
        }
    }
    return true;
}

// count is the number of points in the outline, not the count given to getAnschlussPoints: an oval
// made with 16 has 20 points, and the split into arcs is derived from that. flip must be the one
// the outline was made with. A negative first changes nothing, and a range reaching past the array
// is cut at its end.
bool CAnschlussGeo::expandAnschlussPoints(int i, double distance, AcGePoint3dArray& points, int first, int count,
                                          bool flip) const
{
    const QenAnschluss& a = *m_ans[i];
    const AcGePoint3d& p = a.getPosition();
    const AcGeVector3d xa = flip ? a.getXVec() : -a.getXVec();
    const AcGeVector3d xb = -xa;
    const AcGeVector3d y = a.getYVec();
    const int last = std::min(first + count, points.length());
    if (first < 0)
        return true;
    // Four points are taken as a rectangle whatever the section is. Each corner moves along both
    // axes, so every side moves out by the full distance: with 10, (-200,-100) becomes
    // (-210,-110).
    if (count == 4) {
        const AcGeVector3d moves[4] = {xa * distance - y * distance, xb * distance - y * distance,
                                       xb * distance + y * distance, xa * distance + y * distance};
        for (int k = 0; k < 4 && first + k < last; ++k)
            points[first + k] += moves[k];
        return true;
    }
    auto away = [&](int index, const AcGePoint3d& center) {
        const AcGeVector3d dir = (points[index] - center).normal();
        points[index] += dir * distance;
    };
    if (a.istOval()) {
        const double width = a.getBreite() * m_unit, height = a.getHoehe() * m_unit;
        if (width > height) {
            // 600 x 200 with unit factor 1 gives l = 400, so the arc centres lie 200 to either
            // side of the position. Moving each point away from its own centre keeps the straight
            // sides parallel.
            const double l = (a.getBreite() - a.getHoehe()) * m_unit;
            for (int k = first; k < last; ++k)
                away(k, k - first < count / 2 ? p + xb * (l / 2.0) : p + xa * (l / 2.0));
        } else {
            const double l = (a.getHoehe() - a.getBreite()) * m_unit;
            const int q = count / 4;
            for (int k = first; k < last; ++k) {
                // Of 20 points, 5 to 14 belong to the +Y centre and the others to the -Y centre.
                const int at = k - first;
                away(k, at >= q && at < 3 * q ? p + y * (l / 2.0) : p - y * (l / 2.0));
            }
        }
        return true;
    }
    if (a.istRund())
        for (int k = first; k < last; ++k)
            away(k, p);
    return true;
}

// dx and dy are unscaled; only the result is scaled. Widths 400 and 600 with dx = 0 give +100
// along X, heights 200 and 300 with dy = 0 give -50 along Y. A part within 1e-10 of zero is
// dropped, so rounding noise does not turn into a tiny offset.
AcGeVector3d CAnschlussGeo::getOffsetVec(int i, int j, double dx, double dy) const
{
    double wi = 0.0, hi = 0.0, wj = 0.0, hj = 0.0;
    sectionSize(i, wi, hi);
    sectionSize(j, wj, hj);
    const QenAnschluss& a = *m_ans[i];
    AcGeVector3d result;
    if (std::fabs(dx - (wj - wi) / 2.0) > 1e-10)
        result += a.getXVec() * ((wj - wi) / 2.0 - dx);
    if (std::fabs(dy - (hj - hi) / 2.0) > 1e-10)
        result += a.getYVec() * ((hi - hj) / 2.0 + dy);
    return result * m_unit;
}

// Gives the move of section j, in the axes of i, that brings the edges named by bezug together.
// From 400 x 200 to 600 x 300, eObenLinks gives +100 X and -50 Y: the left edge lands at -300 +
// 100 = -200 and the top at 150 - 50 = 100, as on i. Any kind without a case gives the zero
// vector.
AcGeVector3d CAnschlussGeo::xyOffset(int i, int j, enBezugType bezug)
{
    if (!m_cacheValid)
        setupAnschlussData();
    const double dw = m_breite[j] / 2.0 - m_breite[i] / 2.0;
    const double dh = m_hoehe[j] / 2.0 - m_hoehe[i] / 2.0;
    const AcGeVector3d x = m_ans[i]->getXVec();
    const AcGeVector3d y = m_ans[i]->getYVec();
    switch (bezug) {
    case eObenLinks: return x * dw - y * dh;
    case eMitteLinks: return x * dw;
    case eUntenLinks: return x * dw + y * dh;
    case eObenMitte: return -y * dh;
    case eUntenMitte: return y * dh;
    case eObenRechts: return -x * dw - y * dh;
    case eMitteRechts: return -x * dw;
    case eUntenRechts: return -x * dw + y * dh;
    default: return AcGeVector3d();
    }
}

// Without the signs, an outline of j that sticks out looks the same as one that lies inside;
// getVersatzSigned tells them apart.
bool CAnschlussGeo::getVersatz(int i, int j, double& o1, double& o2, double& o3, double& o4)
{
    const bool onAxis = getVersatzSigned(i, j, o1, o2, o3, o4);
    o1 = std::fabs(o1);
    o2 = std::fabs(o2);
    o3 = std::fabs(o3);
    o4 = std::fabs(o4);
    return onAxis;
}

bool CAnschlussGeo::getVersatzSigned(int i, int j, double& o1, double& o2, double& o3, double& o4)
{
    if (!m_cacheValid)
        setupAnschlussData();
    const AcGePoint3d& start = m_ans[i]->getPosition();
    const AcGeVector3d back = -m_ans[i]->getNormal();
    const AcGeVector3d toJ = m_ans[j]->getPosition() - start;
    // e measures how far j misses the axis behind i: 500 behind and 3 aside gives 3. With j in
    // front, the whole distance counts, so the answer is false unless the positions coincide.
    const double along = back.isZeroLength() ? 0.0 : toJ.dotProduct(back.normal());
    const double e = along <= 0.0 ? toJ.length() : (toJ - back.normal() * along).length();
    // Reused from call to call: reducers ask for them on every draw.
    thread_local AcGePoint3dArray a(4, 4), b(4, 4);
    getRectPoints(i, a);
    getRectPoints(j, b);
    const AcGeVector3d x = m_ans[i]->getXVec();
    const AcGeVector3d y = m_ans[i]->getYVec();
    // Pairing corner 1 with 0 and 0 with 1 relies on the X axes of the two connections running
    // opposite ways and their Y axes the same way. Then 400 x 200 for i and a centred 300 x 150
    // for j give 50, 50, 25 and 25.
    o1 = (b[1] - a[0]).dotProduct(x);
    o2 = -(b[0] - a[1]).dotProduct(x);
    o3 = -(b[3] - a[2]).dotProduct(y);
    o4 = (b[0] - a[1]).dotProduct(y);
    return e <= 1e-5;
}

// Only the corners are tested, so a round section counts by its enclosing square and can be
// refused although its circle would fit.
bool CAnschlussGeo::fits(int i, const Face3d& face) const
{
    AcGePoint3dArray points;
    getRectPoints(i, points);
    for (const AcGePoint3d& p : points)
        if (!face.isIn(p, AcGeContext::gTol))
            return false;
    return true;
}

// n stands at a right angle to both inputs, so they must not be parallel. a is handed back as it
// came, without being brought to unit length.
void CAnschlussGeo::getAlignmentCoords(const AcGeVector3d& a, const AcGeVector3d& b, AcGeVector3d& n, AcGeVector3d& x)
{
    n = a.crossProduct(b).normal();
    x = a;
}

// Yields two frames that share v and have opposite first axes. For v along Z and a - b along X, Z
// x X makes o1 = Y and o3 = -Y.
void CAnschlussGeo::getAlignmentCoords(const AcGeVector3d& v, const AcGePoint3d& a, const AcGePoint3d& b,
                                       AcGeVector3d& o1, AcGeVector3d& o2, AcGeVector3d& o3, AcGeVector3d& o4)
{
    const AcGeVector3d w = (a - b).normal();
    const AcGeVector3d n = v.crossProduct(w).normal();
    o1 = n;
    o2 = v;
    o3 = -n;
    o4 = v;
}

// Treats a, b, c as a path with a bend at b: the first frame stays as the two-point form gives it,
// and the second is turned by the angle between a-b and b-c. A right-angled bend turns it by 90
// degrees.
void CAnschlussGeo::getAlignmentCoords(const AcGeVector3d& v, const AcGePoint3d& a, const AcGePoint3d& b,
                                       const AcGePoint3d& c, AcGeVector3d& o1, AcGeVector3d& o2, AcGeVector3d& o3,
                                       AcGeVector3d& o4)
{
    getAlignmentCoords(v, a, b, o1, o2, o3, o4);
    AcGePlane plane;
    // Without a plane through the three points, as when they lie on one line, there is no axis to
    // turn about and the two-point result stands.
    if (plane.set(a, b, c) != AcGe::kOk)
        return;
    const AcGeVector3d axis = -plane.normal();
    const double angle = (b - a).angleTo(c - b);
    o3.rotateBy(angle, axis);
    o4.rotateBy(angle, axis);
}
