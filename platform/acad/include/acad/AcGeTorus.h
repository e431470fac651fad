#pragma once
// A torus: a tube of minorRadius about the circle of majorRadius about the axis through origin
// along axisOfSymmetry. A point's U angle runs about the axis from refAxis counter-clockwise;
// its V angle runs about the tube from the outward radial direction towards the axis. Both
// angle ranges bound the surface (full turns by default).
#include <acad/AcGeSurface.h>

class AcGeLinearEnt3d;

class ACAD_API AcGeTorus : public AcGeSurface {
public:
  // Major radius 2, minor radius 1 about the Z axis.
  AcGeTorus();
  // The reference axis is the unit of axisOfSymmetry.perpVector(). A zero axis throws
  // std::invalid_argument; negative radii are taken by their magnitudes.
  AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
            const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV, double endAngleV);

  // Fails (kDegenerateGeometry for a zero axis) without changing the torus.
  AcGeError set(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeError set(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                double endAngleV);

  double majorRadius() const { return mMajorRadius; }
  double minorRadius() const { return mMinorRadius; }
  AcGePoint3d center() const { return mOrigin; }
  AcGeVector3d axisOfSymmetry() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  // End angles are above their start angles, at most a full turn on.
  void getAnglesInU(double& start, double& end) const;
  void getAnglesInV(double& start, double& end) const;
  bool isClosed() const;

  AcGeTorus& setMajorRadius(double radius);
  AcGeTorus& setMinorRadius(double radius);
  AcGeTorus& setAnglesInU(double start, double end);
  AcGeTorus& setAnglesInV(double start, double end);

  // The points where the straight curve (within its own bounds) meets the bounded torus, in the
  // order of the curve's direction: numInt is 0 to 4 (a touching line counts once). False when
  // there is none.
  bool intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2, AcGePoint3d& p3,
                     AcGePoint3d& p4, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGe::EntityId type() const override { return AcGe::kTorus; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kTorus || AcGeSurface::isKindOf(id); }
  AcGeTorus* copy() const override { return new AcGeTorus(*this); }
  // A transformation that is not uniformly scaled orthogonal throws std::invalid_argument and
  // leaves the torus unchanged.
  AcGeTorus& transformBy(const AcGeMatrix3d& xfm) override;

private:
  double mMajorRadius = 2.0;
  double mMinorRadius = 1.0;
  AcGePoint3d mOrigin;
  AcGeVector3d mAxis{0.0, 0.0, 1.0};
  AcGeVector3d mRef{1.0, 0.0, 0.0};
  double mStartU = 0.0;
  double mEndU = 6.283185307179586476925286766559;
  double mStartV = 0.0;
  double mEndV = 6.283185307179586476925286766559;
};
