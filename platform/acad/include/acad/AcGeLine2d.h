#pragma once
// An unbounded line in the plane: a point on it and its direction.
#include <acad/AcGePoint2d.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector2d.h>

class ACAD_API AcGeLine2d {
public:
  AcGeLine2d() = default;
  AcGeLine2d(const AcGePoint2d& point, const AcGeVector2d& direction) : mPoint(point), mDirection(direction) {}
  AcGeLine2d(const AcGePoint2d& from, const AcGePoint2d& to) : mPoint(from), mDirection(to - from) {}

  AcGePoint2d pointOnLine() const { return mPoint; }
  AcGeVector2d direction() const { return mDirection; }
  AcGeLine2d& set(const AcGePoint2d& point, const AcGeVector2d& direction) {
    mPoint = point;
    mDirection = direction;
    return *this;
  }
  // The foot of the perpendicular from the point; the line's own point when its direction is
  // shorter than the tolerance's vector length.
  AcGePoint2d closestPointTo(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeLine2d& translateBy(const AcGeVector2d& offset) {
    mPoint += offset;
    return *this;
  }

private:
  AcGePoint2d mPoint;
  AcGeVector2d mDirection{1.0, 0.0};
};
