#pragma once
// Base of the curves of 3D space. A curve maps parameters to points.
#include <acad/AcGeEntity3d.h>

class ACAD_API AcGeCurve3d : public AcGeEntity3d {
public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve3d || AcGeEntity3d::isKindOf(id); }

  virtual AcGePoint3d evalPoint(double param) const = 0;
  // The parameter of the curve point closest to pnt.
  virtual double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  virtual AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  double distanceTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const {
    return closestPointTo(pnt, tol).distanceTo(pnt);
  }
  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override {
    return distanceTo(pnt, tol) <= tol.equalPoint();
  }
  // The end points of a bounded curve; false for an unbounded one.
  virtual bool hasStartPoint(AcGePoint3d& startPoint) const = 0;
  virtual bool hasEndPoint(AcGePoint3d& endPoint) const = 0;
  virtual bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const = 0;

protected:
  AcGeCurve3d() = default;
  AcGeCurve3d(const AcGeCurve3d&) = default;
  AcGeCurve3d& operator=(const AcGeCurve3d&) = default;
};
