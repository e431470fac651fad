/*
 * The unbounded kind of straight curve. It adds no data to the base's point and vector and settles
 * only what depends on bounds: parameters are not clamped, there are no end points, and the line
 * is never closed.
 */
#pragma once
// An unbounded straight line.
#include <acad/AcGeLinearEnt3d.h>

class ACAD_API AcGeLine3d : public AcGeLinearEnt3d {
public:
  static const AcGeLine3d kXAxis;
  static const AcGeLine3d kYAxis;
  static const AcGeLine3d kZAxis;

  // The X axis.
  AcGeLine3d() = default;
  AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& vector) : AcGeLinearEnt3d(point, vector) {}
  // The vector keeps its length, so parameter 1 is point2: through (0,0,0) and (4,0,0), parameter
  // 0.5 gives (2,0,0).
  AcGeLine3d(const AcGePoint3d& point1, const AcGePoint3d& point2) : AcGeLinearEnt3d(point1, point2 - point1) {}

  AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& vector) {
    mPoint = point;
    mVector = vector;
    return *this;
  }
  AcGeLine3d& set(const AcGePoint3d& point1, const AcGePoint3d& point2) { return set(point1, point2 - point1); }

  AcGe::EntityId type() const override { return AcGe::kLine3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kLine3d || AcGeLinearEnt3d::isKindOf(id); }
  AcGeLine3d* copy() const override { return new AcGeLine3d(*this); }

  bool hasStartPoint(AcGePoint3d&) const override { return false; }
  bool hasEndPoint(AcGePoint3d&) const override { return false; }
  bool isClosed(const AcGeTol& = AcGeContext::gTol) const override { return false; }

protected:
  // Every parameter lies on the line, so -3 stays -3.
  double clampParam(double param) const override { return param; }
};
