/*
 * Takes the arcsine of |z| over the length, so the angle is unsigned and pointsDown carries the
 * direction: (0, 0, -2) gives pi / 2 and true.
 */
#include "pelmor/connect/AngleToXYPlane.h"

#include <algorithm>
#include <cmath>

AngleToXYPlane::Result AngleToXYPlane::calculateFrom(const AcGeVector3d& v)
{
    Result result;
    if (v.isZeroLength())
        return result;
    result.pointsDown = v.z < -1e-10;
    result.sine = v.isUnitLength() ? std::fabs(v.z) : std::sqrt(v.z * v.z / (v.x * v.x + v.y * v.y + v.z * v.z));
    // Rounding can lift the sine above 1, where asin yields NaN.
    result.angle = std::asin(std::min(result.sine, 1.0));
    return result;
}
