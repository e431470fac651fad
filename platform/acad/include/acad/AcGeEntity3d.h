#pragma once
// Base of the geometric entities of 3D space (curves and surfaces). Entities are values:
// copy them freely; copy() gives a new heap copy of the dynamic type.
#include <acad/AcGeMatrix3d.h>

class ACAD_API AcGeEntity3d {
public:
  virtual ~AcGeEntity3d() = default;

  virtual AcGe::EntityId type() const = 0;
  // True when this entity is of kind id or derives from it.
  virtual bool isKindOf(AcGe::EntityId id) const { return id == AcGe::kEntity3d; }
  // A heap copy owned by the caller.
  virtual AcGeEntity3d* copy() const = 0;

  virtual bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  virtual AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) = 0;

protected:
  AcGeEntity3d() = default;
  AcGeEntity3d(const AcGeEntity3d&) = default;
  AcGeEntity3d& operator=(const AcGeEntity3d&) = default;
};
