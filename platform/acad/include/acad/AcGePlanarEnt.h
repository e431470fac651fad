#pragma once
// Base of flat surfaces: an origin and two perpendicular unit axes U and V; the normal is
// U x V. Plane coordinates (u, v) name the point origin + u U + v V.
#include <acad/AcGePoint2d.h>
#include <acad/AcGeSurface.h>

class AcGeLinearEnt3d;

class ACAD_API AcGePlanarEnt : public AcGeSurface {
public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPlanarEnt || AcGeSurface::isKindOf(id); }

  AcGeVector3d normal() const { return mU.crossProduct(mV); }
  AcGePoint3d pointOnPlane() const { return mOrigin; }
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const {
    origin = mOrigin;
    axis1 = mU;
    axis2 = mV;
  }
  // The coefficients of a x + b y + c z + d = 0 with (a, b, c) the unit normal.
  void getCoefficients(double& a, double& b, double& c, double& d) const;

  AcGePoint3d evalPoint(const AcGePoint2d& param) const { return mOrigin + mU * param.x + mV * param.y; }
  // The plane coordinates of the orthogonal projection of pnt.
  AcGePoint2d paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  // The distance of pnt above the plane along the normal (negative below).
  double signedDistanceTo(const AcGePoint3d& pnt) const { return (pnt - mOrigin).dotProduct(normal()); }
  // The point where the straight curve meets the plane (see AcGeLinearEnt3d::intersectWith).
  bool intersectWith(const AcGeLinearEnt3d& linEnt, AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  bool isParallelTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCoplanarTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePlanarEnt& transformBy(const AcGeMatrix3d& xfm) override;

protected:
  AcGePlanarEnt() = default;
  AcGePlanarEnt(const AcGePlanarEnt&) = default;
  AcGePlanarEnt& operator=(const AcGePlanarEnt&) = default;

  // Sets the system from an origin and two axes that span the plane: U becomes the unit of
  // uAxis, V the unit vector in the plane perpendicular to U on the side of vAxis.
  // Answers false (and changes nothing) when the axes do not span a plane.
  bool setSystem(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);

  AcGePoint3d mOrigin;
  AcGeVector3d mU{1.0, 0.0, 0.0};
  AcGeVector3d mV{0.0, 1.0, 0.0};
};
