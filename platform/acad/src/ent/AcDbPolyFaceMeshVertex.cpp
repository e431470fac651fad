/*
 * Stores the sub-entities of a polyface mesh: a vertex as one position, and a face as four vertex
 * numbers with a bit mask of hidden edges. Callers pass signed numbers, where a minus hides an
 * edge; they are split into number and bit on the way in and joined again by signedVertices for
 * the mesh. Edits made here reach the mesh's own arrays when the mesh is next opened.
 */
#include <acad/AcDbPolyFaceMeshVertex.h>

#include <acad/AcDbDwgFiler.h>

#include "EntStartup.h"

#include <cstdlib>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbVertex, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDbPolyFaceMeshVertex, AcDbVertex, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, VERTEX,
                        ObjectDBX Classes)
ACRX_DXF_DEFINE_MEMBERS(AcDbFaceRecord, AcDbVertex, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, VERTEX,
                        ObjectDBX Classes)

AcDbVertex::AcDbVertex() = default;
AcDbVertex::~AcDbVertex() = default;

AcDbPolyFaceMeshVertex::AcDbPolyFaceMeshVertex() = default;
AcDbPolyFaceMeshVertex::AcDbPolyFaceMeshVertex(const AcGePoint3d& position) : mPosition(position) {}
AcDbPolyFaceMeshVertex::~AcDbPolyFaceMeshVertex() = default;

AcGePoint3d AcDbPolyFaceMeshVertex::position() const {
  assertReadEnabled();
  return mPosition;
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::setPosition(const AcGePoint3d& position) {
  assertWriteEnabled();
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  mPosition = xform * mPosition;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::subGetGeomExtents(AcDbExtents& extents) const {
  // A single point gives a box of zero size, which is still valid.
  extents = AcDbExtents(mPosition, mPosition);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mPosition);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  AcGePoint3d position;
  filer->readPoint3d(&position);
  // The point is read into a local first, so a failed read keeps the old position.
  if (filer->filerStatus() == Acad::eOk) mPosition = position;
  return filer->filerStatus();
}

AcDbFaceRecord::AcDbFaceRecord() = default;
// Splits signed numbers: (1, -2, 3, 0) stores 1, 2, 3, 0 and sets bit 1, which makes the mask
// 0x02.
AcDbFaceRecord::AcDbFaceRecord(std::int16_t vtx0, std::int16_t vtx1, std::int16_t vtx2, std::int16_t vtx3) {
  const std::int16_t numbers[4] = {vtx0, vtx1, vtx2, vtx3};
  for (std::uint16_t i = 0; i < 4; ++i) {
    mVertices[i] = static_cast<std::int16_t>(std::abs(numbers[i]));
    if (numbers[i] < 0) mInvisibleEdges |= static_cast<std::uint8_t>(1u << i);
  }
}
AcDbFaceRecord::~AcDbFaceRecord() = default;

// The number comes back without a sign; ask isEdgeVisibleAt whether the edge is hidden.
Acad::ErrorStatus AcDbFaceRecord::getVertexAt(std::uint16_t faceIdx, std::int16_t& vtxIdx) const {
  assertReadEnabled();
  if (faceIdx > 3) return Acad::eInvalidIndex;
  vtxIdx = mVertices[faceIdx];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::setVertexAt(std::uint16_t faceIdx, std::int16_t vtxIdx) {
  if (faceIdx > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[faceIdx] = static_cast<std::int16_t>(std::abs(vtxIdx));
  // A negative number also hides the edge that starts at this corner; makeEdgeVisibleAt is what
  // clears the bit.
  if (vtxIdx < 0) mInvisibleEdges |= static_cast<std::uint8_t>(1u << faceIdx);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::isEdgeVisibleAt(std::uint16_t faceIdx, bool& visible) const {
  assertReadEnabled();
  if (faceIdx > 3) return Acad::eInvalidIndex;
  visible = (mInvisibleEdges & (1u << faceIdx)) == 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::makeEdgeVisibleAt(std::uint16_t faceIdx) {
  if (faceIdx > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // Clears this corner's bit and leaves the others: for corner 2, a mask of 0x06 becomes 0x02.
  mInvisibleEdges &= static_cast<std::uint8_t>(~(1u << faceIdx));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFaceRecord::makeEdgeInvisibleAt(std::uint16_t faceIdx) {
  if (faceIdx > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mInvisibleEdges |= static_cast<std::uint8_t>(1u << faceIdx);
  return Acad::eOk;
}

// Reverses the split made by the constructor. A corner holding 0 stays 0 even when its bit is set,
// so a triangle remains a triangle.
std::array<std::int16_t, 4> AcDbFaceRecord::signedVertices() const {
  assertReadEnabled();
  std::array<std::int16_t, 4> numbers = mVertices;
  for (std::size_t i = 0; i < 4; ++i)
    if ((mInvisibleEdges & (1u << i)) != 0) numbers[i] = static_cast<std::int16_t>(-numbers[i]);
  return numbers;
}

// The record refers to vertices by number, so moving it changes nothing; the vertices carry the
// geometry.
Acad::ErrorStatus AcDbFaceRecord::subTransformBy(const AcGeMatrix3d&) { return Acad::eOk; }

Acad::ErrorStatus AcDbFaceRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  for (std::int16_t number : mVertices) filer->writeInt16(number);
  filer->writeUInt8(mInvisibleEdges);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbFaceRecord::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::array<std::int16_t, 4> numbers{};
  std::uint8_t hidden = 0;
  for (std::int16_t& number : numbers) filer->readInt16(&number);
  filer->readUInt8(&hidden);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // The hidden edges are filed in the mask, so the numbers are never written with a sign, and a
  // negative one means damaged data.
  for (std::int16_t number : numbers)
    if (number < 0) {
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
  mVertices = numbers;
  // One bit for each of the four corners; higher bits have no meaning here.
  mInvisibleEdges = static_cast<std::uint8_t>(hidden & 0x0F);
  return Acad::eOk;
}
