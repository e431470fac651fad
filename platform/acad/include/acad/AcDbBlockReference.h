#pragma once
// An insertion of a block: the block's entities carried by the block transform
//   position * ECS(normal) * rotation about Z * scale factors * (-block origin),
// plus the attributes the reference owns.
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectIterator.h>
#include <acad/AcGeScale3d.h>

#include <memory>
#include <vector>

class AcDbAttribute;

class ACAD_API AcDbBlockReference : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbBlockReference);
  AcDbBlockReference();
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
  ~AcDbBlockReference() override;

  AcDbObjectId blockTableRecord() const;
  virtual Acad::ErrorStatus setBlockTableRecord(AcDbObjectId blockTableRecord);
  AcGePoint3d position() const;
  virtual Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGeScale3d scaleFactors() const;
  // A zero factor is refused (eInvalidInput).
  virtual Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
  double rotation() const;
  virtual Acad::ErrorStatus setRotation(double angle);
  AcGeVector3d normal() const;
  virtual Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  // The transform from block coordinates to world coordinates.
  AcGeMatrix3d blockTransform() const;
  // The block transform.
  void getEcs(AcGeMatrix3d& retVal) const override;
  // Takes position, normal, rotation and scale factors from the transform;
  // eCannotScaleNonUniformly for a shear or projection (the reference is left as it was).
  virtual Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& xform);

  // Attributes: the reference must be in a database (eNotInDatabase). The attribute is added
  // to the reference's database, owned by the reference, and stays open: the caller closes it.
  Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute);
  Acad::ErrorStatus appendAttribute(AcDbObjectId& attributeId, AcDbAttribute* attribute);
  // A new iterator over the attributes in order; the caller deletes it.
  AcDbObjectIterator* attributeIterator() const;
  const std::vector<AcDbObjectId>& attributeIds() const;

  // Explodes the reference and appends the pieces to the reference's owner (eNotInDatabase
  // when it has none); the reference itself stays.
  Acad::ErrorStatus explodeToOwnerSpace() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  // Carries the block transform and the attributes.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  // The block's entities (not its attribute definitions unless constant) carried by the
  // block transform, with the visible attributes; eInvalidExtents for a block that does not
  // open or draws nothing.
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Copies of the block's entities carried by the block transform; the reference's
  // attributes are not part of the result.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  using AcDbEntity::subGetOsnapPoints;
  // The insertion point (ins).
  Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const override;
  // The attributes.
  void getSubentityIds(std::vector<AcDbObjectId>& ids) const override;
  // Erases (unerases) the attributes with the reference.
  Acad::ErrorStatus subErase(bool erasing) override;
  // The general properties; a compound object, with attributes when it has some.
  std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
  // The block's entities under the block transform (pushed on the geometry's model transforms),
  // then the attributes. Each is a nested drawable: by-block colour, linetype and line weight
  // take the reference's own from the traits in force.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  AcGePoint3d blockOrigin() const;
  Acad::ErrorStatus decompose(const AcGeMatrix3d& xform);

  AcDbObjectId mBlock;
  AcGePoint3d mPosition;
  AcGeScale3d mScale;
  double mRotation = 0.0;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  std::vector<AcDbObjectId> mAttributes;
};
