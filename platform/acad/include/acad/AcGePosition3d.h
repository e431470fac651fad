/*
 * Stores one point and presents it as an entity. The base class reads it through point3d(), which
 * serves both its isOn test and its conversion to AcGePoint3d.
 */
#pragma once
// A point as a geometric entity (the origin by default).
#include <acad/AcGePointEnt3d.h>

class ACAD_API AcGePosition3d : public AcGePointEnt3d {
public:
  AcGePosition3d() = default;
  // Not explicit, so an AcGePoint3d converts implicitly where an AcGePosition3d is expected.
  AcGePosition3d(const AcGePoint3d& pnt) : mPoint(pnt) {}
  AcGePosition3d(double x, double y, double z) : mPoint(x, y, z) {}

  AcGePosition3d& set(const AcGePoint3d& pnt) {
    mPoint = pnt;
    return *this;
  }
  AcGePosition3d& set(double x, double y, double z) { return set(AcGePoint3d(x, y, z)); }
  AcGePosition3d& operator=(const AcGePoint3d& pnt) { return set(pnt); }

  AcGePoint3d point3d() const override { return mPoint; }

  AcGe::EntityId type() const override { return AcGe::kPosition3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPosition3d || AcGePointEnt3d::isKindOf(id); }
  // The caller owns the new object.
  AcGePosition3d* copy() const override { return new AcGePosition3d(*this); }
  // Changes this object in place; call copy() first to keep the old position.
  AcGePosition3d& transformBy(const AcGeMatrix3d& xfm) override {
    mPoint.transformBy(xfm);
    return *this;
  }

private:
  AcGePoint3d mPoint;
};
