#include <acad/AcDb3dSolid.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "../ent/EntStartup.h"
#include "OcctShape.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Mat.hxx>

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDb3dSolid, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, 3DSOLID,
                        ObjectDBX Classes)

using qenacad::solid::OcctShape;

namespace {

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

// The region's face swept straight along the vector.
TopoDS_Shape prism(const TopoDS_Face& face, const gp_Vec& sweep) {
  BRepPrimAPI_MakePrism make(face, sweep, true);
  return make.IsDone() ? make.Shape() : TopoDS_Shape();
}

// The face's outer loop joined by ruled faces to the loop offset inwards by inset and moved
// along the vector.
TopoDS_Shape taperedPrism(const TopoDS_Face& face, const gp_Vec& sweep, double inset) {
  const TopoDS_Wire bottom = BRepTools::OuterWire(face);
  BRepOffsetAPI_MakeOffset offset(face, GeomAbs_Intersection);
  offset.Perform(-inset);
  if (!offset.IsDone()) return {};
  TopExp_Explorer wires(offset.Shape(), TopAbs_WIRE);
  if (!wires.More()) return {};
  const TopoDS_Wire shrunk = TopoDS::Wire(wires.Current());
  wires.Next();
  if (wires.More()) return {};  // the loop fell apart
  gp_Trsf lift;
  lift.SetTranslation(sweep);
  const TopoDS_Wire top = TopoDS::Wire(BRepBuilderAPI_Transform(shrunk, lift, true).Shape());
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(bottom);
  loft.AddWire(top);
  loft.CheckCompatibility(false);
  loft.Build();
  return loft.IsDone() ? loft.Shape() : TopoDS_Shape();
}

}  // namespace

AcDb3dSolid::AcDb3dSolid() : mShape(std::make_unique<OcctShape>()) {}
AcDb3dSolid::~AcDb3dSolid() = default;

bool AcDb3dSolid::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

Acad::ErrorStatus AcDb3dSolid::extrude(const AcDbRegion* region, double height, double taperAngle) {
  if (region == nullptr || region->isNull() || height == 0.0 || !std::isfinite(height)) return Acad::eInvalidInput;
  if (!(std::abs(taperAngle) < M_PI / 2.0)) return Acad::eInvalidInput;
  AcGeVector3d normal;
  if (region->getNormal(normal) != Acad::eOk) return Acad::eInvalidInput;
  TopExp_Explorer faces(region->mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const TopoDS_Face face = TopoDS::Face(faces.Current());
  const gp_Vec sweep(normal.x * height, normal.y * height, normal.z * height);
  TopoDS_Shape body;
  try {
    if (taperAngle == 0.0) {
      // Swept along the face's normal, the prism faces outwards.
      body = prism(height > 0.0 ? face : TopoDS::Face(face.Reversed()), sweep);
      if (body.IsNull()) return Acad::eInvalidInput;
    } else {
      body = taperedPrism(face, sweep, std::abs(height) * std::tan(taperAngle));
      if (body.IsNull()) return Acad::eInvalidInput;
      const double volume = volumeOf(body);
      if (std::abs(volume) <= 0.0 || !std::isfinite(volume)) return Acad::eInvalidInput;
      if (volume < 0.0) body.Reverse();
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                           double prodInertia[3], double prinMoments[3], AcGeVector3d prinAxes[3],
                                           double radiiGyration[3], AcDbExtents& extents) const {
  assertReadEnabled();
  volume = 0.0;
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  GProp_GProps props;
  try {
    BRepGProp::VolumeProperties(mShape->shape, props);
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  volume = props.Mass();
  const gp_Pnt c = props.CentreOfMass();
  centroid.set(c.X(), c.Y(), c.Z());
  // The inertia tensor about the centroid, carried to the world axes (parallel axes).
  const gp_Mat central = props.MatrixOfInertia();
  const double d[3] = {c.X(), c.Y(), c.Z()};
  const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double world[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) world[i][j] = central(i + 1, j + 1) + volume * ((i == j ? d2 : 0.0) - d[i] * d[j]);
  for (int i = 0; i < 3; ++i) momInertia[i] = world[i][i];
  prodInertia[0] = -world[1][2];
  prodInertia[1] = -world[2][0];
  prodInertia[2] = -world[0][1];
  const GProp_PrincipalProps principal = props.PrincipalProperties();
  principal.Moments(prinMoments[0], prinMoments[1], prinMoments[2]);
  const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                          principal.ThirdAxisOfInertia()};
  for (int i = 0; i < 3; ++i) prinAxes[i].set(axes[i].X(), axes[i].Y(), axes[i].Z());
  for (int i = 0; i < 3; ++i) radiiGyration[i] = volume > 0.0 ? std::sqrt(std::abs(momInertia[i]) / volume) : 0.0;
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

Acad::ErrorStatus AcDb3dSolid::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  TopoDS_Shape moved = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(moved, xform);
  if (es == Acad::eOk) mShape->shape = moved;
  return es;
}

Acad::ErrorStatus AcDb3dSolid::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

bool AcDb3dSolid::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  assertReadEnabled();
  const double deviation = mode->deviation(kAcGiMaxDevForCurve, AcGePoint3d());
  // Hidden, shaded and rendered forms draw the faces; the standard display the edges.
  if (mode->regenType() == kAcGiHideOrShadeCommand || mode->regenType() == kAcGiRenderCommand)
    qenacad::solid::drawFaceShells(mShape->shape, mode->geometry(), deviation);
  else
    qenacad::solid::drawEdges(mShape->shape, mode->geometry(), deviation);
  return true;
}

Acad::ErrorStatus AcDb3dSolid::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::writeShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDb3dSolid::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::readShape(filer, mShape->shape);
}
