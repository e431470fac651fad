#pragma once
// A body: any faces of the modeller, open or closed, without a kind of its own. It is made
// from the modeller body of another entity (AcDbSurface::ASMBodyCopy) and traversed like one.
#include <acad/AcDbEntity.h>

#include <memory>

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDbBody : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbBody);
  AcDbBody();
  ~AcDbBody() override;

  // Takes over a modeller body that ASMBodyCopy handed out (null empties the body).
  Acad::ErrorStatus setASMBody(const void* modelerNewEntity);
  bool isNull() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  friend class AcBrBrep;  // traverses it

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
