#pragma once
// A filled two-dimensional solid: a triangle or quadrilateral in the plane of its normal (a
// triangle repeats its third point as the fourth). As the host fills it, the corners run
// 0, 1, 3, 2 around the outline; a thickness extrudes it along the normal.
#include <acad/AcDbEntity.h>

class ACAD_API AcDbSolid : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbSolid);
  AcDbSolid();
  AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3);
  AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2);
  ~AcDbSolid() override;

  // Corner indexes 0..3; eInvalidIndex otherwise.
  Acad::ErrorStatus getPointAt(std::uint16_t index, AcGePoint3d& point) const;
  Acad::ErrorStatus setPointAt(std::uint16_t index, const AcGePoint3d& point);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  // Unit length; a zero vector is eInvalidInput.
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  // The corners and the normal; the thickness scales with the normal's length.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The four corners.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // A filled polygon along the outline (three corners for a triangle).
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  // The outline, corners 0, 1, 3, 2; its length (3 or 4).
  int outline(AcGePoint3d (&points)[4]) const;

  AcGePoint3d mPoints[4];
  double mThickness = 0.0;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
};
