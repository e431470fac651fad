#pragma once
// Base of the curves of 3D space. A curve maps parameters to points.
#include <acad/AcGeDoubleArray.h>
#include <acad/AcGeEntity3d.h>
#include <acad/AcGeIntArray.h>
#include <acad/AcGeInterval.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVoidPointerArray.h>

class ACAD_API AcGeCurve3d : public AcGeEntity3d {
public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve3d || AcGeEntity3d::isKindOf(id); }

  virtual AcGePoint3d evalPoint(double param) const = 0;
  // The parameter of the curve point closest to pnt.
  virtual double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  virtual AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  // The curve point closest to pnt as seen along projectDirection: closest to the line through
  // pnt along it. A zero direction, or an unbounded curve of the base, answers closestPointTo.
  virtual AcGePoint3d projClosestPointTo(const AcGePoint3d& pnt, const AcGeVector3d& projectDirection,
                                         const AcGeTol& tol = AcGeContext::gTol) const;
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

  // The parameter range; unbounded unless the curve says otherwise.
  virtual void getInterval(AcGeInterval& intrvl) const { intrvl = AcGeInterval(); }
  // The simple curves the curve is made of, in order. A compound curve (polyline, composite)
  // answers new heap pieces, flagged 1 in newExplodedCurve (the caller deletes them); a simple
  // curve answers itself, flagged 0. intrvl, when given, keeps the pieces that overlap it.
  virtual bool explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
                       const AcGeInterval* intrvl = nullptr) const;
  // Points from fromParam to toParam (both included) such that the chords between them stay
  // within approxEps of the curve; paramArray gets their parameters. The arrays are appended to.
  // The base divides the range in halves until a chord's middle is within approxEps of the curve.
  virtual void getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                               AcGeDoubleArray& paramArray) const;

protected:
  AcGeCurve3d() = default;
  AcGeCurve3d(const AcGeCurve3d&) = default;
  AcGeCurve3d& operator=(const AcGeCurve3d&) = default;
};
