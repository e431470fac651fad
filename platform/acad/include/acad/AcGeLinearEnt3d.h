#pragma once
// Base of straight curves: a point and a direction vector; the point of parameter t is
// pointOnLine() + t * vector.
#include <acad/AcGeCurve3d.h>

class AcGeLine3d;
class AcGePlane;
class AcGePlanarEnt;

class ACAD_API AcGeLinearEnt3d : public AcGeCurve3d {
public:
  bool isKindOf(AcGe::EntityId id) const override {
    return id == AcGe::kLinearEnt3d || AcGeCurve3d::isKindOf(id);
  }

  AcGePoint3d pointOnLine() const { return mPoint; }
  // The unit direction.
  AcGeVector3d direction() const { return mVector.normal(); }
  // The unbounded line through this entity.
  AcGeLine3d getLine() const;
  // The plane through pnt perpendicular to this line.
  void getPerpPlane(const AcGePoint3d& pnt, AcGePlane& plane) const;

  AcGePoint3d evalPoint(double param) const override { return mPoint + mVector * param; }
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d projClosestPointTo(const AcGePoint3d& pnt, const AcGeVector3d& projectDirection,
                                 const AcGeTol& tol = AcGeContext::gTol) const override;
  // The closest points of this and another straight curve: answers the point on this one
  // and sets pntOnOther. Parallel lines answer the point of this closest to other's point.
  AcGePoint3d closestPointTo(const AcGeLinearEnt3d& other, AcGePoint3d& pntOnOther,
                             const AcGeTol& tol = AcGeContext::gTol) const;
  using AcGeCurve3d::distanceTo;
  double distanceTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;

  // The single point both straight curves share. False when they miss each other, or when
  // they are parallel (overlapping collinear pieces share more than one point), except that
  // collinear segments meeting end to end in one point answer it.
  bool intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& intPt, const AcGeTol& tol = AcGeContext::gTol) const;
  // The point where this meets the plane; false when parallel to it or, for a bounded
  // curve, when the crossing lies outside it.
  bool intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& intPt, const AcGeTol& tol = AcGeContext::gTol) const;

  // Where both curves meet seen along projDir (projected onto a plane at right angles to it):
  // the point on each whose projections coincide. False for a zero projDir, for curves whose
  // projections are parallel or a point, and when the meeting lies outside a bounded curve.
  bool projIntersectWith(const AcGeLinearEnt3d& other, const AcGeVector3d& projDir, AcGePoint3d& pntOnThisLine,
                         AcGePoint3d& pntOnOtherLine, const AcGeTol& tol = AcGeContext::gTol) const;

  bool isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGeLinearEnt3d& transformBy(const AcGeMatrix3d& xfm) override;

protected:
  AcGeLinearEnt3d() = default;
  AcGeLinearEnt3d(const AcGePoint3d& point, const AcGeVector3d& vector) : mPoint(point), mVector(vector) {}
  AcGeLinearEnt3d(const AcGeLinearEnt3d&) = default;
  AcGeLinearEnt3d& operator=(const AcGeLinearEnt3d&) = default;

  // The parameter range of the entity: the bounded kinds clamp, the line does not.
  virtual double clampParam(double param) const = 0;
  // The unclamped parameter of the foot of pnt on the carrying line.
  double footParam(const AcGePoint3d& pnt) const;

  AcGePoint3d mPoint;
  AcGeVector3d mVector{1.0, 0.0, 0.0};
};
