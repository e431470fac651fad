#pragma once
// A circular cylinder: the points at distance radius from the axis through origin along
// axisOfSymmetry, bounded along the axis by the height interval (heights measured from origin
// along the unit axis; unbounded by default) and about it by the angle range, measured from
// refAxis counter-clockwise about the axis (a full turn by default).
#include <acad/AcGeInterval.h>
#include <acad/AcGeSurface.h>

class AcGeLinearEnt3d;

class ACAD_API AcGeCylinder : public AcGeSurface {
public:
  // Radius 1 about the Z axis, unbounded.
  AcGeCylinder();
  // The reference axis is the unit of axisOfSymmetry.perpVector(). A zero axis throws
  // std::invalid_argument; a negative radius is taken by its magnitude.
  AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  // refAxis is made perpendicular to the axis.
  AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
               const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle);

  // Fails (kDegenerateGeometry for a zero axis) without changing the cylinder.
  AcGeError set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeError set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle);

  double radius() const { return mRadius; }
  AcGePoint3d origin() const;
  AcGeVector3d axisOfSymmetry() const;
  AcGeVector3d refAxis() const;
  void getHeight(AcGeInterval& height) const { height = mHeight; }
  // The end angle is above the start angle, at most a full turn on.
  void getAngles(double& startAngle, double& endAngle) const;
  bool isClosed() const;

  AcGeCylinder& setRadius(double radius);
  AcGeCylinder& setHeight(const AcGeInterval& height);
  AcGeCylinder& setAngles(double startAngle, double endAngle);

  // The points where the straight curve (within its own bounds) meets the bounded cylinder, in
  // the order of the curve's direction: numInt is 0, 1 or 2. False when there is none, also for
  // a line along the axis (on the surface or not).
  bool intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                     const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGe::EntityId type() const override { return AcGe::kCylinder; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCylinder || AcGeSurface::isKindOf(id); }
  AcGeCylinder* copy() const override { return new AcGeCylinder(*this); }
  // A transformation that is not uniformly scaled orthogonal throws std::invalid_argument and
  // leaves the cylinder unchanged.
  AcGeCylinder& transformBy(const AcGeMatrix3d& xfm) override;

private:
  double mRadius = 1.0;
  AcGeInterval mHeight;
  // Origin, axis, reference axis and angles (see GeRevolution.h).
  AcGePoint3d mOrigin;
  AcGeVector3d mAxis{0.0, 0.0, 1.0};
  AcGeVector3d mRef{1.0, 0.0, 0.0};
  double mStartAngle = 0.0;
  double mEndAngle = 6.283185307179586476925286766559;
};
