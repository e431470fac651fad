#pragma once
// Base of the point entities of 3D space: a geometric entity that is one point.
#include <acad/AcGeEntity3d.h>

namespace AcGe {
// The point kinds, numbered after the last kind of AcGe.h.
inline constexpr EntityId kPointEnt3d = static_cast<EntityId>(kCompositeCrv3d + 1);
inline constexpr EntityId kPosition3d = static_cast<EntityId>(kCompositeCrv3d + 2);
}  // namespace AcGe

class ACAD_API AcGePointEnt3d : public AcGeEntity3d {
public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kPointEnt3d || AcGeEntity3d::isKindOf(id); }

  virtual AcGePoint3d point3d() const = 0;
  operator AcGePoint3d() const { return point3d(); }

  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override {
    return point3d().isEqualTo(pnt, tol);
  }

protected:
  AcGePointEnt3d() = default;
  AcGePointEnt3d(const AcGePointEnt3d&) = default;
  AcGePointEnt3d& operator=(const AcGePointEnt3d&) = default;
};
