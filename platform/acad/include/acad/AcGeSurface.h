/*
 * Reduces distance and on-surface tests to one query: a derived surface supplies closestPointTo,
 * distanceTo measures from pnt to that point, and isOn compares the result with tol.equalPoint().
 */
#pragma once
// Base of the surfaces of 3D space.
#include <acad/AcGeEntity3d.h>

class ACAD_API AcGeSurface : public AcGeEntity3d {
public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kSurface || AcGeEntity3d::isKindOf(id); }

  virtual AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  // Unsigned, so it does not tell the side.
  double distanceTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const {
    return closestPointTo(pnt, tol).distanceTo(pnt);
  }
  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override {
    return distanceTo(pnt, tol) <= tol.equalPoint();
  }

protected:
  AcGeSurface() = default;
  AcGeSurface(const AcGeSurface&) = default;
  AcGeSurface& operator=(const AcGeSurface&) = default;
};
