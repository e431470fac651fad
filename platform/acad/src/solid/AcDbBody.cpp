/*
 * Wraps a modeller shape as a database entity that can be replaced, transformed, measured, drawn
 * and filed. The shape holder is created with the object, so methods test the shape inside it and
 * not the pointer. The geometric work is passed to the shared qenacad::solid helpers, after the
 * read or write assertion.
 */
#include <acad/AcDbBody.h>

#include <acad/AcDbDwgFiler.h>

#include "../ent/EntStartup.h"
#include "OcctShape.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBody, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, BODY, ObjectDBX Classes)

using qenacad::solid::OcctShape;

AcDbBody::AcDbBody() : mShape(std::make_unique<OcctShape>()) {}
AcDbBody::~AcDbBody() = default;

Acad::ErrorStatus AcDbBody::setASMBody(const void* modelerNewEntity) {
  assertWriteEnabled();
  // Takes ownership: the passed object must be an OcctShape made with new, and it is deleted on
  // return. Null empties the body.
  std::unique_ptr<const OcctShape> body(static_cast<const OcctShape*>(modelerNewEntity));
  mShape->shape = body ? body->shape : TopoDS_Shape();
  return Acad::eOk;
}

bool AcDbBody::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

Acad::ErrorStatus AcDbBody::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The transform runs on a copy, so an error leaves the stored shape as it was.
  TopoDS_Shape moved = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(moved, xform);
  if (es == Acad::eOk) mShape->shape = moved;
  return es;
}

Acad::ErrorStatus AcDbBody::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

bool AcDbBody::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  assertReadEnabled();
  qenacad::solid::drawShape(mShape->shape, *mode);
  return true;
}

Acad::ErrorStatus AcDbBody::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::writeShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDbBody::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::readShape(filer, mShape->shape);
}
