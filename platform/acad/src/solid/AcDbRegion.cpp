/*
 * Builds planar faces from curves and keeps them as regions that can be combined, measured,
 * intersected, drawn and filed. createFromCurves sends each entity through edgesOf: a curve closed
 * by itself becomes a face at once, while open ones are pooled and joined into loops afterwards,
 * and faceOf orients the result. During that pass addSegment reports its pieces through the
 * file-level gStraight and gCurved, so the pointer must be set just before edgesOf and cleared
 * after it. A null shape stands for an empty region, which the area, normal and boolean methods
 * refuse.
 */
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

#include "../db/FaultInjection.h"
#include "../ent/EntStartup.h"
#include "OcctShape.h"
#include "PlanarNetwork.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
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
#include <gp_Mat.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, REGION,
                        ObjectDBX Classes)

using qenacad::solid::OcctShape;
using qenacad::solid::Segment3d;

namespace {

// Shared by the zero-length test, the joining of loose pieces and the coplanarity check, so a
// change here moves all three.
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
  // The tolerance keeps rounding noise from choosing the side: (1, 0, -1e-12) is judged by X and
  // stays, where a plain sign test on Z would flip it. A clear case such as (0.6, 0, -0.8) becomes
  // (-0.6, 0, 0.8).
  const double tol = 1e-9;
  const double sign = std::abs(normal.Z()) > tol ? normal.Z() : std::abs(normal.Y()) > tol ? normal.Y() : normal.X();
  return sign < 0.0 ? normal.Reversed() : normal;
}

// A segment of a curve between two parameters: a line when bulge is 0, else the arc through
// the curve's point halfway.
// Straight segments are also kept as such for the loop and network search.
std::vector<Segment3d>* gStraight = nullptr;
// Stays set once an arc segment has been reported, until createFromCurves resets it at its next
// start.
bool gCurved = false;

bool addSegment(const AcDbCurve* curve, double from, double to, bool straight, std::vector<TopoDS_Edge>& edges) {
  AcGePoint3d a, b;
  if (curve->getPointAtParam(from, a) != Acad::eOk || curve->getPointAtParam(to, b) != Acad::eOk) return false;
  // Counts as success without adding an edge, so repeated vertices do not fail a polyline. A
  // caller can therefore get true with no edges at all.
  if (a.isEqualTo(b, AcGeTol(kJoinTolerance, kJoinTolerance))) return true;  // zero-length segment
  // The pointer is null when curveWire is the caller, and then nothing is recorded.
  if (gStraight != nullptr) {
    if (straight)
      gStraight->push_back({a, b});
    else
      gCurved = true;
  }
  if (straight) {
    BRepBuilderAPI_MakeEdge edge(toPnt(a), toPnt(b));
    if (!edge.IsDone()) return false;
    edges.push_back(edge.Edge());
    return true;
  }
  // Three points fix the arc, so the curve's own normal and bulge sign are not needed. For
  // polyline segment 2 the parameters 2 and 3 give the middle at 2.5. Points that define no circle
  // make the construction fail, and the curve is refused.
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
  // Edges are appended in curve order. ownNormal is set only for circles and the two planar
  // polyline kinds; for lines, arcs and 3D polylines it stays unset and faceOf chooses a side.
  // When false is returned, edges may already hold part of the curve.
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
    // A closed polyline has one more segment, from the last vertex back to the first: 4 vertices
    // give 4 segments closed and 3 open. The test for n > 0 stops the unsigned n - 1 from wrapping
    // on an empty polyline.
    const unsigned segments = pline->isClosed() ? n : (n > 0 ? n - 1 : 0);
    for (unsigned i = 0; i < segments; ++i) {
      double bulge = 0.0;
      pline->getBulgeAt(i, bulge);
      // Whole parameters are the vertices, so segment i runs from i to i + 1, and a closed
      // polyline's last segment ends at parameter n.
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
      // Only the bulge is used; the end points come from the curve parameters in addSegment.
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
    // Segments of this kind are taken as straight, and no normal is reported because the vertices
    // need not lie in a plane.
    for (unsigned i = 0; i < segments; ++i)
      if (!addSegment(pline3d, i, i + 1.0, true, edges)) return false;
    closedLoop = pline3d->isClosed();
    return true;
  }
  return false;
}

// The planar face of a closed wire with the wanted normal; null when the wire is not planar.
TopoDS_Face faceOf(const TopoDS_Wire& wire, const std::optional<gp_Dir>& ownNormal) {
  // The second argument allows only a plane as the surface, so a wire that does not lie in one
  // fails here and is not filled with a curved face.
  BRepBuilderAPI_MakeFace make(wire, true);
  if (!make.IsDone()) return {};
  TopoDS_Face face = make.Face();
  const std::optional<gp_Dir> normal = faceNormal(face);
  if (!normal) return {};
  // The curve's own normal wins unless it is nearly perpendicular to the face's normal, where its
  // sign would say nothing about the side. A circle with normal (0,0,-1) thus keeps a downward
  // face, while a loop joined from lines is turned upwards.
  const gp_Dir wanted = ownNormal && std::abs(ownNormal->Dot(*normal)) > 1e-6 ? *ownNormal : upwards(*normal);
  if (normal->Dot(wanted) < 0.0) face.Reverse();
  return face;
}

// The region face of a closed polygon.
TopoDS_Face polygonFace(const std::vector<AcGePoint3d>& points) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const AcGePoint3d& p : points) polygon.Add(toPnt(p));
  // Adds the edge from the last point back to the first.
  polygon.Close();
  if (!polygon.IsDone()) return {};
  return faceOf(polygon.Wire(), std::nullopt);
}

// Whether a curve reaches beyond the planted coordinate limit.
bool beyondLimit(const AcDbEntity* entity) {
  // A limit that is infinite or not a number turns the check off before any extents are computed.
  // An entity whose extents cannot be read is let through.
  const double limit = plantedRegionLimit();
  if (!std::isfinite(limit)) return false;
  AcDbExtents extents;
  if (entity->getGeomExtents(extents) != Acad::eOk) return false;
  for (const AcGePoint3d& p : {extents.minPoint(), extents.maxPoint()})
    if (std::fabs(p.x) > limit || std::fabs(p.y) > limit || std::fabs(p.z) > limit) return true;
  return false;
}

// The plane of the shape's first face.
std::optional<gp_Pln> planeOf(const TopoDS_Shape& shape) {
  TopExp_Explorer faces(shape, TopAbs_FACE);
  if (!faces.More()) return std::nullopt;
  BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()), false);
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  // The face's orientation is not applied here, unlike in faceNormal, so the axis may point to
  // either side.
  return surface.Plane();
}

// Both shapes' faces lie in one plane.
bool coplanar(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  const std::optional<gp_Pln> pa = planeOf(a);
  if (!pa) return false;
  for (TopExp_Explorer faces(b, TopAbs_FACE); faces.More(); faces.Next()) {
    BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()), false);
    if (surface.GetType() != GeomAbs_Plane) return false;
    const gp_Pln pb = surface.Plane();
    // The absolute value lets faces that look opposite ways count as parallel. The limit 1 - 1e-10
    // allows a tilt of about 1.4e-5 radians.
    if (std::abs(pa->Axis().Direction().Dot(pb.Axis().Direction())) < 1.0 - 1e-10) return false;
    const gp_Pnt o = pb.Location();
    // The allowed distance grows with the coordinates, because rounding does too: it is 1e-6 up to
    // a coordinate of 1e6, and 1e-5 at 1e7.
    const double size = std::max({std::abs(o.X()), std::abs(o.Y()), std::abs(o.Z()), 1.0});
    if (pa->Distance(o) > std::max(kJoinTolerance, size * 1e-12)) return false;
  }
  return true;
}

// Runs the modeller's boolean on the two shapes.
bool runBoolean(BRepAlgoAPI_BooleanOperation& op, const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopTools_ListOfShape arguments, tools;
  arguments.Append(a);
  tools.Append(b);
  op.SetArguments(arguments);
  op.SetTools(tools);
  op.SetUseOBB(true);
  // The inputs are shapes still held by the two regions, so the operation must not alter them;
  // booleanOper relies on this when it fails and returns early.
  op.SetNonDestructive(true);
  op.Build();
  return op.IsDone();
}

}  // namespace

// Gives an entity's edges as one wire, also for subIntersectWith. The closed flag repeats what
// edgesOf reports about the entity and is not tested on the wire. A failure, including an entity
// with only zero-length segments, returns false and leaves wire unassigned.
bool qenacad::solid::curveWire(const AcDbEntity* entity, TopoDS_Wire& wire, bool& closed) {
  std::vector<TopoDS_Edge> edges;
  std::optional<gp_Dir> normal;
  closed = false;
  try {
    if (!edgesOf(entity, edges, closed, normal) || edges.empty()) return false;
    BRepBuilderAPI_MakeWire make;
    // Each added edge has to meet the wire built so far, which holds because edgesOf delivers them
    // in curve order.
    for (const TopoDS_Edge& edge : edges) make.Add(edge);
    if (!make.IsDone()) return false;
    wire = make.Wire();
  } catch (const Standard_Failure&) {
    return false;
  }
  return true;
}

AcDbRegion::AcDbRegion() : mShape(std::make_unique<OcctShape>()) {}
AcDbRegion::~AcDbRegion() = default;

// One unusable entity refuses the whole batch. Regions are created only after all faces are ready,
// so on an error the regions array is unchanged.
Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions) {
  std::vector<TopoDS_Face> faces;
  std::vector<Segment3d> straight;
  gCurved = false;
  try {
    Handle(TopTools_HSequenceOfShape) loose = new TopTools_HSequenceOfShape();
    for (int i = 0; i < curveSegments.length(); ++i) {
      const auto* entity = AcDbEntity::cast(static_cast<AcRxObject*>(curveSegments[i]));
      if (entity == nullptr) return Acad::eInvalidInput;
      if (beyondLimit(entity)) return Acad::eInvalidInput;
      std::vector<TopoDS_Edge> edges;
      bool closedLoop = false;
      std::optional<gp_Dir> ownNormal;
      // Each curve records into its own list, because only the pieces of open curves may join the
      // common pool; those of a closed loop are dropped with this list.
      std::vector<Segment3d> pieces;
      gStraight = &pieces;
      const bool known = edgesOf(entity, edges, closedLoop, ownNormal);
      gStraight = nullptr;
      if (!known) return Acad::eInvalidInput;
      if (!closedLoop) {
        for (const TopoDS_Edge& edge : edges) loose->Append(edge);
        straight.insert(straight.end(), pieces.begin(), pieces.end());
        continue;
      }
      BRepBuilderAPI_MakeWire wire;
      for (const TopoDS_Edge& edge : edges) wire.Add(edge);
      // A closed curve that gives no wire, or below no planar face, is skipped without an error;
      // the call fails only if no face remains in the end.
      if (!wire.IsDone()) continue;
      const TopoDS_Face face = faceOf(wire.Wire(), ownNormal);
      if (!face.IsNull()) faces.push_back(face);
    }
    // Needs both an open piece and no arc segment reported, since buildPlanarLoops receives only
    // straight segments.
    if (loose->Length() > 0 && !gCurved) {
      // Straight pieces: simple loops (refused when they double back or cross) or a network.
      const qenacad::solid::PlanarLoops loops = qenacad::solid::buildPlanarLoops(straight, kJoinTolerance);
      for (const std::vector<AcGePoint3d>& polygon : loops.polygons) {
        const TopoDS_Face face = polygonFace(polygon);
        if (!face.IsNull()) faces.push_back(face);
      }
    } else if (loose->Length() > 0) {
      Handle(TopTools_HSequenceOfShape) wires;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(loose, kJoinTolerance, false, wires);
      // The sequence counts from 1, and its handle is tested before use because it starts out
      // null.
      for (int i = 1; !wires.IsNull() && i <= wires->Length(); ++i) {
        const TopoDS_Wire wire = TopoDS::Wire(wires->Value(i));
        // Chains that do not close bound no area and are left out.
        if (!BRep_Tool::IsClosed(wire)) continue;
        const TopoDS_Face face = faceOf(wire, std::nullopt);
        if (!face.IsNull()) faces.push_back(face);
      }
    }
  } catch (const Standard_Failure&) {
    // An exception can leave edgesOf before the normal reset. Without this line gStraight would
    // still point to the destroyed local list, and a later curveWire call would write through it.
    gStraight = nullptr;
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

Acad::ErrorStatus AcDbRegion::booleanOper(AcDb::BoolOperType operation, AcDbRegion* otherRegion) {
  // Combining a region with itself is refused, as the other region is emptied at the end.
  if (otherRegion == nullptr || otherRegion == this) return Acad::eInvalidInput;
  assertWriteEnabled();
  // These are references to the stored shapes, so the outcome is gathered in result and both
  // regions are changed only after the last step that can fail.
  const TopoDS_Shape& a = mShape->shape;
  const TopoDS_Shape& b = otherRegion->mShape->shape;
  if (a.IsNull() || b.IsNull()) return Acad::eInvalidInput;
  if (!coplanar(a, b)) return Acad::eNonCoplanarGeometry;
  TopoDS_Shape result;
  try {
    // Remembers which way this region faces, so that the result can be turned to the same side
    // whatever the other region's direction.
    std::optional<gp_Dir> normal;
    if (const std::optional<gp_Pln> plane = planeOf(a)) {
      TopExp_Explorer first(a, TopAbs_FACE);
      normal = faceNormal(TopoDS::Face(first.Current()));
    }
    TopoDS_Shape combined;
    if (operation == AcDb::kBoolUnite) {
      BRepAlgoAPI_Fuse op;
      if (!runBoolean(op, a, b)) return Acad::eInvalidInput;
      combined = op.Shape();
    } else if (operation == AcDb::kBoolIntersect) {
      BRepAlgoAPI_Common op;
      if (!runBoolean(op, a, b)) return Acad::eInvalidInput;
      combined = op.Shape();
    } else if (operation == AcDb::kBoolSubtract) {
      BRepAlgoAPI_Cut op;
      if (!runBoolean(op, a, b)) return Acad::eInvalidInput;
      combined = op.Shape();
    } else {
      return Acad::eInvalidInput;
    }
    // Merges adjoining faces in one plane and edges on one line. Two squares that share a side
    // come out of a unite as one rectangle, without the seam.
    ShapeUpgrade_UnifySameDomain unify(combined, true, true, false);
    unify.Build();
    combined = unify.Shape();
    // The faces, each turned to this region's side.
    BRep_Builder builder;
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    int count = 0;
    for (TopExp_Explorer it(combined, TopAbs_FACE); it.More(); it.Next()) {
      TopoDS_Face face = TopoDS::Face(it.Current());
      const std::optional<gp_Dir> n = faceNormal(face);
      if (normal && n && n->Dot(*normal) < 0.0) face.Reverse();
      builder.Add(faces, face);
      ++count;
    }
    // One face is stored bare and several as a compound. No face leaves result null, so
    // intersecting two separate regions succeeds and leaves this region empty.
    if (count == 1) {
      TopExp_Explorer it(faces, TopAbs_FACE);
      result = it.Current();
    } else if (count > 1) {
      result = faces;
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  otherRegion->assertWriteEnabled();
  mShape->shape = result;
  // The other region's area has been used up: its object remains, but isNull then returns true for
  // it.
  otherRegion->mShape->shape.Nullify();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                          const AcGeVector3d& yAxis, double& perimeter, double& area,
                                          AcGePoint2d& centroid, double momInertia[2], double& prodInertia,
                                          double prinMoments[2], AcGeVector2d prinAxes[2], double radiiGyration[2],
                                          AcGePoint2d& extentsLow, AcGePoint2d& extentsHigh) const {
  assertReadEnabled();
  const TopoDS_Shape& shape = mShape->shape;
  if (shape.IsNull()) return Acad::eInvalidInput;
  const std::optional<gp_Pln> plane = planeOf(shape);
  // The axes may have any length but must be perpendicular to each other and lie in the region's
  // plane, within 1e-9 after scaling. The origin may be off the plane, because its distance along
  // the normal vanishes in the dot products.
  if (!plane || xAxis.isZeroLength() || yAxis.isZeroLength()) return Acad::eInvalidInput;
  const AcGeVector3d u = xAxis.normal(), v = yAxis.normal();
  const gp_Dir nd = plane->Axis().Direction();
  const AcGeVector3d n(nd.X(), nd.Y(), nd.Z());
  if (std::fabs(u.dotProduct(v)) > 1e-9 || std::fabs(u.dotProduct(n)) > 1e-9 || std::fabs(v.dotProduct(n)) > 1e-9)
    return Acad::eInvalidInput;
  try {
    GProp_GProps surface;
    BRepGProp::SurfaceProperties(shape, surface);
    GProp_GProps lines;
    // The face's edges include those of holes, so inner outlines add to the perimeter.
    BRepGProp::LinearProperties(shape, lines);
    area = surface.Mass();
    perimeter = lines.Mass();
    const gp_Pnt c = surface.CentreOfMass();
    const AcGeVector3d d = AcGePoint3d(c.X(), c.Y(), c.Z()) - origin;
    // The centroid is given in the caller's axes, measured from the caller's origin.
    const double cx = d.dotProduct(u), cy = d.dotProduct(v);
    centroid.set(cx, cy);
    // Second moments about the centroid: S = tr(I)/2 - I for the inertia tensor I.
    const gp_Mat inertia = surface.MatrixOfInertia();
    // For a rectangle 2 wide along u and 4 high along v, the tensor's diagonal is 10.667, 2.667
    // and 13.333. Half the trace is 13.333, so suu is 13.333 - 10.667 = 2.667 and svv is 10.667.
    const double trace = inertia(1, 1) + inertia(2, 2) + inertia(3, 3);
    auto second = [&](const AcGeVector3d& p, const AcGeVector3d& q) {
      double value = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) value += p[i] * ((i == j ? trace / 2.0 : 0.0) - inertia(i + 1, j + 1)) * q[j];
      return value;
    };
    const double suu = second(u, u), svv = second(v, v), suv = second(u, v);
    // Shifts the moments from the centroid to the origin by adding area times distance squared.
    // The moment about u uses distances along v, hence svv with cy. With the 2 by 4 rectangle
    // centred at (3, 0), the values are 10.667 and 2.667 + 8 * 9 = 74.667.
    momInertia[0] = svv + area * cy * cy;
    momInertia[1] = suu + area * cx * cx;
    prodInertia = suv + area * cx * cy;
    // Principal moments about the centroid: eigenvalues of [[svv, -suv], [-suv, suu]].
    const double mean = (svv + suu) / 2.0;
    // The radius is not negative, so the larger moment is always first: for the same rectangle,
    // mean 6.667 and radius 4 give 10.667 and 2.667.
    const double radius = std::hypot((svv - suu) / 2.0, suv);
    prinMoments[0] = mean + radius;
    prinMoments[1] = mean - radius;
    // Direction of the larger moment, as an angle from u. In the example atan2(0, 8) gives 0, so
    // the first axis is u itself.
    const double angle = 0.5 * std::atan2(-2.0 * suv, svv - suu);
    prinAxes[0].set(std::cos(angle), std::sin(angle));
    prinAxes[1].set(-std::sin(angle), std::cos(angle));
    // The radii belong to the principal moments and not to those about the origin. Clamping at 0
    // keeps a tiny negative moment from rounding out of the square root. The example gives 1.155
    // and 0.577.
    for (int i = 0; i < 2; ++i) radiiGyration[i] = area > 0.0 ? std::sqrt(std::max(0.0, prinMoments[i]) / area) : 0.0;
    bool first = true;
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
      BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
      // A straight edge has its extremes at its ends, so two points are enough. Other curves are
      // sampled at 65 points, and the extents are those of the samples.
      const int samples = curve.GetType() == GeomAbs_Line ? 1 : 64;
      for (int k = 0; k <= samples; ++k) {
        const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / samples;
        const gp_Pnt p = curve.Value(t);
        const AcGeVector3d r = AcGePoint3d(p.X(), p.Y(), p.Z()) - origin;
        const double x = r.dotProduct(u), y = r.dotProduct(v);
        // The first point seeds both corners, so values the caller passed in cannot widen the box.
        if (first) {
          extentsLow.set(x, y);
          extentsHigh.set(x, y);
          first = false;
        }
        extentsLow.set(std::min(extentsLow.x, x), std::min(extentsLow.y, y));
        extentsHigh.set(std::max(extentsHigh.x, x), std::max(extentsHigh.y, y));
      }
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}

AcRxObject* AcDbRegion::clone() const {
  assertReadEnabled();
  auto* copy = new AcDbRegion();
  copy->setPropertiesFrom(this);
  // Copying the shape shares the underlying geometry and does not duplicate it.
  copy->mShape->shape = mShape->shape;
  return copy;
}

bool AcDbRegion::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

Acad::ErrorStatus AcDbRegion::getArea(double& regionArea) const {
  assertReadEnabled();
  // Set before the null test, so an empty region reports 0 along with the error.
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
  // The first face speaks for the whole region; booleanOper turns the faces of a compound to one
  // side for this reason.
  TopExp_Explorer faces(mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const std::optional<gp_Dir> direction = faceNormal(TopoDS::Face(faces.Current()));
  if (!direction) return Acad::eInvalidInput;
  normal.set(direction->X(), direction->Y(), direction->Z());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Works on a copy, so a refused transform leaves the region unchanged.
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
  // Entity data is written before the shape, and dwgInFields must read in this same order.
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

Acad::ErrorStatus AcDbRegion::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect, AcGePoint3dArray& points,
                                               AcGsMarker, AcGsMarker) const {
  if (isNull()) return Acad::eInvalidInput;
  TopoDS_Shape other;
  // Another region contributes its faces' edges, while other entities must be of a kind that
  // curveWire accepts.
  if (const auto* region = AcDbRegion::cast(entity)) {
    if (region->isNull()) return Acad::eInvalidInput;
    other = region->mShape->shape;
  } else {
    TopoDS_Wire wire;
    bool closed = false;
    if (!qenacad::solid::curveWire(entity, wire, closed)) return Acad::eInvalidInput;
    other = wire;
  }
  // The outlines: the edges of the faces.
  BRep_Builder builder;
  // Both sides are reduced to bare edges. With the faces left in, overlapping interiors would be
  // at distance 0 and could yield points away from the outlines.
  TopoDS_Compound mine, theirs;
  builder.MakeCompound(mine);
  builder.MakeCompound(theirs);
  for (TopExp_Explorer e(mShape->shape, TopAbs_EDGE); e.More(); e.Next()) builder.Add(mine, e.Current());
  for (TopExp_Explorer e(other, TopAbs_EDGE); e.More(); e.Next()) builder.Add(theirs, e.Current());
  try {
    BRepExtrema_DistShapeShape distance(mine, theirs);
    // Outlines more than 1e-7 apart do not meet, which is a success with no points added.
    if (!distance.IsDone() || distance.Value() > 1e-7) return Acad::eOk;
    for (int i = 1; i <= distance.NbSolution(); ++i) {
      const gp_Pnt p = distance.PointOnShape1(i);
      const AcGePoint3d point(p.X(), p.Y(), p.Z());
      bool known = false;
      // Compares with everything in the array, including points the caller already had there, so a
      // meeting point at a shared corner is added only once.
      for (int k = 0; k < points.length() && !known; ++k) known = points[k].distanceTo(point) <= 1e-7;
      if (!known) points.append(point);
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}
