/*
 * Keeps a polygon mesh as a vertex array plus one flat face list, in which a corner count is
 * followed by that many vertex indices. The list is checked where it enters, in setSubDMesh and
 * dwgInFields, and the walk in forEachFace relies on that check instead of repeating it. Counting,
 * the closed test, volume and conversion all go through this walk. Conversion builds one OCCT face
 * per polygon, sews them into a surface, and for a solid passes that surface on to AcDb3dSolid.
 */
#include <acad/AcDbSubDMesh.h>

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbSurface.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "../ent/EntStartup.h"
#include "OcctShape.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(AcDbSubDMesh, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, MESH,
                        ObjectDBX Classes)

namespace {

// Larger counts in a filed mesh are taken as damage.
constexpr std::uint32_t kMaxFiledItems = 64u * 1024u * 1024u;

// Each face as its vertex indices (a negative count, a face of an inner bound, as its size).
template <class F>
void forEachFace(const AcArray<std::int32_t>& faces, F&& visit) {
  // For {4,0,1,2,3, 3,0,1,4} the index i goes 0, 5, 9 and visit sees two faces. The vector is
  // reused between visits, so a visitor must copy what it wants to keep.
  std::vector<int> indices;
  for (int i = 0; i < faces.length();) {
    const int n = std::abs(faces[i]);
    indices.assign(faces.asArrayPtr() + i + 1, faces.asArrayPtr() + i + 1 + n);
    visit(indices);
    i += n + 1;
  }
}

// A planar face through the points, or a fan of triangles when they do not lie in one plane.
bool addFace(BRep_Builder& builder, TopoDS_Compound& compound, const std::vector<gp_Pnt>& points) {
  auto face = [&](const std::vector<gp_Pnt>& loop) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : loop) polygon.Add(p);
    polygon.Close();
    if (!polygon.IsDone()) return false;
    // The true argument accepts planar wires only; its failure on a warped polygon is what leads
    // to the fan below.
    BRepBuilderAPI_MakeFace make(polygon.Wire(), true);
    if (!make.IsDone()) return false;
    builder.Add(compound, make.Face());
    return true;
  };
  if (face(points)) return true;
  bool any = false;
  // A quad becomes triangles (0,1,2) and (0,2,3). The call to face stands left of the ||,
  // otherwise the first success would short-circuit the remaining triangles.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) any = face({points[0], points[i], points[i + 1]}) || any;
  return any;
}

}  // namespace

AcDbSubDMesh::AcDbSubDMesh() = default;
AcDbSubDMesh::~AcDbSubDMesh() = default;

// Checks the whole list before touching a member, so refused input leaves the mesh as it was. Only
// level 0 is accepted, and an empty face list passes.
Acad::ErrorStatus AcDbSubDMesh::setSubDMesh(const AcGePoint3dArray& vertexArray,
                                            const AcArray<std::int32_t>& faceArray, int subDLevel) {
  if (subDLevel != 0) return Acad::eInvalidInput;
  for (int i = 0; i < faceArray.length();) {
    const int n = std::abs(faceArray[i]);
    // The last index of the face sits at i + n and must be inside the list: {4,0,1,2} has length 4
    // and i + n = 4, so it is refused.
    if (n < 3 || i + n >= faceArray.length()) return Acad::eInvalidInput;
    for (int k = 1; k <= n; ++k)
      if (faceArray[i + k] < 0 || faceArray[i + k] >= vertexArray.length()) return Acad::eInvalidInput;
    i += n + 1;
  }
  assertWriteEnabled();
  mVertices = vertexArray;
  mFaces = faceArray;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::getVertices(AcGePoint3dArray& vertexArray) const {
  assertReadEnabled();
  vertexArray = mVertices;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::getFaceArray(AcArray<std::int32_t>& faceArray) const {
  assertReadEnabled();
  faceArray = mFaces;
  return Acad::eOk;
}

std::int32_t AcDbSubDMesh::numOfVertices() const {
  assertReadEnabled();
  return mVertices.length();
}

std::int32_t AcDbSubDMesh::numOfFaces() const {
  assertReadEnabled();
  std::int32_t count = 0;
  forEachFace(mFaces, [&](const std::vector<int>&) { ++count; });
  return count;
}

// Counts directed edges. The mesh is closed when each one occurs once and its reverse also once,
// which demands consistent winding as well: two neighbours running along an edge in the same
// direction give a count of 2 and fail. A tetrahedron has 12 directed edges in 6 pairs. Vertices
// are compared by index, so coincident points with different indices leave a gap.
bool AcDbSubDMesh::isClosed() const {
  std::map<std::pair<int, int>, int> edges;
  forEachFace(mFaces, [&](const std::vector<int>& f) {
    for (std::size_t i = 0; i < f.size(); ++i) ++edges[{f[i], f[(i + 1) % f.size()]}];
  });
  if (edges.empty()) return false;
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) return false;
  }
  return true;
}

// Sums signed tetrahedra between the origin and each fan triangle; the triple product is six times
// such a volume. The parts outside the mesh cancel only with consistent winding, which isClosed
// ensures.
Acad::ErrorStatus AcDbSubDMesh::computeVolume(double& volume) const {
  assertReadEnabled();
  volume = 0.0;
  if (mFaces.isEmpty() || !isClosed()) return Acad::eInvalidInput;
  double sum = 0.0;
  forEachFace(mFaces, [&](const std::vector<int>& f) {
    const AcGeVector3d a = mVertices[f[0]].asVector();
    for (std::size_t i = 1; i + 1 < f.size(); ++i)
      sum += a.dotProduct(mVertices[f[i]].asVector().crossProduct(mVertices[f[i + 1]].asVector()));
  });
  // Winding decides the sign of the sum, hence the absolute value. For the tetrahedron of the
  // origin and the three unit axis points, three faces contribute 0 and the fourth 1 or -1, giving
  // 1/6.
  volume = std::abs(sum) / 6.0;
  return Acad::eOk;
}

// The first flag has no effect here. One polygon that yields no face at all makes the conversion
// fail, and surface is set only on success, when the caller receives a new object.
Acad::ErrorStatus AcDbSubDMesh::convertToSurface(bool, bool optimize, AcDbSurface*& surface) const {
  surface = nullptr;
  assertReadEnabled();
  if (mFaces.isEmpty()) return Acad::eInvalidInput;
  TopoDS_Shape shape;
  try {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    bool failed = false;
    forEachFace(mFaces, [&](const std::vector<int>& f) {
      std::vector<gp_Pnt> points;
      for (const int index : f) points.emplace_back(mVertices[index].x, mVertices[index].y, mVertices[index].z);
      failed = !addFace(builder, compound, points) || failed;
    });
    if (failed) return Acad::eInvalidInput;
    // Each polygon was built with edges of its own; sewing joins those that coincide within 1e-6
    // into shared ones.
    BRepBuilderAPI_Sewing sewing(1e-6);
    sewing.Add(compound);
    sewing.Perform();
    shape = sewing.SewedShape();
    if (optimize) {
      // Merges neighbouring faces on the same plane, and edges on the same line: a cube made of 12
      // triangles comes out with 6 faces.
      ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
      unify.Build();
      shape = unify.Shape();
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (shape.IsNull()) return Acad::eInvalidInput;
  surface = new AcDbSurface();
  surface->mShape->shape = shape;
  return Acad::eOk;
}

// The closed test comes first, and it also refuses an empty mesh. The surface is only an
// intermediate, deleted whether or not createFrom succeeds, and solid is assigned last so that it
// stays null on failure.
Acad::ErrorStatus AcDbSubDMesh::convertToSolid(bool bConvertAsSmooth, bool optimize, AcDb3dSolid*& solid) const {
  solid = nullptr;
  assertReadEnabled();
  if (!isClosed()) return Acad::eInvalidInput;
  AcDbSurface* surface = nullptr;
  Acad::ErrorStatus es = convertToSurface(bConvertAsSmooth, optimize, surface);
  if (es != Acad::eOk) return es;
  auto* made = new AcDb3dSolid();
  es = made->createFrom(surface);
  delete surface;
  if (es != Acad::eOk) {
    delete made;
    return es;
  }
  solid = made;
  return Acad::eOk;
}

// A singular matrix would flatten the mesh and is refused. Only points move; the face indices
// stay, so the result of isClosed does not change.
Acad::ErrorStatus AcDbSubDMesh::subTransformBy(const AcGeMatrix3d& xform) {
  if (xform.isSingular()) return Acad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  for (int i = 0; i < mVertices.length(); ++i) mVertices[i].transformBy(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSubDMesh::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  if (mVertices.isEmpty()) return Acad::eInvalidExtents;
  // Reset first, so that what the caller passed in does not widen the box. Vertices no face uses
  // count too.
  extents = AcDbExtents();
  for (int i = 0; i < mVertices.length(); ++i) extents.addPoint(mVertices[i]);
  return Acad::eOk;
}

bool AcDbSubDMesh::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  assertReadEnabled();
  if (mVertices.isEmpty() || mFaces.isEmpty()) return true;
  // The second count is the length of the flat list, corner counts included, not the number of
  // faces.
  mode->geometry().shell(static_cast<std::uint32_t>(mVertices.length()), mVertices.asArrayPtr(),
                         static_cast<std::uint32_t>(mFaces.length()), mFaces.asArrayPtr());
  return true;
}

// The order is base fields, vertex count, points, list length, list entries; dwgInFields must read
// the same sequence.
Acad::ErrorStatus AcDbSubDMesh::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeUInt32(static_cast<std::uint32_t>(mVertices.length()));
  for (int i = 0; i < mVertices.length(); ++i) filer->writePoint3d(mVertices[i]);
  filer->writeUInt32(static_cast<std::uint32_t>(mFaces.length()));
  for (int i = 0; i < mFaces.length(); ++i) filer->writeInt32(mFaces[i]);
  return filer->filerStatus();
}

// Reads into local arrays and moves them into the members at the end, so a failed read or check
// leaves the previous vertices and faces in place.
Acad::ErrorStatus AcDbSubDMesh::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::uint32_t count = 0;
  if ((es = filer->readUInt32(&count)) != Acad::eOk) return es;
  // Tested before the loop, so a damaged count does not drive millions of reads and appends.
  if (count > kMaxFiledItems) return Acad::eFilerError;
  AcGePoint3dArray vertices;
  for (std::uint32_t i = 0; i < count; ++i) {
    AcGePoint3d p;
    if ((es = filer->readPoint3d(&p)) != Acad::eOk) return es;
    vertices.append(p);
  }
  if ((es = filer->readUInt32(&count)) != Acad::eOk) return es;
  if (count > kMaxFiledItems) return Acad::eFilerError;
  AcArray<std::int32_t> faces;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t v = 0;
    if ((es = filer->readInt32(&v)) != Acad::eOk) return es;
    faces.append(v);
  }
  // A damaged face list is refused, not kept.
  for (int i = 0; i < faces.length();) {
    const int n = std::abs(faces[i]);
    // Same conditions as in setSubDMesh; keep both in step, since forEachFace and the vertex
    // lookups depend on them.
    if (n < 3 || i + n >= faces.length()) return Acad::eFilerError;
    for (int k = 1; k <= n; ++k)
      if (faces[i + k] < 0 || faces[i + k] >= vertices.length()) return Acad::eFilerError;
    i += n + 1;
  }
  mVertices = std::move(vertices);
  mFaces = std::move(faces);
  return Acad::eOk;
}
