#pragma once
// A bounded planar area: one face of a modeller shape, made from closed loops of curves.
// The face keeps the plane of its loop; its normal is the plane normal turned towards +Z
// (towards +Y, then +X, for a plane that contains the Z axis), or the normal of its arcs and
// circles.
#include <acad/AcDbEntity.h>
#include <acad/AcGePlane.h>

#include <memory>

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDbRegion : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbRegion);
  AcDbRegion();
  ~AcDbRegion() override;

  // One new region per closed loop among the curves (lines, arcs, circles and closed
  // lightweight, 2D and 3D polylines); lines and arcs are joined end to end into loops, a
  // loop that does not close or does not lie in a plane makes no region. The caller owns the
  // regions. eInvalidInput for a null curve or another kind of entity, or when no loop
  // closes (no region is handed out then).
  static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

  // eInvalidInput for an empty region.
  Acad::ErrorStatus getArea(double& regionArea) const;
  Acad::ErrorStatus getPerimeter(double& perimeter) const;
  Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
  Acad::ErrorStatus getPlane(AcGePlane& plane) const;
  bool isNull() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

  // The modeller shape (for the host's solids).
  const qenacad::solid::OcctShape& shape() const { return *mShape; }

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The boundary edges.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
