#pragma once
// An unbounded plane.
#include <acad/AcGePlanarEnt.h>

class AcGeLine3d;

class ACAD_API AcGePlane : public AcGePlanarEnt {
public:
  static const AcGePlane kXYPlane;
  static const AcGePlane kYZPlane;
  static const AcGePlane kZXPlane;

  // The XY plane.
  AcGePlane() = default;
  // The U axis of a plane given by its normal is the unit of normal.perpVector().
  // Degenerate input (a zero normal, coincident or collinear points, parallel axes) throws
  // std::invalid_argument; the set() forms answer an error instead.
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
  // The plane through three points: origin, U towards uPnt, V towards vPnt.
  AcGePlane(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt);
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
  // The plane a x + b y + c z + d = 0.
  AcGePlane(double a, double b, double c, double d);

  AcGeError set(const AcGePoint3d& origin, const AcGeVector3d& normal);
  AcGeError set(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt);
  AcGeError set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
  AcGeError set(double a, double b, double c, double d);

  // Flips the normal, keeping origin and U axis (V is negated).
  AcGePlane& reverseNormal() {
    mV.negate();
    return *this;
  }

  using AcGePlanarEnt::intersectWith;
  // The line where two planes meet; false when they are parallel.
  bool intersectWith(const AcGePlane& otherPlane, AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGe::EntityId type() const override { return AcGe::kPlane; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPlane || AcGePlanarEnt::isKindOf(id); }
  AcGePlane* copy() const override { return new AcGePlane(*this); }
  AcGePlane& transformBy(const AcGeMatrix3d& xfm) override {
    AcGePlanarEnt::transformBy(xfm);
    return *this;
  }
};
