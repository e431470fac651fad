#pragma once
// Small geometry helpers of the duct creation functions and the bend outline (module-internal):
// turning a vector by degrees, meeting two lines, and a connection end's width across the run.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <numbers>

namespace qenDuctCreation {

inline constexpr double kDeg = std::numbers::pi / 180.0;

// v turned by the angle in degrees about the axis.
inline AcGeVector3d rotated(AcGeVector3d v, double degrees, const AcGeVector3d& axis)
{
    return v.rotateBy(degrees * kDeg, axis);
}

// The width of an end across the run (the diameter when round).
inline double widthOf(const qenDbDuctAnschluss& end) { return end.istRund() ? end.getDurchmesser() : end.getBreite(); }

// The point where the line through a along av meets the line through b along bv; a when they do
// not meet.
inline AcGePoint3d meet(const AcGePoint3d& a, const AcGeVector3d& av, const AcGePoint3d& b, const AcGeVector3d& bv)
{
    AcGePoint3d point;
    if (AcGeLine3d(a, av).intersectWith(AcGeLine3d(b, bv), point))
        return point;
    return a;
}

}  // namespace qenDuctCreation
