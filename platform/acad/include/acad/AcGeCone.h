#pragma once
// A circular cone: about the axis through baseOrigin along axisOfSymmetry, its radius at height
// h (measured from baseOrigin along the unit axis) is baseRadius + h tan(halfAngle), the half
// angle given by its cosine (positive) and sine (negative: the cone narrows along the axis).
// One nappe only: the surface ends at the apex, where the radius reaches 0. It is bounded
// along the axis by the height interval (unbounded by default) and about it by the angle
// range, measured from refAxis counter-clockwise about the axis (a full turn by default).
#include <acad/AcGeInterval.h>
#include <acad/AcGeSurface.h>

class AcGeLinearEnt3d;

class ACAD_API AcGeCone : public AcGeSurface {
public:
  // Half angle 45 degrees, base radius 1 about the Z axis, unbounded.
  AcGeCone();
  // The reference axis is the unit of axisOfSymmetry.perpVector(). A zero axis, a cosine not
  // above 0 or a zero (cosine, sine) pair throws std::invalid_argument; a negative base radius
  // is taken by its magnitude.
  AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
           const AcGeVector3d& axisOfSymmetry);
  AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
           const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
           double startAngle, double endAngle);

  // Fails (k0Arg1 for the angle, kDegenerateGeometry for a zero axis) without changing the cone.
  AcGeError set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                const AcGeVector3d& axisOfSymmetry);
  AcGeError set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                double startAngle, double endAngle);

  double baseRadius() const { return mBaseRadius; }
  AcGePoint3d baseCenter() const { return mOrigin; }
  AcGeVector3d axisOfSymmetry() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  // In (-pi/2, pi/2).
  double halfAngle() const;
  void getHalfAngle(double& cosineAngle, double& sineAngle) const;
  // The radius at a height (negative beyond the apex).
  double radiusAt(double height) const { return mBaseRadius + height * mSine / mCosine; }
  // The point where the radius is 0; the base centre for a cone of half angle 0 (a cylinder).
  AcGePoint3d apex() const;
  void getHeight(AcGeInterval& height) const { height = mHeight; }
  void getAngles(double& startAngle, double& endAngle) const;
  bool isClosed() const;

  AcGeCone& setBaseRadius(double radius);
  AcGeCone& setHeight(const AcGeInterval& height);
  AcGeCone& setAngles(double startAngle, double endAngle);

  // The points where the straight curve (within its own bounds) meets the bounded cone, in the
  // order of the curve's direction: numInt is 0, 1 or 2. False when there is none.
  bool intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                     const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGe::EntityId type() const override { return AcGe::kCone; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCone || AcGeSurface::isKindOf(id); }
  AcGeCone* copy() const override { return new AcGeCone(*this); }
  // A transformation that is not uniformly scaled orthogonal throws std::invalid_argument and
  // leaves the cone unchanged.
  AcGeCone& transformBy(const AcGeMatrix3d& xfm) override;

private:
  // The heights where the surface exists: the height interval up to the apex.
  void heightRange(double& lower, double& upper) const;

  double mCosine = 0.70710678118654752440;
  double mSine = 0.70710678118654752440;
  double mBaseRadius = 1.0;
  AcGeInterval mHeight;
  AcGePoint3d mOrigin;
  AcGeVector3d mAxis{0.0, 0.0, 1.0};
  AcGeVector3d mRef{1.0, 0.0, 0.0};
  double mStartAngle = 0.0;
  double mEndAngle = 6.283185307179586476925286766559;
};
