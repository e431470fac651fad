#pragma once
// A wipeout ("WIPEOUT"): a planar polygon that masks what lies behind it with the background,
// drawn filled, with its frame shown or not. The boundary is closed implicitly.
#include <acad/AcDbEntity.h>
#include <acad/AcGePoint3dArray.h>

class ACAD_API AcDbWipeout : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbWipeout);
  AcDbWipeout();
  ~AcDbWipeout() override;

  // At least three points in the plane of the normal (a last point equal to the first is
  // dropped); eInvalidInput otherwise, the wipeout unchanged.
  Acad::ErrorStatus setFrom(const AcGePoint3dArray& points, const AcGeVector3d& normal);
  Acad::ErrorStatus getVertices(AcGePoint3dArray& points) const;
  AcGeVector3d normal() const;
  bool frameVisible() const;
  Acad::ErrorStatus setFrameVisible(bool visible);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The vertices.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // A filled polygon, then the frame as a closed polyline when it is shown.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  AcGePoint3dArray mPoints;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  bool mFrame = true;
};
