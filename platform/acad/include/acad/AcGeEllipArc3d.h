#pragma once
// An ellipse or elliptical arc: centre, unit major and minor axes (perpendicular), their
// radii, and the start and end angles. The point of parameter t is
// centre + majorRadius cos t majorAxis + minorRadius sin t minorAxis; the normal is
// majorAxis x minorAxis. The end angle is kept above the start angle (at most 2 pi more).
#include <acad/AcGeCurve3d.h>

class ACAD_API AcGeEllipArc3d : public AcGeCurve3d {
public:
  // The unit circle in the XY plane about the origin.
  AcGeEllipArc3d() = default;
  // Axes that are zero or not perpendicular, or a negative radius, throw std::invalid_argument;
  // set answers an error instead and leaves the arc unchanged.
  AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle = 0.0,
                 double endAngle = 6.283185307179586476925286766559);
  AcGeError set(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                double majorRadius, double minorRadius, double startAngle, double endAngle);

  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d majorAxis() const { return mMajorAxis; }
  AcGeVector3d minorAxis() const { return mMinorAxis; }
  AcGeVector3d normal() const { return mMajorAxis.crossProduct(mMinorAxis); }
  double majorRadius() const { return mMajorRadius; }
  double minorRadius() const { return mMinorRadius; }
  double startAng() const { return mStartAngle; }
  double endAng() const { return mEndAngle; }
  void getInterval(AcGeInterval& intrvl) const override { intrvl = AcGeInterval(mStartAngle, mEndAngle); }
  AcGePoint3d startPoint() const { return evalPoint(mStartAngle); }
  AcGePoint3d endPoint() const { return evalPoint(mEndAngle); }
  bool isFullEllipse() const;

  AcGePoint3d evalPoint(double param) const override;
  // The parameter (within the arc's range) of the arc point nearest to pnt.
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool hasStartPoint(AcGePoint3d& startPoint) const override;
  bool hasEndPoint(AcGePoint3d& endPoint) const override;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;

  AcGe::EntityId type() const override { return AcGe::kEllipArc3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kEllipArc3d || AcGeCurve3d::isKindOf(id); }
  AcGeEllipArc3d* copy() const override { return new AcGeEllipArc3d(*this); }
  // A transformation whose image of the axes is not perpendicular (a skew) throws
  // std::invalid_argument and leaves the arc unchanged; a scaling scales the radii.
  AcGeEllipArc3d& transformBy(const AcGeMatrix3d& xfm) override;

private:
  AcGePoint3d mCenter;
  AcGeVector3d mMajorAxis{1.0, 0.0, 0.0};
  AcGeVector3d mMinorAxis{0.0, 1.0, 0.0};
  double mMajorRadius = 1.0;
  double mMinorRadius = 1.0;
  double mStartAngle = 0.0;
  double mEndAngle = 6.283185307179586476925286766559;
};
