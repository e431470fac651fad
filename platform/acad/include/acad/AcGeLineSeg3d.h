/*
 * Keeps a segment as its start and the whole vector to its end, in the base's mPoint and mVector.
 * Because the vector is not made unit, the base's evalPoint runs from the start at 0 to the end at
 * 1, and the vector's length is the segment's. clampParam and getInterval both state that 0 to 1
 * range and must stay in step.
 */
#pragma once
// A straight segment; parameter 0 is its start, 1 its end.
#include <acad/AcGeLinearEnt3d.h>

class ACAD_API AcGeLineSeg3d : public AcGeLinearEnt3d {
public:
  // The segment from the origin to (1, 0, 0).
  AcGeLineSeg3d() = default;
  AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end) : AcGeLinearEnt3d(start, end - start) {}
  AcGeLineSeg3d(const AcGePoint3d& start, const AcGeVector3d& vector) : AcGeLinearEnt3d(start, vector) {}

  AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGePoint3d& end) {
    mPoint = start;
    mVector = end - start;
    return *this;
  }
  AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGeVector3d& vector) {
    mPoint = start;
    mVector = vector;
    return *this;
  }

  AcGePoint3d startPoint() const { return mPoint; }
  AcGePoint3d endPoint() const { return mPoint + mVector; }
  AcGePoint3d midPoint() const { return mPoint + mVector * 0.5; }
  double length() const { return mVector.length(); }

  AcGe::EntityId type() const override { return AcGe::kLineSeg3d; }
  bool isKindOf(AcGe::EntityId id) const override {
    return id == AcGe::kLineSeg3d || AcGeLinearEnt3d::isKindOf(id);
  }
  AcGeLineSeg3d* copy() const override { return new AcGeLineSeg3d(*this); }

  bool hasStartPoint(AcGePoint3d& startPoint) const override {
    startPoint = mPoint;
    return true;
  }
  bool hasEndPoint(AcGePoint3d& endPoint) const override {
    endPoint = mPoint + mVector;
    return true;
  }
  // The ends coincide only when the segment has shrunk to a point within tolerance.
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override { return mVector.length() <= tol.equalPoint(); }
  void getInterval(AcGeInterval& intrvl) const override { intrvl = AcGeInterval(0.0, 1.0); }
  // A straight piece needs only its two ends.
  void getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                       AcGeDoubleArray& paramArray) const override;

protected:
  // Moves a parameter beyond an end onto that end: -0.2 becomes 0, 1.5 becomes 1, and 0.4 stays.
  double clampParam(double param) const override { return param < 0.0 ? 0.0 : param > 1.0 ? 1.0 : param; }
};
