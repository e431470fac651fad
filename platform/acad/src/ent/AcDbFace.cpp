/*
 * Holds a face as four corner points and a four-bit mask of hidden edges, and carries both through
 * editing, DWG and DXF filing, and drawing. A face built from three points repeats the third in
 * the last slot, and drawing recognises a triangle by that equality alone. A set mask bit hides an
 * edge, so a zero mask shows all four; the accessors, filers and drawing code share this
 * convention.
 */
#include <acad/AcDbFace.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbFace, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, 3DFACE, ObjectDBX Classes)

namespace {
// Inverts the flags while packing them, because the mask records hidden edges. Visibility true,
// false, true, false gives 0 | 2 | 0 | 8 = 10.
std::uint8_t invisibleBits(bool e0, bool e1, bool e2, bool e3) {
  return static_cast<std::uint8_t>((e0 ? 0 : 1) | (e1 ? 0 : 2) | (e2 ? 0 : 4) | (e3 ? 0 : 8));
}
}  // namespace

AcDbFace::AcDbFace() = default;
AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
                   bool e0vis, bool e1vis, bool e2vis, bool e3vis)
    : mVertices{pt0, pt1, pt2, pt3}, mInvisibleEdges(invisibleBits(e0vis, e1vis, e2vis, e3vis)) {}
// Repeating pt2 gives edge 2, from vertex 2 to vertex 3, zero length. The side closing the
// triangle is therefore edge 3, governed by e3vis; e2vis is stored but has no effect while the
// face draws as a triangle.
AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, bool e0vis, bool e1vis,
                   bool e2vis, bool e3vis)
    : mVertices{pt0, pt1, pt2, pt2}, mInvisibleEdges(invisibleBits(e0vis, e1vis, e2vis, e3vis)) {}
AcDbFace::~AcDbFace() = default;

Acad::ErrorStatus AcDbFace::getVertexAt(std::uint16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  // The index is unsigned, so testing the upper bound is enough. The output argument stays
  // untouched on failure.
  if (index > 3) return Acad::eInvalidIndex;
  point = mVertices[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::setVertexAt(std::uint16_t index, const AcGePoint3d& point) {
  // Rejecting a bad index before assertWriteEnabled keeps a refused call from marking the object
  // as modified.
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[index] = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(std::uint16_t index, bool& visible) const {
  assertReadEnabled();
  if (index > 3) return Acad::eInvalidIndex;
  visible = (mInvisibleEdges & (1u << index)) == 0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(std::uint16_t index) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // The complement is computed at full integer width, hence the narrowing cast. With mask 10 and
  // index 1, 10 & ~2 leaves 8: edge 1 shows again and edge 3 stays hidden.
  mInvisibleEdges = static_cast<std::uint8_t>(mInvisibleEdges & ~(1u << index));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(std::uint16_t index) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mInvisibleEdges = static_cast<std::uint8_t>(mInvisibleEdges | (1u << index));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::subTransformBy(const AcGeMatrix3d& xform) {
  for (AcGePoint3d& vertex : mVertices) vertex = xform * vertex;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  for (const AcGePoint3d& vertex : mVertices) extents.addPoint(vertex);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  // Grip order equals vertex order, which subMoveGripPointsAt depends on when it uses grip indices
  // as vertex indices. A triangle yields two coincident grips, 2 and 3, and moving just one of
  // them makes it a quadrilateral.
  for (const AcGePoint3d& vertex : mVertices) gripPoints.append(vertex);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // Checking the whole list before moving anything means a bad index leaves the face unchanged. An
  // index listed twice moves its vertex by twice the offset.
  for (int index : indices)
    if (index < 0 || index > 3) return Acad::eInvalidIndex;
  for (int index : indices) mVertices[index] += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  // Four points and then the mask: dwgInFields must read in this same order.
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(vertex);
  filer->writeUInt8(mInvisibleEdges);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbFace::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  for (AcGePoint3d& vertex : mVertices) filer->readPoint3d(&vertex);
  filer->readUInt8(&mInvisibleEdges);
  // Keeps the four edge bits and drops whatever else the stored byte held.
  mInvisibleEdges &= 0x0F;
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbFace::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbFace");
  // Vertex i goes out under kDxfXCoord + i, and dxfInFields subtracts the same base to recover the
  // index.
  for (int i = 0; i < 4; ++i) filer->writePoint3d(AcDb::DxfCode(AcDb::kDxfXCoord + i), mVertices[i]);
  filer->writeInt16(AcDb::kDxfInt16, mInvisibleEdges);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbFace::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::ent::readDxfGroups(filer, L"AcDbFace", [&](const resbuf& rb) {
    if (rb.restype >= AcDb::kDxfXCoord && rb.restype <= AcDb::kDxfXCoord + 3) {
      mVertices[rb.restype - AcDb::kDxfXCoord] = qenacad::ent::pointOf(rb);
      return true;
    }
    if (rb.restype == AcDb::kDxfInt16) {
      mInvisibleEdges = static_cast<std::uint8_t>(rb.resval.rint & 0x0F);
      return true;
    }
    return false;
  });
}

bool AcDbFace::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  auto visible = [this](int edge) -> std::uint8_t {
    return (mInvisibleEdges & (1u << edge)) != 0 ? kAcGiInvisible : kAcGiVisible;
  };
  // The comparison works within a tolerance, so a quadrilateral whose last two corners practically
  // coincide is drawn as a triangle too.
  const bool triangle = mVertices[3].isEqualTo(mVertices[2]);
  // A triangle's third side is the edge from the last vertex back to the first.
  const std::int32_t faceList[5] = {triangle ? 3 : 4, 0, 1, 2, 3};
  // Mask 8 on a triangle hides the side from vertex 2 to vertex 0, because slot 2 then takes its
  // value from edge 3.
  const std::uint8_t visibility[4] = {visible(0), visible(1), triangle ? visible(3) : visible(2), visible(3)};
  AcGiEdgeData edges;
  edges.setVisibility(visibility);
  // For a triangle the shorter counts make the shell ignore the fourth vertex and the trailing
  // index 3.
  mode->geometry().shell(triangle ? 3 : 4, mVertices, triangle ? 4 : 5, faceList, &edges);
  return true;
}
