#pragma once
// A bounded planar area: one face of a modeller shape, made from a closed loop of curves.
// The face keeps the plane of its loop. Its normal is the normal of the circle or of the
// lightweight or 2D polyline it was made from; for other loops the plane normal turned
// towards +Z (towards +Y, then +X, for a plane that contains the Z axis).
#include <acad/AcDbEntity.h>

#include <memory>

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDbRegion : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbRegion);
  AcDbRegion();
  ~AcDbRegion() override;

  // One new region per closed loop among the curves (lines, arcs, circles and lightweight, 2D
  // and 3D polylines): a circle or closed polyline is a loop by itself; lines, arcs and open
  // polylines are joined end to end into loops. A loop that does not close or does not lie in
  // a plane makes no region. The caller owns the regions. eInvalidInput for a null curve or
  // another kind of entity, or when no loop closes (no region is handed out then).
  static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

  // eInvalidInput for an empty region.
  Acad::ErrorStatus getArea(double& regionArea) const;
  Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
  bool isNull() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The boundary edges.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  friend class AcDb3dSolid;  // extrudes the shape

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
