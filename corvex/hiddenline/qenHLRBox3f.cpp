/*
 * Keeps axis-aligned boxes in float and answers containment, overlap and equality questions on
 * them with a small tolerance. A box starts inverted, with its minimum above its maximum, and
 * grows by extend(), which the factories from extents use too. The containment and overlap tests
 * share two helpers, one for a point in a range and one for two ranges. segmentHits() computes
 * crossings in double and relies on contains3d() to keep those that lie on the box.
 */
#include "corvex/hiddenline/qenHLRBox3f.h"

#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSlack = qenHLRBox3f::kSlack;

// The sum is made in double because the slack would vanish in float: near 1000 neighbouring floats
// lie about 6e-5 apart, so 1000 + 1e-5 would round back to 1000.
bool within(double p, float lo, float hi) { return p + kSlack > lo && p < hi + kSlack; }

bool meet(float aMin, float aMax, float bMin, float bMax)
{
    // Ranges 0..1 and 1.000005..2 meet, while 0..1 and 1.1..2 do not.
    return !(double(bMin) > double(aMax) + kSlack || double(bMax) < double(aMin) - kSlack);
}

}  // namespace

qenHLRPoint3f::qenHLRPoint3f(const AcGePoint3d& p)
    : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z))
{
}

AcGePoint3d qenHLRPoint3f::toPoint() const { return {x, y, z}; }

bool qenHLRPoint3f::isEqual2d(const qenHLRPoint3f& other) const
{
    return std::fabs(double(x) - other.x) < kSlack && std::fabs(double(y) - other.y) < kSlack;
}

bool qenHLRPoint3f::isEqual3d(const qenHLRPoint3f& other) const
{
    return isEqual2d(other) && std::fabs(double(z) - other.z) < kSlack;
}

qenHLRBox3f::qenHLRBox3f(const qenHLRPoint3f& a, const qenHLRPoint3f& b)
{
    extend(a);
    extend(b);
}

void qenHLRBox3f::reset() { *this = qenHLRBox3f(); }

bool qenHLRBox3f::isValid() const
{
    // A flat box with equal minimum and maximum is valid thanks to the slack; the empty box fails,
    // as -1e21 is not above 1e21.
    return double(maxX) + kSlack > minX && double(maxY) + kSlack > minY && double(maxZ) + kSlack > minZ;
}

void qenHLRBox3f::extend(const qenHLRPoint3f& p)
{
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    minZ = std::min(minZ, p.z);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    maxZ = std::max(maxZ, p.z);
}

void qenHLRBox3f::extend(const AcGePoint3d& p) { extend(qenHLRPoint3f(p)); }

void qenHLRBox3f::extend(const qenHLRBox3f& other)
{
    // A box inverted on one axis could still widen the others, so it is left out whole.
    if (!other.isValid())
        return;
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    minZ = std::min(minZ, other.minZ);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
    maxZ = std::max(maxZ, other.maxZ);
}

bool qenHLRBox3f::contains2d(const qenHLRPoint3f& p) const { return within(p.x, minX, maxX) && within(p.y, minY, maxY); }
bool qenHLRBox3f::contains2d(const AcGePoint3d& p) const { return within(p.x, minX, maxX) && within(p.y, minY, maxY); }
bool qenHLRBox3f::contains3d(const qenHLRPoint3f& p) const { return contains2d(p) && within(p.z, minZ, maxZ); }
bool qenHLRBox3f::contains3d(const AcGePoint3d& p) const { return contains2d(p) && within(p.z, minZ, maxZ); }

bool qenHLRBox3f::overlaps2d(const qenHLRBox3f& other) const
{
    return meet(minX, maxX, other.minX, other.maxX) && meet(minY, maxY, other.minY, other.maxY);
}

bool qenHLRBox3f::overlaps2dAndReaches(const qenHLRBox3f& other) const
{
    return overlaps2d(other) && double(minZ) <= double(other.maxZ) + kSlack;
}

bool qenHLRBox3f::overlaps3d(const qenHLRBox3f& other) const
{
    return overlaps2d(other) && meet(minZ, maxZ, other.minZ, other.maxZ);
}

bool qenHLRBox3f::equals(const qenHLRBox3f& other) const
{
    const auto same = [](float a, float b) { return std::fabs(double(a) - b) < kSlack; };
    return same(minX, other.minX) && same(minY, other.minY) && same(minZ, other.minZ) && same(maxX, other.maxX) &&
           same(maxY, other.maxY) && same(maxZ, other.maxZ);
}

qenHLRBox3f qenHLRBox3f::fromExtents(const AcDbExtents& extents)
{
    qenHLRBox3f box;
    box.extend(extents.minPoint());
    box.extend(extents.maxPoint());
    return box;
}

qenHLRBox3f qenHLRBox3f::fromTransformedExtents(const AcDbExtents& extents, const AcGeMatrix3d& xform)
{
    const AcGePoint3d lo = extents.minPoint();
    const AcGePoint3d hi = extents.maxPoint();
    qenHLRBox3f box;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose the high end per axis: corner 5 (binary 101) is hi.x, lo.y,
        // hi.z. A rotation can bring other corners to the outside, so mapping just lo and hi would
        // not be enough.
        const AcGePoint3d p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        box.extend(xform * p);
    }
    return box;
}

int qenHLRBox3f::segmentHits(const AcGePoint3d& p, const AcGePoint3d& q, AcGePoint3d (&hits)[2]) const
{
    // Plane by axis (0 x, 1 y, 2 z) and value, in the order of the contract.
    const struct {
        int axis;
        float value;
    } planes[6] = {{0, minX}, {0, maxX}, {2, maxZ}, {2, minZ}, {1, minY}, {1, maxY}};
    const double from[3] = {p.x, p.y, p.z};
    const double delta[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
    const double length = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    // The divisions by length below need it above zero.
    if (length <= 0.0)
        return 0;
    const double pointTol = AcGeContext::gTol.equalPoint();
    int count = 0;
    for (const auto& plane : planes) {
        const double d = delta[plane.axis];
        // A segment parallel to the plane does not cross it.
        if (std::fabs(d) / length <= AcGeContext::gTol.equalVector())
            continue;
        const double t = (double(plane.value) - from[plane.axis]) / d;
        // The point tolerance as a fraction of the segment: a tolerance of 0.001 on a length of 10
        // lets t run from -0.0001 to 1.0001.
        const double slack = pointTol / length;
        if (t < -slack || t > 1.0 + slack)
            continue;
        // For a box 0..1 on each axis, the segment from (-1, 0.5, 0.5) to (3, 0.5, 0.5) gives t =
        // 0.25 at x = 0 and t = 0.5 at x = 1.
        const AcGePoint3d x(p.x + t * delta[0], p.y + t * delta[1], p.z + t * delta[2]);
        // A crossing at a box edge is found on two planes: it counts once.
        if (!contains3d(x) || (count == 1 && hits[0].isEqualTo(x)))
            continue;
        hits[count++] = x;
        if (count == 2)
            break;
    }
    return count;
}
