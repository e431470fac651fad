/*
 * Holds four values as the whole state of a point entity and passes them through the entity
 * framework's hooks. Setters and transforms change them, the DWG and DXF pairs carry them to and
 * from a filer, and the grip, snap, extents and draw overrides derive their answers from them.
 */
#pragma once
// A point entity: a position with a normal, a thickness and a rotation of its display.
#include <acad/AcDbEntity.h>

class ACAD_API AcDbPoint : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbPoint);
  AcDbPoint();
  explicit AcDbPoint(const AcGePoint3d& position);
  ~AcDbPoint() override;

  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double ecsRotation() const;
  Acad::ErrorStatus setEcsRotation(double angle);

  // DWG data carries no field tags, so this must read the same types in the same order as
  // dwgOutFields writes them; a field added to one belongs in both.
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  using AcDbEntity::subGetOsnapPoints;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Overriding one overload hides the base class's others of that name, hence the using
  // declarations above.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  // The indices count into the array that subGetGripPoints fills, so both must agree on its order.
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // The position (node).
  Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const override;
  // A point at the position, with the thickness as a trait.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  AcGePoint3d mPosition;
  double mThickness = 0.0;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  double mEcsRotation = 0.0;
};
