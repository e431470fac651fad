#pragma once
// A surface body: one or more faces of the modeller, open or closed, made from a region (a
// planar surface) or from a mesh, and combined with others of its kind.
#include <acad/AcDb.h>
#include <acad/AcDbEntity.h>

#include <memory>

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDbSurface : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbSurface);
  AcDbSurface();
  ~AcDbSurface() override;

  // A new surface (not in a database, the caller owns it) of the faces of a region: a planar
  // surface with the region's holes. eInvalidInput for another entity or an empty region.
  static Acad::ErrorStatus createFrom(const AcDbEntity* fromEntity, AcDbSurface*& newSurface);

  // A new surface of this one's faces joined with (union) or cut by (subtract) the other's; this
  // and the other stay as they are. eInvalidInput for null or empty operands or when the
  // modeller cannot finish; newSurface is null then.
  Acad::ErrorStatus booleanUnion(const AcDbSurface* other, AcDbSurface*& newSurface) const;
  Acad::ErrorStatus booleanSubtract(const AcDbSurface* other, AcDbSurface*& newSurface) const;

  // The area of all faces; eInvalidInput for an empty surface.
  Acad::ErrorStatus getArea(double& area) const;
  bool isNull() const;
  // A copy of the modeller body for AcDbBody::setASMBody, which takes it over; null for an
  // empty surface.
  void* ASMBodyCopy(bool deepCopy = false) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The edges of the faces.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  Acad::ErrorStatus combined(AcDb::BoolOperType operation, const AcDbSurface* other, AcDbSurface*& newSurface) const;

  friend class AcDb3dSolid;  // bounds solids
  friend class AcDbSubDMesh; // made from meshes
  friend class AcBrBrep;     // traverses it

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
