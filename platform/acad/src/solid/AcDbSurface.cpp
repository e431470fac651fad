/*
 * Holds a surface as an OCCT shape and makes new surfaces from regions or from boolean operations
 * on two surfaces. Results of both kinds pass through facesOf, which keeps just the faces.
 * Transforming, extents, drawing and filing are handed to the helpers in qenacad::solid. An empty
 * surface is one whose inner shape is null; the holder around it is created in the constructor, so
 * methods reach through mShape without testing it.
 */
#include <acad/AcDbSurface.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbRegion.h>

#include "../ent/EntStartup.h"
#include "OcctShape.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

ACRX_DXF_DEFINE_MEMBERS(AcDbSurface, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, SURFACE,
                        ObjectDBX Classes)

using qenacad::solid::OcctShape;

namespace {

// The faces of the shape as one compound; null without face.
TopoDS_Shape facesOf(const TopoDS_Shape& shape) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  // A compound without children is still not a null shape, so the flag is needed to let callers
  // detect "no face" with IsNull.
  bool any = false;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    builder.Add(compound, it.Current());
    any = true;
  }
  return any ? TopoDS_Shape(compound) : TopoDS_Shape();
}

}  // namespace

AcDbSurface::AcDbSurface() : mShape(std::make_unique<OcctShape>()) {}
AcDbSurface::~AcDbSurface() = default;

// The caller owns the returned holder and has to delete it as an OcctShape, since the void pointer
// carries no type. Copying a TopoDS_Shape copies a handle, so the underlying geometry is shared
// with this surface.
void* AcDbSurface::ASMBodyCopy(bool) const {
  assertReadEnabled();
  if (mShape->shape.IsNull()) return nullptr;
  return new OcctShape{mShape->shape};
}

bool AcDbSurface::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

// Only a region that is not null is accepted; any other entity type fails the cast. On success the
// caller receives a new surface, on failure a null pointer.
Acad::ErrorStatus AcDbSurface::createFrom(const AcDbEntity* fromEntity, AcDbSurface*& newSurface) {
  newSurface = nullptr;
  const auto* region = AcDbRegion::cast(fromEntity);
  if (region == nullptr || region->isNull()) return Acad::eInvalidInput;
  const TopoDS_Shape faces = facesOf(region->mShape->shape);
  if (faces.IsNull()) return Acad::eInvalidInput;
  newSurface = new AcDbSurface();
  newSurface->mShape->shape = faces;
  return Acad::eOk;
}

// Shared body of the boolean methods. Both operands need a shape, and they keep their own; the
// result goes into a new surface owned by the caller.
Acad::ErrorStatus AcDbSurface::combined(AcDb::BoolOperType operation, const AcDbSurface* other,
                                        AcDbSurface*& newSurface) const {
  newSurface = nullptr;
  assertReadEnabled();
  if (other == nullptr || mShape->shape.IsNull() || other->mShape->shape.IsNull()) return Acad::eInvalidInput;
  const TopoDS_Shape combined = qenacad::solid::booleanOf(operation, mShape->shape, other->mShape->shape);
  const TopoDS_Shape faces = combined.IsNull() ? TopoDS_Shape() : facesOf(combined);
  // Covers a failed operation and one that leaves no face, for example when nothing remains after
  // a subtraction; both report eInvalidInput.
  if (faces.IsNull()) return Acad::eInvalidInput;
  newSurface = new AcDbSurface();
  newSurface->mShape->shape = faces;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSurface::booleanUnion(const AcDbSurface* other, AcDbSurface*& newSurface) const {
  return combined(AcDb::kBoolUnite, other, newSurface);
}

// The order matters: other is taken away from this surface.
Acad::ErrorStatus AcDbSurface::booleanSubtract(const AcDbSurface* other, AcDbSurface*& newSurface) const {
  return combined(AcDb::kBoolSubtract, other, newSurface);
}

Acad::ErrorStatus AcDbSurface::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(mShape->shape, props);
  // For surface properties the mass is the area, summed over the faces of the shape.
  area = props.Mass();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSurface::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The transform works on a local handle, and the member is replaced only on success, so a
  // refused matrix leaves the surface unchanged.
  TopoDS_Shape moved = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(moved, xform);
  if (es == Acad::eOk) mShape->shape = moved;
  return es;
}

Acad::ErrorStatus AcDbSurface::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

bool AcDbSurface::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  assertReadEnabled();
  qenacad::solid::drawShape(mShape->shape, *mode);
  return true;
}

// The base fields go first and the shape follows; dwgInFields reads in the same order, and both
// stop early if the base part fails.
Acad::ErrorStatus AcDbSurface::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::writeShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDbSurface::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::readShape(filer, mShape->shape);
}
