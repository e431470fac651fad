/*
 * Gives access to the topology of a solid, region, surface or body entity. AcBrBrep takes over the
 * entity's shape, and the traversers step from it to faces, from a face to its loops, and from a
 * loop to its edges or vertices. A traverser's set call collects its items up front into mItems,
 * next() moves mIndex, and the getter copies the current item into the caller's object. So the
 * order is set, then get and next until done().
 */
#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBody.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSubentId.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSurface.h>

#include "OcctShape.h"

#include <Geom_Line.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

using qenacad::solid::OcctShape;

namespace {

// Relative to the size of the point's coordinates.
constexpr double kContainmentTolerance = 1e-7;

// Point containment of a plane face bounded by straight edges only: boundary distance and
// crossing parity in the plane's coordinates. False when the face has curved edges.
bool straightFaceContainment(const TopoDS_Face& face, const gp_Pln& plane, const gp_Pnt& p, double tol,
                             AcGe::PointContainment& containment) {
  // Dotting with the plane's X and Y directions reduces the test to two dimensions. The caller has
  // already checked that p lies within tol of the plane.
  const gp_Ax3& frame = plane.Position();
  const gp_XYZ o = frame.Location().XYZ(), ux = frame.XDirection().XYZ(), uy = frame.YDirection().XYZ();
  const double px = (p.XYZ() - o).Dot(ux), py = (p.XYZ() - o).Dot(uy);
  bool inside = false;
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    double first = 0.0, last = 0.0;
    TopLoc_Location location;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
    // Giving up leaves containment untouched, so the caller can go on to the general classifier.
    if (curve.IsNull() || curve->DynamicType() != STANDARD_TYPE(Geom_Line)) return false;
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    if (v1.IsNull() || v2.IsNull()) return false;
    const gp_XYZ a = BRep_Tool::Pnt(v1).XYZ() - o, b = BRep_Tool::Pnt(v2).XYZ() - o;
    const double ax = a.Dot(ux), ay = a.Dot(uy), bx = b.Dot(ux), by = b.Dot(uy);
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    // The clamp keeps the nearest point on the segment. For an edge from (0,0) to (10,0) and a
    // point (12,1), t would be 1.2 and becomes 1, so the distance is taken to (10,0). An edge of
    // zero length uses t = 0 and avoids the division.
    const double t = l2 > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0) : 0.0;
    if (std::hypot(ax + dx * t - px, ay + dy * t - py) <= tol) {
      containment = AcGe::kOnBoundary;
      return true;
    }
    // Counts crossings of the ray towards +x. In a square from 0 to 10, the point (5,5) crosses
    // only the side x = 10, so it is inside; a point in a hole crosses an even number of edges and
    // is outside. The strict comparison on both ends counts a shared corner once and rules out dy
    // = 0 in the division.
    if ((ay > py) != (by > py) && px < ax + (py - ay) * dx / dy) inside = !inside;
  }
  containment = inside ? AcGe::kInside : AcGe::kOutside;
  return true;
}

// Picks an end by the edge's own curve direction: TopExp::Vertices is called without asking for
// orientation, so an edge used backwards in a loop does not swap its ends. The output changes only
// on success.
AcBr::ErrorStatus vertexOf(const TopoDS_Shape& edge, bool first, AcBrEntity& vertex, std::unique_ptr<OcctShape>& out) {
  (void)vertex;
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(TopoDS::Edge(edge), v1, v2);
  const TopoDS_Vertex& v = first ? v1 : v2;
  if (v.IsNull()) return Acad::eNotApplicable;
  out->shape = v;
  return Acad::eOk;
}

}  // namespace

// The holder is allocated here and in the copy constructor, so the methods use mShape unchecked.
// An empty entity has a null shape inside the holder, which is what isNull() tests.
AcBrEntity::AcBrEntity() : mShape(std::make_unique<OcctShape>()) {}
AcBrEntity::AcBrEntity(const AcBrEntity& other) : mShape(std::make_unique<OcctShape>(*other.mShape)) {}
// Copies the contents and not the pointer, so each entity keeps a holder of its own.
AcBrEntity& AcBrEntity::operator=(const AcBrEntity& other) {
  *mShape = *other.mShape;
  return *this;
}
AcBrEntity::~AcBrEntity() = default;
bool AcBrEntity::isNull() const { return mShape->shape.IsNull(); }

AcBr::ErrorStatus AcBrBrep::set(const AcDbEntity& entity) {
  const OcctShape* shape = nullptr;
  if (const auto* region = AcDbRegion::cast(&entity)) shape = region->mShape.get();
  else if (const auto* solid = AcDb3dSolid::cast(&entity)) shape = solid->mShape.get();
  else if (const auto* surface = AcDbSurface::cast(&entity)) shape = surface->mShape.get();
  else if (const auto* body = AcDbBody::cast(&entity)) shape = body->mShape.get();
  // Reached with a null pointer when the entity is none of the four kinds; the brep then keeps its
  // former shape.
  if (shape == nullptr || shape->shape.IsNull()) return Acad::eInvalidInput;
  mShape->shape = shape->shape;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrBrep::setSubentPath(const AcDbFullSubentPath& path) {
  // Only a path to a whole entity is supported; one that selects a subentity is refused.
  if (path.subentId() != kNullSubentId) return Acad::eNotImplementedYet;
  AcDbObjectIdArray ids;
  path.objectIds(ids);
  if (ids.isEmpty()) return Acad::eInvalidInput;
  AcGeMatrix3d placement;
  // The last id is the entity itself, and the ids before it must open as block references.
  for (int i = 0; i + 1 < ids.length(); ++i) {
    AcDbObjectPointer<AcDbBlockReference> ref(ids[i], AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return ref.openStatus();
    // For the ids {A, B, entity} this gives A * B: the inner reference B acts on the shape first,
    // then A.
    placement = placement * ref->blockTransform();
  }
  AcDbObjectPointer<AcDbEntity> entity(ids.last(), AcDb::kForRead);
  if (entity.openStatus() != Acad::eOk) return entity.openStatus();
  // Working on a local brep leaves this one unchanged when a later step fails.
  AcBrBrep whole;
  if (const AcBr::ErrorStatus es = whole.set(*entity.object()); es != Acad::eOk) return es;
  if (!placement.isEqualTo(AcGeMatrix3d::kIdentity)) {
    if (const Acad::ErrorStatus es = qenacad::solid::transformShape(whole.mShape->shape, placement); es != Acad::eOk)
      return es;
  }
  mShape->shape = whole.mShape->shape;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrFace::getPointContainment(const AcGePoint3d& point, AcGe::PointContainment& containment) const {
  if (isNull()) return Acad::eNotApplicable;
  try {
    const TopoDS_Face& face = TopoDS::Face(mShape->shape);
    const gp_Pnt p(point.x, point.y, point.z);
    // The tolerance grows with the coordinates: a largest coordinate of 5000 gives 5e-4, and the
    // floor of 1.0 keeps it from falling below 1e-7.
    const double size = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z), 1.0});
    const double tol = kContainmentTolerance * size;
    // Outside is the default answer for an off-plane point and for a classifier state other than
    // IN or ON.
    containment = AcGe::kOutside;
    BRepAdaptor_Surface surface(face, false);
    if (surface.GetType() == GeomAbs_Plane && surface.Plane().Distance(p) > tol) return Acad::eOk;
    // Polygonal faces are settled here; curved surfaces and planar faces with a curved edge go on
    // to the kernel's classifier.
    if (surface.GetType() == GeomAbs_Plane && straightFaceContainment(face, surface.Plane(), p, tol, containment))
      return Acad::eOk;
    BRepClass_FaceClassifier classifier(face, p, tol);
    if (classifier.State() == TopAbs_IN) containment = AcGe::kInside;
    if (classifier.State() == TopAbs_ON) containment = AcGe::kOnBoundary;
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrFace::getSurfaceArea(double& area) const {
  if (isNull()) return Acad::eNotApplicable;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(mShape->shape, props);
  // The kernel integrates with unit density, so the mass of the surface is its area.
  area = props.Mass();
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrLoop::getType(AcBr::LoopType& type) const {
  if (isNull()) return Acad::eNotApplicable;
  type = mType;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrVertex::getPoint(AcGePoint3d& point) const {
  if (isNull()) return Acad::eNotApplicable;
  const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(mShape->shape));
  point.set(p.X(), p.Y(), p.Z());
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrEdge::getVertex1(AcBrVertex& vertex) const {
  if (isNull()) return Acad::eNotApplicable;
  return vertexOf(mShape->shape, true, vertex, vertex.mShape);
}

AcBr::ErrorStatus AcBrEdge::getVertex2(AcBrVertex& vertex) const {
  if (isNull()) return Acad::eNotApplicable;
  return vertexOf(mShape->shape, false, vertex, vertex.mShape);
}

AcBrTraverser::AcBrTraverser() = default;
AcBrTraverser::~AcBrTraverser() = default;

AcBr::ErrorStatus AcBrTraverser::next() {
  // Stops mIndex from running on once the end is reached.
  if (done()) return Acad::eNotApplicable;
  ++mIndex;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrTraverser::restart() {
  // Goes back to the first item without collecting the items again.
  mIndex = 0;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::setBrep(const AcBrBrep& brep) {
  // Emptied before the null check, so a failed call does not leave the faces of an earlier brep
  // behind.
  mItems.clear();
  mIndex = 0;
  if (brep.isNull()) return Acad::eNotApplicable;
  // The explorer reports a face once per occurrence, so a face shared by two solids of the shape
  // is listed twice.
  for (TopExp_Explorer faces(brep.mShape->shape, TopAbs_FACE); faces.More(); faces.Next()) {
    AcBrEntity item;
    item.mShape->shape = faces.Current();
    mItems.push_back(item);
  }
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrBrepFaceTraverser::getFace(AcBrFace& face) const {
  if (done()) return Acad::eNotApplicable;
  face.mShape->shape = mItems[mIndex].mShape->shape;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrFaceLoopTraverser::setFace(const AcBrFace& face) {
  // mItems and mTypes run in parallel, one type per loop, and must be filled and cleared together.
  mItems.clear();
  mTypes.clear();
  mIndex = 0;
  if (face.isNull()) return Acad::eNotApplicable;
  const TopoDS_Face& f = TopoDS::Face(face.mShape->shape);
  // The loops handed out share this copy of the face, so it outlives the traverser;
  // AcBrLoopVertexTraverser needs it to order the edges.
  mFace = std::make_shared<OcctShape>(*face.mShape);
  const TopoDS_Wire outer = BRepTools::OuterWire(f);
  if (!outer.IsNull()) {
    AcBrEntity item;
    item.mShape->shape = outer;
    mItems.push_back(item);
    mTypes.push_back(AcBr::kLoopExterior);
  }
  for (TopoDS_Iterator wires(f); wires.More(); wires.Next()) {
    // The outer wire is already first in the list. IsSame() ignores orientation, so it is
    // recognised even if stored the other way round.
    if (wires.Value().ShapeType() != TopAbs_WIRE || wires.Value().IsSame(outer)) continue;
    AcBrEntity item;
    item.mShape->shape = wires.Value();
    mItems.push_back(item);
    // A loop counts as interior only when an outer wire was found to compare it with.
    mTypes.push_back(outer.IsNull() ? AcBr::kLoopUnclassified : AcBr::kLoopInterior);
  }
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrFaceLoopTraverser::getLoop(AcBrLoop& loop) const {
  if (done()) return Acad::eNotApplicable;
  loop.mShape->shape = mItems[mIndex].mShape->shape;
  loop.mType = mTypes[mIndex];
  loop.mFace = mFace;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrLoopEdgeTraverser::setLoop(const AcBrLoop& loop) {
  mItems.clear();
  mIndex = 0;
  if (loop.isNull()) return Acad::eNotApplicable;
  // The wire explorer follows the edges in the order they connect, which plain storage order does
  // not promise.
  for (BRepTools_WireExplorer edges(TopoDS::Wire(loop.mShape->shape)); edges.More(); edges.Next()) {
    AcBrEntity item;
    item.mShape->shape = edges.Current();
    mItems.push_back(item);
  }
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrLoopEdgeTraverser::getEdge(AcBrEdge& edge) const {
  if (done()) return Acad::eNotApplicable;
  edge.mShape->shape = mItems[mIndex].mShape->shape;
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrLoopVertexTraverser::setLoop(const AcBrLoop& loop) {
  mItems.clear();
  mIndex = 0;
  if (loop.isNull()) return Acad::eNotApplicable;
  const TopoDS_Wire& wire = TopoDS::Wire(loop.mShape->shape);
  BRepTools_WireExplorer edges;
  // With the face at hand, the explorer can use the edges' curves on that surface to find the next
  // edge where a wire passes the same vertex more than once, as at a seam.
  if (loop.mFace && !loop.mFace->shape.IsNull())
    edges.Init(wire, TopoDS::Face(loop.mFace->shape));
  else
    edges.Init(wire);
  for (; edges.More(); edges.Next()) {
    AcBrEntity item;
    // This is the vertex where the current edge joins the one before it, so a closed loop of four
    // edges gives four vertices and does not repeat the first.
    item.mShape->shape = edges.CurrentVertex();
    mItems.push_back(item);
  }
  return Acad::eOk;
}

AcBr::ErrorStatus AcBrLoopVertexTraverser::getVertex(AcBrVertex& vertex) const {
  if (done()) return Acad::eNotApplicable;
  vertex.mShape->shape = mItems[mIndex].mShape->shape;
  return Acad::eOk;
}
