#include <acad/AcDbRegion.h>

#include <acad/AcDb2dPolyline.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "../ent/EntStartup.h"
#include "OcctShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <optional>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, REGION,
                        ObjectDBX Classes)

using qenacad::solid::OcctShape;

namespace {

constexpr double kJoinTolerance = 1e-6;

gp_Pnt toPnt(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

// The face's outward normal (its plane's axis, turned for a reversed face).
std::optional<gp_Dir> faceNormal(const TopoDS_Face& face) {
  BRepAdaptor_Surface surface(face, false);
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  gp_Dir normal = surface.Plane().Axis().Direction();
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return normal;
}

// A normal towards +Z; towards +Y, then +X, for one perpendicular to Z.
gp_Dir upwards(const gp_Dir& normal) {
  const double tol = 1e-9;
  const double sign = std::abs(normal.Z()) > tol ? normal.Z() : std::abs(normal.Y()) > tol ? normal.Y() : normal.X();
  return sign < 0.0 ? normal.Reversed() : normal;
}

// A segment of a curve between two parameters: a line when bulge is 0, else the arc through
// the curve's point halfway.
bool addSegment(const AcDbCurve* curve, double from, double to, bool straight, std::vector<TopoDS_Edge>& edges) {
  AcGePoint3d a, b;
  if (curve->getPointAtParam(from, a) != Acad::eOk || curve->getPointAtParam(to, b) != Acad::eOk) return false;
  if (a.isEqualTo(b, AcGeTol(kJoinTolerance, kJoinTolerance))) return true;  // zero-length segment
  if (straight) {
    BRepBuilderAPI_MakeEdge edge(toPnt(a), toPnt(b));
    if (!edge.IsDone()) return false;
    edges.push_back(edge.Edge());
    return true;
  }
  AcGePoint3d middle;
  if (curve->getPointAtParam(0.5 * (from + to), middle) != Acad::eOk) return false;
  GC_MakeArcOfCircle arc(toPnt(a), toPnt(middle), toPnt(b));
  if (!arc.IsDone()) return false;
  BRepBuilderAPI_MakeEdge edge(arc.Value());
  if (!edge.IsDone()) return false;
  edges.push_back(edge.Edge());
  return true;
}

// The edges of one curve and whether it is a loop by itself; false for a curve of another kind.
bool edgesOf(const AcDbEntity* entity, std::vector<TopoDS_Edge>& edges, bool& closedLoop,
             std::optional<gp_Dir>& ownNormal) {
  closedLoop = false;
  if (const auto* circle = AcDbCircle::cast(entity)) {
    const AcGeVector3d n = circle->normal();
    const gp_Circ geometry(gp_Ax2(toPnt(circle->center()), gp_Dir(n.x, n.y, n.z)), circle->radius());
    BRepBuilderAPI_MakeEdge edge(geometry);
    if (!edge.IsDone()) return false;
    edges.push_back(edge.Edge());
    closedLoop = true;
    ownNormal = gp_Dir(n.x, n.y, n.z);
    return true;
  }
  if (const auto* line = AcDbLine::cast(entity)) {
    double s = 0, e = 0;
    line->getStartParam(s);
    line->getEndParam(e);
    return addSegment(line, s, e, true, edges);
  }
  if (const auto* arc = AcDbArc::cast(entity)) {
    double s = 0, e = 0;
    arc->getStartParam(s);
    arc->getEndParam(e);
    return addSegment(arc, s, e, false, edges);
  }
  if (const auto* pline = AcDbPolyline::cast(entity)) {
    const unsigned n = pline->numVerts();
    const unsigned segments = pline->isClosed() ? n : (n > 0 ? n - 1 : 0);
    for (unsigned i = 0; i < segments; ++i) {
      double bulge = 0.0;
      pline->getBulgeAt(i, bulge);
      if (!addSegment(pline, i, i + 1.0, bulge == 0.0, edges)) return false;
    }
    closedLoop = pline->isClosed();
    const AcGeVector3d nv = pline->normal();
    ownNormal = gp_Dir(nv.x, nv.y, nv.z);
    return true;
  }
  if (const auto* pline2d = AcDb2dPolyline::cast(entity)) {
    const unsigned n = pline2d->numVerts();
    const unsigned segments = pline2d->isClosed() ? n : (n > 0 ? n - 1 : 0);
    for (unsigned i = 0; i < segments; ++i) {
      AcGePoint2d point;
      double bulge = 0.0;
      pline2d->getVertexAt(i, point, bulge);
      if (!addSegment(pline2d, i, i + 1.0, bulge == 0.0, edges)) return false;
    }
    closedLoop = pline2d->isClosed();
    const AcGeVector3d nv = pline2d->normal();
    ownNormal = gp_Dir(nv.x, nv.y, nv.z);
    return true;
  }
  if (const auto* pline3d = AcDb3dPolyline::cast(entity)) {
    const unsigned n = pline3d->numVerts();
    const unsigned segments = pline3d->isClosed() ? n : (n > 0 ? n - 1 : 0);
    for (unsigned i = 0; i < segments; ++i)
      if (!addSegment(pline3d, i, i + 1.0, true, edges)) return false;
    closedLoop = pline3d->isClosed();
    return true;
  }
  return false;
}

// The planar face of a closed wire with the wanted normal; null when the wire is not planar.
TopoDS_Face faceOf(const TopoDS_Wire& wire, const std::optional<gp_Dir>& ownNormal) {
  BRepBuilderAPI_MakeFace make(wire, true);
  if (!make.IsDone()) return {};
  TopoDS_Face face = make.Face();
  const std::optional<gp_Dir> normal = faceNormal(face);
  if (!normal) return {};
  const gp_Dir wanted = ownNormal && std::abs(ownNormal->Dot(*normal)) > 1e-6 ? *ownNormal : upwards(*normal);
  if (normal->Dot(wanted) < 0.0) face.Reverse();
  return face;
}

}  // namespace

AcDbRegion::AcDbRegion() : mShape(std::make_unique<OcctShape>()) {}
AcDbRegion::~AcDbRegion() = default;

Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions) {
  std::vector<TopoDS_Face> faces;
  try {
    Handle(TopTools_HSequenceOfShape) loose = new TopTools_HSequenceOfShape();
    for (int i = 0; i < curveSegments.length(); ++i) {
      const auto* entity = AcDbEntity::cast(static_cast<AcRxObject*>(curveSegments[i]));
      if (entity == nullptr) return Acad::eInvalidInput;
      std::vector<TopoDS_Edge> edges;
      bool closedLoop = false;
      std::optional<gp_Dir> ownNormal;
      if (!edgesOf(entity, edges, closedLoop, ownNormal)) return Acad::eInvalidInput;
      if (!closedLoop) {
        for (const TopoDS_Edge& edge : edges) loose->Append(edge);
        continue;
      }
      BRepBuilderAPI_MakeWire wire;
      for (const TopoDS_Edge& edge : edges) wire.Add(edge);
      if (!wire.IsDone()) continue;
      const TopoDS_Face face = faceOf(wire.Wire(), ownNormal);
      if (!face.IsNull()) faces.push_back(face);
    }
    if (loose->Length() > 0) {
      Handle(TopTools_HSequenceOfShape) wires;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(loose, kJoinTolerance, false, wires);
      for (int i = 1; !wires.IsNull() && i <= wires->Length(); ++i) {
        const TopoDS_Wire wire = TopoDS::Wire(wires->Value(i));
        if (!BRep_Tool::IsClosed(wire)) continue;
        const TopoDS_Face face = faceOf(wire, std::nullopt);
        if (!face.IsNull()) faces.push_back(face);
      }
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (faces.empty()) return Acad::eInvalidInput;
  for (const TopoDS_Face& face : faces) {
    auto* region = new AcDbRegion();
    region->mShape->shape = face;
    regions.append(region);
  }
  return Acad::eOk;
}

bool AcDbRegion::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

Acad::ErrorStatus AcDbRegion::getArea(double& regionArea) const {
  assertReadEnabled();
  regionArea = 0.0;
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(mShape->shape, props);
  regionArea = props.Mass();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getNormal(AcGeVector3d& normal) const {
  assertReadEnabled();
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  TopExp_Explorer faces(mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const std::optional<gp_Dir> direction = faceNormal(TopoDS::Face(faces.Current()));
  if (!direction) return Acad::eInvalidInput;
  normal.set(direction->X(), direction->Y(), direction->Z());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  TopoDS_Shape moved = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(moved, xform);
  if (es == Acad::eOk) mShape->shape = moved;
  return es;
}

Acad::ErrorStatus AcDbRegion::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

bool AcDbRegion::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  assertReadEnabled();
  qenacad::solid::drawEdges(mShape->shape, mode->geometry(), mode->deviation(kAcGiMaxDevForCurve, AcGePoint3d()));
  return true;
}

Acad::ErrorStatus AcDbRegion::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::writeShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDbRegion::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::readShape(filer, mShape->shape);
}
