/*
 * Draws pipes, bends, cones, branches and spline pipes as lines, circles and arcs, straight into
 * the context's geometry. The straight bodies take a side vector from the axis and the view and
 * lay two outline lines along it; the cones first turn it until the surface normal is square to
 * the view. Side vectors are kept in statics local to each function, and the point buffers are
 * shared by several functions, so calls must not overlap.
 */
#include "corvex/display/qenDrawWire.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeCylinder.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qenDrawSupport;

namespace {

std::vector<AcGePoint3d>& wirePoints()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

// The second buffer exists because bendSides fills the left and the right outline in one call.
std::vector<AcGePoint3d>& wirePointsB()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

void line(AcGiGeometry& geometry, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGePoint3d points[2] = {a, b};
    geometry.polyline(2, points, nullptr, -1);
}

// The cone's surface normal at direction u about the axis: the part of u perpendicular to the
// generator from p1 + r1 u to p2 + r2 u.
AcGeVector3d coneNormal(const AcGeVector3d& u, const AcGePoint3d& p1, const AcGePoint3d& p2, double r1, double r2)
{
    // The double cross product equals u (g.g) - g (g.u), so the result keeps pointing outward.
    // Equal radii leave u itself; r1 100, r2 50 and a length of 50 tip the normal 45 degrees
    // towards p2.
    const AcGeVector3d g = (p2 + u * r2) - (p1 + u * r1);
    return g.crossProduct(u.crossProduct(g)).normal();
}

// Bisection of a rotation angle between 0 and upper for value(angle) = 0: a negative value makes
// the middle the new upper bound, a positive one the new lower bound; at most 11 trials or until
// the value is within 0.01 of 0. Answers the last tried angle.
template <class Value>
double bisectAngle(double upper, Value value)
{
    // upper may be negative, as the cones pass a signed quarter turn; halving works the same way.
    // For 0.6 - 0.8 sin(a) and upper 90 degrees the trials 45, 67.5, 56.25, 50.6 and 47.8 give
    // 0.03, -0.14, -0.07, -0.02 and 0.007, and the fifth ends the search. After 11 trials a
    // quarter turn is narrowed to under 0.05 degrees.
    double lower = 0.0, mid = 0.0;
    for (int trial = 0; trial < 11; ++trial) {
        mid = 0.5 * (lower + upper);
        const double v = value(mid);
        if (std::fabs(v) <= 0.01)
            break;
        if (v < 0.0)
            upper = mid;
        else
            lower = mid;
    }
    return mid;
}

// The view sign and side vector of a cone's axis, kept between calls.
struct KeptConeSide {
    KeptSide side;
    // Recomputed only when the kept side reports a changed axis or view. Each cone function has
    // its own instance, as the two choose the sign differently when the view is square to the
    // axis.
    double sign = 1.0;
};

}  // namespace

// Bit 1 of parts draws the circle at the start, bit 2 the one at the end, bit 4 the rings between.
// direction has to be a unit vector, since it is scaled by length to reach the end.
void drawWireRohr(const AcGiCommonDraw* draw, int parts, const AcGeVector3d& viewDir, const AcGeVector3d& direction,
                  const AcGePoint3d& start, const double& radius, const double& length, const double& radiusFactor,
                  const double& ringSpacing)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    static KeptSide kept;
    const AcGeVector3d side = kept.side(direction, viewDir);
    const double r = radius * radiusFactor;
    const AcGeVector3d along = direction * length;
    if ((parts & 1) != 0)
        geometry.circle(start, r, direction);
    if ((parts & 2) != 0)
        geometry.circle(start + along, r, direction);
    // Tested after the circles, so a pipe without length still shows them.
    if (along.length() <= kLengthTol)
        return;
    // Looking along the axis leaves no usable side vector; the circles alone are the picture then.
    if (isUnit(side)) {
        line(geometry, start + side * r, start + along + side * r);
        line(geometry, start - side * r, start + along - side * r);
    }
    if ((parts & 4) != 0) {
        const int c = spacingCount(length, ringSpacing);
        // The loop leaves out both ends, which belong to bits 1 and 2: length 1000 in 4 parts puts
        // rings at 250, 500 and 750.
        for (int i = 1; i < c; ++i)
            geometry.circle(start + direction * (i * length / c), r, direction);
    }
}

void drawWireBogen(const AcGiCommonDraw* draw, int, const AcGeVector3d& viewDir, const AcGePoint3d& start,
                   const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis, const double& radius,
                   const double& bendAngle, const AcGePoint3d& centre, const double& radiusFactor, const double&)
{
    const double bendRadius = centre.distanceTo(start);
    if (draw == nullptr || draw->rawGeometry() == nullptr || bendAxis.isZeroLength() ||
        std::fabs(bendAngle) * bendRadius <= kLengthTol)
        return;
    // The deviation for curves is asked for here, as the result is two polylines and no facets.
    const int k = bendSegmentCount(bendAngle, bendRadius, draw->deviation(kAcGiMaxDevForCurve, start));
    std::vector<AcGePoint3d>& left = wirePoints();
    std::vector<AcGePoint3d>& right = wirePointsB();
    bendSides(start, startTangent, bendAxis, centre, bendAngle / k, k, viewDir, radius * radiusFactor, left, right);
    draw->rawGeometry()->polyline(static_cast<std::uint32_t>(left.size()), left.data(), nullptr, 2);
    draw->rawGeometry()->polyline(static_cast<std::uint32_t>(right.size()), right.data(), nullptr, 2);
}

void drawWireRedu(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                  const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1, const double& r2,
                  const double& radiusFactor, bool circleAtP1, bool circleAtP2)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    static KeptConeSide kept;
    if (kept.side.changed(axis, viewDir)) {
        const double av = axis.dotProduct(viewDir);
        // A view square to the axis within the tolerance counts as positive, so rounding noise in
        // the product cannot flip the sign.
        kept.sign = (av >= 0.0 || std::fabs(av) <= kLengthTol) ? 1.0 : -1.0;
    }
    const AcGeVector3d e = kept.side.side(axis, viewDir);
    const double sign = kept.sign;
    if (circleAtP1)
        geometry.circle(p1, r1 * radiusFactor, axis);
    if (circleAtP2)
        geometry.circle(p2, r2 * radiusFactor, axis);
    if (p1.isEqualTo(p2) || axis.isZeroLength() || !isUnit(e))
        return;
    // Zero where the surface normal is square to the view, which is where the outline runs. The
    // true radii go in, as radiusFactor only scales what is drawn.
    auto value = [&](const AcGeVector3d& u) { return coneNormal(u, p1, p2, r1, r2).dotProduct(viewDir) * sign; };
    // The outline direction from a start direction turned by up to a quarter turn; false when the
    // surface shows no outline there.
    auto outline = [&](const AcGeVector3d& u0, double quarter, AcGeVector3d& result) {
        AcGeVector3d u1 = u0;
        u1.rotateBy(quarter, axis);
        // Still positive after the quarter turn means no change of sign to search for, as when
        // looking steeply onto a cone's tip; only the circles remain then.
        if (value(u1) > 0.0)
            return false;
        result = u0;
        // A start value up to 0.01 keeps the start direction, so a pipe-like cone with equal radii
        // needs no search.
        if (value(u0) > 0.01) {
            const double angle = bisectAngle(quarter, [&](double a) {
                AcGeVector3d u = u0;
                return value(u.rotateBy(a, axis));
            });
            result.rotateBy(angle, axis);
        }
        return true;
    };
    AcGeVector3d first, second;
    // The second search starts opposite and turns the other way, mirroring the first. If either
    // side has no outline, neither line is drawn.
    if (!outline(e, sign * kPi / 2.0, first) || !outline(-e, -sign * kPi / 2.0, second))
        return;
    const double q = radiusFactor;
    line(geometry, p1 + first * (r1 * q), p2 + first * (r2 * q));
    line(geometry, p1 + second * (r1 * q), p2 + second * (r2 * q));
}

void drawWireReduKon(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGeVector3d& axis,
                     const AcGePoint3d& p1, const double& r1, const double& r2, const double& length,
                     const double& radiusFactor, bool circleAtP1, bool circleAtEnd)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    static KeptConeSide kept;
    if (kept.side.changed(axis, viewDir))
        kept.sign = axis.dotProduct(viewDir) > 0.0 ? 1.0 : -1.0;
    const AcGeVector3d e = kept.side.side(axis, viewDir);
    const double sign = kept.sign;
    const AcGePoint3d p2 = p1 + axis * length;
    if (circleAtP1)
        geometry.circle(p1, r1 * radiusFactor, axis);
    if (circleAtEnd)
        geometry.circle(p2, r2 * radiusFactor, axis);
    if (p1.isEqualTo(p2) || !isUnit(e))
        return;
    const AcGeVector3d n0 = coneNormal(e, p1, p2, r1, r2);
    auto value = [&](double angle) {
        // The cone is symmetric about its axis, so turning one normal gives the normal at the
        // turned direction without computing it anew.
        AcGeVector3d n = n0;
        return n.rotateBy(angle, axis).dotProduct(viewDir) * sign;
    };
    if (value(sign * kPi / 2.0) > 0.0)
        return;
    const double theta = std::fabs(n0.dotProduct(viewDir) * sign) > 0.01 ? bisectAngle(sign * kPi / 2.0, value) : 0.0;
    AcGeVector3d first = e, second = -e;
    first.rotateBy(theta, axis).normalize();
    // Turning by theta about the reversed axis mirrors the first side, so one search serves both
    // lines.
    second.rotateBy(theta, -axis).normalize();
    const double q = radiusFactor;
    line(geometry, p1 + first * (r1 * q), p2 + first * (r2 * q));
    line(geometry, p1 + second * (r1 * q), p2 + second * (r2 * q));
}

void drawWireRohrOnRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                        const AcGePoint3d& p2, double step, int segments, const double& radius,
                        const double& mainRadius, const AcGeVector3d& mainAxis, const double& radiusFactor,
                        bool circleAtP1)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || mainAxis.isZeroLength())
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d length = p2 - p1;
    static KeptSide kept;
    const AcGeVector3d e = kept.side(axis, viewDir);
    if (circleAtP1)
        geometry.circle(p1, radius * radiusFactor, axis);
    const AcGeCylinder mainPipe(mainRadius, p2, mainAxis);
    // from + length lies level with p2 and is the end point handed over for a line that misses the
    // main pipe.
    auto cut = [&](const AcGePoint3d& from) { return cutMainPipe(mainPipe, from, axis, from + length); };
    std::vector<AcGePoint3d>& points = wirePoints();
    points.clear();
    appendCutRing(points, n + 1, p1 + e * (radius * radiusFactor), step, axis, p1, mainPipe, length);
    geometry.polyline(static_cast<std::uint32_t>(points.size()), points.data(), nullptr, -1);
    const AcGePoint3d a = p1 + e * radius, b = p1 - e * radius;
    line(geometry, a, cut(a));
    line(geometry, b, cut(b));
}

void drawWireHermiteRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcArray<AcGePoint3d>& points,
                         const AcArray<AcGeVector3d>& tangents, const double& radius, const double& radiusFactor)
{
    const int count = points.length();
    if (draw == nullptr || draw->rawGeometry() == nullptr || count < 2 || tangents.length() < count)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const HermiteTable& table = HermiteTable::instance();
    const double r = radius * radiusFactor;
    AcGePoint3d previous = points[0];
    AcGeVector3d previousSide = tangents[0].crossProduct(viewDir).normal();
    for (int j = 0; j + 1 < count; ++j) {
        const double spacing = std::max(10.0, facetDeviation(*draw, points[j]));
        const double chord = points[j + 1].distanceTo(points[j]) / spacing;
        // A count of 0 skips the span, and the next ring is then joined to the last one drawn. An
        // odd count such as 9 becomes 10, so that each drawn span ends on a full-radius ring,
        // which the first step of the next span takes for granted.
        int c = clampedCount(chord, 0, HermiteTable::kSamples);
        if (c % 2 != 0)
            ++c;
        for (int i = 1; i <= c; ++i) {
            // Computed afresh from i, so rounding does not add up and i = c lands on kSamples
            // exactly.
            const int sample = static_cast<int>(static_cast<long long>(i) * HermiteTable::kSamples / c);
            const AcGePoint3d p = table.point(sample, points[j], points[j + 1], tangents[j], tangents[j + 1]);
            const AcGeVector3d chordDir = p - previous;
            const AcGeVector3d side = chordDir.crossProduct(viewDir).normal();
            // This points away from viewDir, so p - front * ring lies on the viewDir side and the
            // arc covers only that half of the ring.
            const AcGeVector3d front = chordDir.crossProduct(side).normal();
            // Odd rings at 90 %, the lines from the previous ring's radius.
            const double ring = i % 2 != 0 ? 0.9 * r : r;
            const double before = i % 2 != 0 ? r : 0.9 * r;
            geometry.circularArc(p + side * ring, p - front * ring, p - side * ring);
            // Drawn before previous and previousSide move on, since both lines start at the last
            // ring.
            line(geometry, previous + previousSide * before, p + side * ring);
            line(geometry, previous - previousSide * before, p - side * ring);
            previous = p;
            previousSide = side;
        }
    }
}
