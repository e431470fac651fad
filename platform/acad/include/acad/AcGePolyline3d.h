#pragma once
// A 3D polyline through its fit points, straight between them. The parameter of fit point i
// is i; the interval runs from 0 to the last point's index. Closed when the last point equals
// the first. Explodes into its line segments.
#include <acad/AcGeCurve3d.h>

class ACAD_API AcGePolyline3d : public AcGeCurve3d {
public:
  AcGePolyline3d() = default;
  explicit AcGePolyline3d(const AcGePoint3dArray& points) : mPoints(points) {}

  int numFitPoints() const { return mPoints.length(); }
  // index must lie in [0, numFitPoints()).
  AcGePoint3d fitPointAt(int index) const { return mPoints[index]; }
  AcGePolyline3d& setFitPointAt(int index, const AcGePoint3d& point);
  const AcGePoint3dArray& fitPoints() const { return mPoints; }
  // Sum of the segment lengths.
  double length() const;

  AcGePoint3d evalPoint(double param) const override;
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool hasStartPoint(AcGePoint3d& startPoint) const override;
  bool hasEndPoint(AcGePoint3d& endPoint) const override;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
  void getInterval(AcGeInterval& intrvl) const override;
  // One line segment per pair of neighbouring fit points, zero-length ones left out.
  bool explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
               const AcGeInterval* intrvl = nullptr) const override;
  // The fit points within the range, and its two ends.
  void getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                       AcGeDoubleArray& paramArray) const override;

  AcGe::EntityId type() const override { return AcGe::kPolyline3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPolyline3d || AcGeCurve3d::isKindOf(id); }
  AcGePolyline3d* copy() const override { return new AcGePolyline3d(*this); }
  AcGePolyline3d& transformBy(const AcGeMatrix3d& xfm) override;

private:
  AcGePoint3dArray mPoints;
};
