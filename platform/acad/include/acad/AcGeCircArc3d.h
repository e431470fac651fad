#pragma once
// A circle or circular arc: centre, unit normal, unit reference vector in the circle's
// plane, radius and the start and end angles, measured from the reference vector
// counter-clockwise about the normal. The parameter of a point is its angle.
#include <acad/AcGeCurve3d.h>

class AcGeLinearEnt3d;
class AcGePlane;

class ACAD_API AcGeCircArc3d : public AcGeCurve3d {
public:
  // The unit circle in the XY plane about the origin.
  AcGeCircArc3d() = default;
  // A full circle; the reference vector is the unit of normal.perpVector().
  AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  // refVec is projected into the circle's plane and normalised.
  AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                double startAngle = 0.0, double endAngle = kTwoPi);
  // The arc from startPoint through pnt to endPoint: the normal makes the run
  // counter-clockwise, the reference vector points to startPoint (start angle 0).
  // Degenerate input (zero normal or reference, points coincident or collinear) throws
  // std::invalid_argument; the set() forms answer an error instead.
  AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint);

  AcGeError set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  AcGeError set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                double startAngle = 0.0, double endAngle = kTwoPi);
  AcGeError set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint);

  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d normal() const { return mNormal; }
  AcGeVector3d refVec() const { return mRefVec; }
  double radius() const { return mRadius; }
  double startAng() const { return mStartAngle; }
  double endAng() const { return mEndAngle; }
  AcGePoint3d startPoint() const { return evalPoint(mStartAngle); }
  AcGePoint3d endPoint() const { return evalPoint(mEndAngle); }
  // The plane through the centre with the arc's normal and the reference vector as U axis.
  AcGePlane getPlane() const;

  AcGeCircArc3d& setCenter(const AcGePoint3d& center) {
    mCenter = center;
    return *this;
  }
  // A negative radius is taken by its magnitude.
  AcGeCircArc3d& setRadius(double radius);
  // The end angle is brought above the start angle, at most a full turn on.
  AcGeCircArc3d& setAngles(double startAngle, double endAngle);
  // Fails (k0Arg1, k0Arg2, kDegenerateGeometry for a reference along the normal) without
  // changing the arc.
  AcGeError setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec);

  // Arc length between two parameters, and of the whole arc.
  double length(double fromParam, double toParam) const;
  double length() const { return length(mStartAngle, mEndAngle); }

  // True when pnt, projected into the arc's plane, lies inside the full circle, more than
  // equalPoint within the radius (a point on the circle is not inside).
  bool isInside(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  // Where the straight curve, projected along projDir into the arc's plane, meets the arc:
  // numInt 0, 1 or 2 (a tangent counts once), the points on the arc and the matching points on
  // the curve, in the order of the curve's direction; the curve's own bounds apply. False when
  // there is none, or when projDir lies in the arc's plane.
  bool projIntersectWith(const AcGeLinearEnt3d& linEnt, const AcGeVector3d& projDir, int& numInt,
                         AcGePoint3d& pntOnArc1, AcGePoint3d& pntOnArc2, AcGePoint3d& pntOnLine1,
                         AcGePoint3d& pntOnLine2, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d evalPoint(double param) const override;
  // The angle of pnt's projection into the plane, brought into [startAng, startAng + 2 pi).
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool hasStartPoint(AcGePoint3d& startPoint) const override;
  bool hasEndPoint(AcGePoint3d& endPoint) const override;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isFullCircle() const;
  void getInterval(AcGeInterval& intrvl) const override { intrvl = AcGeInterval(mStartAngle, mEndAngle); }
  // Equal angle steps whose sagitta stays within approxEps.
  void getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                       AcGeDoubleArray& paramArray) const override;

  AcGe::EntityId type() const override { return AcGe::kCircArc3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCircArc3d || AcGeCurve3d::isKindOf(id); }
  AcGeCircArc3d* copy() const override { return new AcGeCircArc3d(*this); }
  // A transformation that is not uniformly scaled orthogonal (the arc would become an
  // ellipse) throws std::invalid_argument and leaves the arc unchanged.
  AcGeCircArc3d& transformBy(const AcGeMatrix3d& xfm) override;

  static constexpr double kTwoPi = 6.283185307179586476925286766559;

private:
  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0.0, 0.0, 1.0};
  AcGeVector3d mRefVec{1.0, 0.0, 0.0};
  double mRadius = 1.0;
  double mStartAngle = 0.0;
  double mEndAngle = kTwoPi;
};
