/*
 * Keeps a mesh as two plain arrays, vertex positions and faces of four signed vertex numbers, and
 * mirrors them in sub-entities once the mesh is in a database. Two id lists run parallel to the
 * arrays, so entry i of a list belongs to entry i of its array. Missing sub-entities are made when
 * the mesh closes or just before a new one is appended, and opening the mesh copies edits made to
 * the sub-entities back into the arrays. Drawing, extents and exploding work from the arrays
 * alone, so they need no sub-entity to be opened.
 */
#include <acad/AcDbPolyFaceMesh.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbPolyFaceMeshVertex.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntStartup.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyFaceMesh, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, POLYLINE,
                        ObjectDBX Classes)

AcDbPolyFaceMesh::AcDbPolyFaceMesh() = default;
AcDbPolyFaceMesh::~AcDbPolyFaceMesh() = default;

std::int16_t AcDbPolyFaceMesh::numVertices() const {
  assertReadEnabled();
  // The append methods stop at 32767 entries so that the count fits the 16-bit return type.
  return static_cast<std::int16_t>(mVertices.size());
}
std::int16_t AcDbPolyFaceMesh::numFaces() const {
  assertReadEnabled();
  return static_cast<std::int16_t>(mFaces.size());
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(const AcGePoint3d& point) {
  // Faces name vertices by 16-bit, one-based numbers, so 32767 is the last vertex a face could
  // refer to.
  if (mVertices.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return Acad::eInvalidInput;
  // In a database the array is not touched here: the overload records both the point and the id,
  // and a push here as well would count the vertex twice.
  if (database() != nullptr) {
    auto* vertex = new AcDbPolyFaceMeshVertex(point);
    vertex->setPropertiesFrom(this);
    AcDbObjectId id;
    const Acad::ErrorStatus es = appendVertex(id, vertex);
    if (es != Acad::eOk) {
      // An error means the vertex never entered the database, so it still belongs to this method.
      delete vertex;
      return es;
    }
    // The overload leaves an added vertex open, and closing it is up to whoever created it.
    vertex->close();
    return Acad::eOk;
  }
  assertWriteEnabled();
  mVertices.push_back(point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbPolyFaceMeshVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

// Takes a vertex made by the caller. On an error the caller keeps ownership; on success the
// database has it, and the caller only has to close it.
Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbObjectId& vertexId, AcDbPolyFaceMeshVertex* vertex) {
  vertexId.setNull();
  if (vertex == nullptr) return Acad::eNullObjectPointer;
  if (database() == nullptr) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (vertex->database() != nullptr) return Acad::eAlreadyInDb;
  if (mVertices.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return Acad::eInvalidInput;
  assertWriteEnabled();
  // Earlier points need their sub-entities first, because mVertexIds is matched by index. With 3
  // points and no ids yet, the new id would land at index 0 while its point goes to index 3.
  makeParts();
  const Acad::ErrorStatus es = addPart(vertexId, vertex);
  if (es != Acad::eOk) return es;
  mVertices.push_back(vertex->position());
  mVertexIds.push_back(vertexId);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbFaceRecord* face) {
  AcDbObjectId id;
  return appendFaceRecord(id, face);
}

// Works like the vertex overload, with the same ownership rule. The numbers are checked against
// the vertices present now, so a face can be appended only after the vertices it names.
Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbObjectId& faceId, AcDbFaceRecord* face) {
  faceId.setNull();
  if (face == nullptr) return Acad::eNullObjectPointer;
  if (database() == nullptr) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (face->database() != nullptr) return Acad::eAlreadyInDb;
  // The record holds plain numbers and edge flags; the array needs them joined into signed
  // numbers.
  const std::array<std::int16_t, 4> numbers = face->signedVertices();
  if (!validFace(numbers)) return Acad::eInvalidIndex;
  assertWriteEnabled();
  makeParts();
  const Acad::ErrorStatus es = addPart(faceId, face);
  if (es != Acad::eOk) return es;
  mFaces.push_back(numbers);
  mFaceIds.push_back(faceId);
  return Acad::eOk;
}

// Iterates over a copy of the ids, vertices before faces, so later appends do not disturb it. The
// caller owns the returned iterator.
AcDbObjectIterator* AcDbPolyFaceMesh::vertexIterator() const {
  assertReadEnabled();
  std::vector<AcDbObjectId> ids = mVertexIds;
  ids.insert(ids.end(), mFaceIds.begin(), mFaceIds.end());
  return new AcDbObjectIterator(std::move(ids));
}

// Needs a mesh that is already in a database, since database() is used without a check. The owner
// is set only after the add succeeded, so a failed part keeps no link to this mesh.
Acad::ErrorStatus AcDbPolyFaceMesh::addPart(AcDbObjectId& id, AcDbEntity* part) {
  if (const Acad::ErrorStatus es = database()->addAcDbObject(id, part); es != Acad::eOk) return es;
  part->setOwnerId(objectId());
  return Acad::eOk;
}

// Starts at the end of each id list and so builds only what is missing: with 5 vertices and 2 ids
// it makes parts for indexes 2, 3 and 4. A second call with nothing missing does nothing. It stops
// at the first failure, which keeps the ids a gapless prefix of the array and lets a later call
// resume at the same index.
void AcDbPolyFaceMesh::makeParts() {
  for (std::size_t i = mVertexIds.size(); i < mVertices.size(); ++i) {
    auto* vertex = new AcDbPolyFaceMeshVertex(mVertices[i]);
    vertex->setPropertiesFrom(this);
    AcDbObjectId id;
    if (addPart(id, vertex) != Acad::eOk) {
      delete vertex;
      return;
    }
    vertex->close();
    mVertexIds.push_back(id);
  }
  for (std::size_t i = mFaceIds.size(); i < mFaces.size(); ++i) {
    const auto& f = mFaces[i];
    // The constructor splits the signed numbers back into vertex numbers and hidden-edge flags.
    auto* face = new AcDbFaceRecord(f[0], f[1], f[2], f[3]);
    face->setPropertiesFrom(this);
    AcDbObjectId id;
    if (addPart(id, face) != Acad::eOk) {
      delete face;
      return;
    }
    face->close();
    mFaceIds.push_back(id);
  }
}

// Sub-entities can be edited on their own, so each opening of the mesh refreshes the arrays from
// them, even when it is opened for read.
Acad::ErrorStatus AcDbPolyFaceMesh::subOpen(AcDb::OpenMode mode) {
  // Ids and points can be paired by index only while both lists are complete; otherwise the array
  // is the fuller source and stays.
  if (mVertexIds.size() == mVertices.size()) {
    for (std::size_t i = 0; i < mVertexIds.size(); ++i) {
      AcDbPolyFaceMeshVertex* vertex = nullptr;
      // A vertex that does not open, such as an erased one, keeps its last known position, so the
      // numbers used by faces do not shift.
      if (acdbOpenObject(vertex, mVertexIds[i], AcDb::kForRead) != Acad::eOk) continue;
      mVertices[i] = vertex->position();
      vertex->close();
    }
  }
  if (mFaceIds.size() == mFaces.size()) {
    for (std::size_t i = 0; i < mFaceIds.size(); ++i) {
      AcDbFaceRecord* face = nullptr;
      if (acdbOpenObject(face, mFaceIds[i], AcDb::kForRead) != Acad::eOk) continue;
      const std::array<std::int16_t, 4> numbers = face->signedVertices();
      face->close();
      // A record edited to name a missing vertex is not taken over. The old numbers stay, since
      // subExplode indexes mVertices with them unchecked.
      if (namesVertices(numbers)) mFaces[i] = numbers;
    }
  }
  return AcDbEntity::subOpen(mode);
}

Acad::ErrorStatus AcDbPolyFaceMesh::subClose() {
  // Points and faces gathered before the mesh joined the database get their sub-entities here. An
  // erased or cancelled mesh gets none, and adding them needs the mesh open for write.
  if (database() != nullptr && isWriteEnabled() && !isErased() && !isCancelling() &&
      (mVertexIds.size() < mVertices.size() || mFaceIds.size() < mFaces.size()))
    makeParts();
  return AcDbEntity::subClose();
}

// Carries both erasing and unerasing to the sub-entities, but only after the base class has
// accepted the change.
Acad::ErrorStatus AcDbPolyFaceMesh::subErase(bool erasing) {
  const Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
  if (es != Acad::eOk) return es;
  std::vector<AcDbObjectId> parts;
  getSubentityIds(parts);
  for (const AcDbObjectId& id : parts) {
    AcDbObject* part = nullptr;
    // The last argument opens erased objects too; without it, unerasing could not reach the parts.
    if (acdbOpenObject(part, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    // Parts already in the wanted state are passed over, for example a vertex that was erased by
    // itself earlier.
    if (part->isErased() != erasing) part->erase(erasing);
    part->close();
  }
  return Acad::eOk;
}

// Adds to what ids already holds, vertices before faces.
void AcDbPolyFaceMesh::getSubentityIds(std::vector<AcDbObjectId>& ids) const {
  ids.insert(ids.end(), mVertexIds.begin(), mVertexIds.end());
  ids.insert(ids.end(), mFaceIds.begin(), mFaceIds.end());
}
// The index counts from 0, while the numbers in faces count from 1: face number 3 is the vertex at
// index 2.
Acad::ErrorStatus AcDbPolyFaceMesh::getVertexAt(std::int16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  point = mVertices[static_cast<std::size_t>(index)];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyFaceMesh::setVertexAt(std::int16_t index, const AcGePoint3d& point) {
  if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // The part first: a part that does not open leaves both sides as they were.
  if (static_cast<std::size_t>(index) < mVertexIds.size()) {
    AcDbPolyFaceMeshVertex* vertex = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(vertex, mVertexIds[static_cast<std::size_t>(index)], AcDb::kForWrite, true);
    if (es != Acad::eOk) return es;
    vertex->setPosition(point);
    vertex->close();
  }
  // A point without a sub-entity yet is changed only here; makeParts later builds its vertex from
  // this value.
  mVertices[static_cast<std::size_t>(index)] = point;
  return Acad::eOk;
}

// Checks that the first three corners are set and that no corner goes past the last vertex; a 0 in
// the fourth corner marks a triangle. With 4 vertices, {1, -2, 3, 0} passes, {1, 2, 0, 4} fails on
// its third corner and {1, 2, 3, 5} fails because 5 exceeds 4.
bool AcDbPolyFaceMesh::namesVertices(const std::array<std::int16_t, 4>& face) const {
  for (int corner = 0; corner < 4; ++corner) {
    // The sign only hides an edge. The value is widened to int first, so -32768 becomes 32768
    // without overflow and then fails the range test.
    const int number = std::abs(face[static_cast<std::size_t>(corner)]);
    if (number == 0 && corner < 3) return false;
    if (static_cast<std::size_t>(number) > mVertices.size()) return false;
  }
  return true;
}

// Used when a face is added, which also needs room for one more. Faces that replace existing ones
// are checked with namesVertices alone.
bool AcDbPolyFaceMesh::validFace(const std::array<std::int16_t, 4>& face) const {
  return namesVertices(face) && mFaces.size() < static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
}

// Numbers count from 1, and a negative one hides the edge that starts at that corner. In a
// database the record goes through appendFaceRecord, which fills both the array and the id list.
Acad::ErrorStatus AcDbPolyFaceMesh::appendFace(std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3) {
  const std::array<std::int16_t, 4> face{v0, v1, v2, v3};
  if (!validFace(face)) return Acad::eInvalidIndex;
  if (database() != nullptr) {
    auto* record = new AcDbFaceRecord(v0, v1, v2, v3);
    record->setPropertiesFrom(this);
    AcDbObjectId id;
    const Acad::ErrorStatus es = appendFaceRecord(id, record);
    if (es != Acad::eOk) {
      delete record;
      return es;
    }
    record->close();
    return Acad::eOk;
  }
  assertWriteEnabled();
  mFaces.push_back(face);
  return Acad::eOk;
}

// The numbers come back signed and one-based; take the absolute value and subtract 1 before
// passing one to getVertexAt.
Acad::ErrorStatus AcDbPolyFaceMesh::getFaceAt(std::int16_t index, std::array<std::int16_t, 4>& vertices) const {
  assertReadEnabled();
  if (index < 0 || static_cast<std::size_t>(index) >= mFaces.size()) return Acad::eInvalidIndex;
  vertices = mFaces[static_cast<std::size_t>(index)];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subTransformBy(const AcGeMatrix3d& xform) {
  // Every part is opened before anything moves: one that does not open leaves the mesh as it was.
  std::vector<AcDbPolyFaceMeshVertex*> parts;
  // Only vertices are opened, because face records hold vertex numbers and no positions.
  for (const AcDbObjectId& id : mVertexIds) {
    AcDbPolyFaceMeshVertex* vertex = nullptr;
    if (const Acad::ErrorStatus es = acdbOpenObject(vertex, id, AcDb::kForWrite, true); es != Acad::eOk) {
      for (AcDbPolyFaceMeshVertex* opened : parts) opened->close();
      return es;
    }
    parts.push_back(vertex);
  }
  for (AcDbPolyFaceMeshVertex* vertex : parts) {
    vertex->transformBy(xform);
    vertex->close();
  }
  // The array gets the same matrix as the sub-entities so that both agree, and a mesh without
  // sub-entities moves as well.
  for (AcGePoint3d& vertex : mVertices) vertex = xform * vertex;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (mVertices.empty()) return Acad::eInvalidExtents;
  // Vertices that no face uses still count towards the box.
  for (const AcGePoint3d& vertex : mVertices) extents.addPoint(vertex);
  return Acad::eOk;
}

// Makes one separate face entity for each mesh face. The new entities are handed over through the
// array, and the caller must free them or add them to a database.
Acad::ErrorStatus AcDbPolyFaceMesh::subExplode(AcDbVoidPtrArray& entitySet) const {
  for (const auto& face : mFaces) {
    const auto at = [&](int corner) {
      const int number = std::abs(face[static_cast<std::size_t>(corner)]);
      return mVertices[static_cast<std::size_t>(number - 1)];
    };
    // A triangle has no fourth number, so the sign of its third sets both the third and the fourth
    // edge: {1, 2, -3, 0} gives visible, visible, hidden, hidden.
    const bool quad = face[3] != 0;
    auto* piece = quad ? new AcDbFace(at(0), at(1), at(2), at(3), face[0] > 0, face[1] > 0, face[2] > 0, face[3] > 0)
                       : new AcDbFace(at(0), at(1), at(2), face[0] > 0, face[1] > 0, face[2] > 0, face[2] > 0);
    piece->setPropertiesFrom(this);
    entitySet.append(piece);
  }
  return Acad::eOk;
}

// The order of the fields is the format itself; dwgInFields must read them in exactly this order.
Acad::ErrorStatus AcDbPolyFaceMesh::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeInt16(static_cast<std::int16_t>(mVertices.size()));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(vertex);
  filer->writeInt16(static_cast<std::int16_t>(mFaces.size()));
  for (const auto& face : mFaces)
    for (std::int16_t number : face) filer->writeInt16(number);
  // The sub-entities, parallel to the vertices and faces.
  filer->writeBool(inDatabaseForm());
  if (inDatabaseForm()) {
    // The ids carry no counts of their own, because the reader takes as many as there are vertices
    // and faces.
    for (const AcDbObjectId& id : mVertexIds) filer->writeHardOwnershipId(id);
    for (const AcDbObjectId& id : mFaceIds) filer->writeHardOwnershipId(id);
  }
  return filer->filerStatus();
}

// Reads into local lists and hands them over at the end, so a broken stream leaves the vertices,
// faces and ids as they were.
Acad::ErrorStatus AcDbPolyFaceMesh::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t vertexCount = 0;
  filer->readInt16(&vertexCount);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // A negative count would turn into an enormous size when converted for the vector below.
  if (vertexCount < 0) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<AcGePoint3d> vertices(static_cast<std::size_t>(vertexCount));
  for (AcGePoint3d& vertex : vertices) filer->readPoint3d(&vertex);
  std::int16_t faceCount = 0;
  filer->readInt16(&faceCount);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (faceCount < 0) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<std::array<std::int16_t, 4>> faces(static_cast<std::size_t>(faceCount));
  for (auto& face : faces)
    for (std::int16_t& number : face) filer->readInt16(&number);
  bool parts = false;
  filer->readBool(&parts);
  std::vector<AcDbObjectId> vertexIds, faceIds;
  if (parts) {
    for (std::size_t i = 0; i < vertices.size() && filer->filerStatus() == Acad::eOk; ++i) {
      AcDbHardOwnershipId id;
      filer->readHardOwnershipId(&id);
      vertexIds.push_back(id);
    }
    for (std::size_t i = 0; i < faces.size() && filer->filerStatus() == Acad::eOk; ++i) {
      AcDbHardOwnershipId id;
      filer->readHardOwnershipId(&id);
      faceIds.push_back(id);
    }
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // namesVertices looks at mVertices, so the new points must be in place before the faces are
  // checked. The old ones are kept aside to be put back if a face is bad.
  std::vector<AcGePoint3d> oldVertices = std::move(mVertices);
  mVertices = std::move(vertices);
  for (const auto& face : faces) {
    if (!namesVertices(face)) {
      mVertices = std::move(oldVertices);
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
  }
  mFaces = std::move(faces);
  // A copy outside the database must not own the original's sub-entities.
  if (filer->filerType() == AcDb::kCopyFiler && !isPersistent()) {
    // With its id lists empty the copy counts as having no sub-entities, and makeParts builds new
    // ones once it joins a database.
    vertexIds.clear();
    faceIds.clear();
  }
  mVertexIds = std::move(vertexIds);
  mFaceIds = std::move(faceIds);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbPolyFaceMesh");
  // Both counts must go out before the faces, whose corners use codes 71 to 74. The reader tells
  // them apart by order alone, taking the first 71 and the first 72 as counts.
  filer->writeInt16(AcDb::kDxfRegAppFlags, static_cast<std::int16_t>(mVertices.size()));
  filer->writeInt16(AcDb::DxfCode(72), static_cast<std::int16_t>(mFaces.size()));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(AcDb::kDxfXCoord, vertex);
  for (const auto& face : mFaces)
    for (int corner = 0; corner < 4; ++corner)
      filer->writeInt16(AcDb::DxfCode(71 + corner), face[static_cast<std::size_t>(corner)]);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyFaceMesh::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // -1 stands for a count not seen yet. It can never equal a list size, so a record that lacks a
  // count is refused below.
  int vertexCount = -1;
  int faceCount = -1;
  std::vector<AcGePoint3d> vertices;
  std::vector<std::array<std::int16_t, 4>> faces;
  int corner = 0;
  es = qenacad::ent::readDxfGroups(filer, L"AcDbPolyFaceMesh", [&](const resbuf& rb) {
    if (vertexCount < 0 && rb.restype == 71) {
      vertexCount = rb.resval.rint;
      return true;
    }
    if (faceCount < 0 && rb.restype == 72) {
      faceCount = rb.resval.rint;
      return true;
    }
    if (rb.restype == AcDb::kDxfXCoord) {
      vertices.push_back(qenacad::ent::pointOf(rb));
      return true;
    }
    // Corners must arrive in the order 71, 72, 73, 74. The first starts a new face, and after the
    // fourth the expected code wraps back to 71.
    if (rb.restype == 71 + corner) {
      if (corner == 0) faces.push_back({0, 0, 0, 0});
      faces.back()[static_cast<std::size_t>(corner)] = rb.resval.rint;
      corner = (corner + 1) % 4;
      return true;
    }
    return false;
  });
  if (es != Acad::eOk) return es;
  // A corner other than 0 means the last face broke off before its fourth number.
  if (corner != 0 || vertexCount != static_cast<int>(vertices.size()) || faceCount != static_cast<int>(faces.size())) {
    filer->setError(Acad::eBadDxfSequence, L"mesh counts do not match its data");
    return Acad::eBadDxfSequence;
  }
  // Checked against the record's own vertices before anything of the mesh changes.
  for (const auto& face : faces) {
    // namesVertices cannot be used here, as it checks against the mesh's current vertices. Zero
    // passes this test because the fourth corner may be 0; the first three are tested separately.
    const bool named = std::all_of(face.begin(), face.end(), [&](std::int16_t number) {
      return static_cast<std::size_t>(std::abs(number)) <= vertices.size();
    });
    if (!named || face[0] == 0 || face[1] == 0 || face[2] == 0 ||
        faces.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      filer->setError(Acad::eInvalidInput, L"face names a missing vertex");
      return Acad::eInvalidInput;
    }
  }
  mVertices = std::move(vertices);
  mFaces = std::move(faces);
  return Acad::eOk;
}

// Draws the whole mesh as one shell. Returning true says that no separate drawing for each
// viewport is needed.
bool AcDbPolyFaceMesh::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  std::vector<std::int32_t> faceList;
  std::vector<std::uint8_t> visibility;
  auto names = [this](std::int16_t number) {
    return number != 0 && static_cast<std::size_t>(std::abs(number)) <= mVertices.size();
  };
  for (const std::array<std::int16_t, 4>& face : mFaces) {
    const int corners = face[3] == 0 ? 3 : 4;
    // One bad index would spoil the entire shell, so a face that names a missing vertex is left
    // out.
    if (!std::all_of(face.begin(), face.begin() + corners, names)) continue;
    faceList.push_back(corners);
    for (int i = 0; i < corners; ++i) {
      // The shell expects a corner count followed by zero-based indexes: {1, -2, 3, 0} becomes 3,
      // 0, 1, 2 with edges visible, hidden, visible. The flags run on across all faces, without
      // the counts.
      faceList.push_back(std::abs(face[static_cast<std::size_t>(i)]) - 1);
      visibility.push_back(face[static_cast<std::size_t>(i)] < 0 ? kAcGiInvisible : kAcGiVisible);
    }
  }
  if (faceList.empty()) return true;
  AcGiEdgeData edges;
  edges.setVisibility(visibility.data());
  // The third argument is the length of the list, corner counts included, not the number of faces.
  mode->geometry().shell(static_cast<std::uint32_t>(mVertices.size()), mVertices.data(),
                         static_cast<std::uint32_t>(faceList.size()), faceList.data(), &edges);
  return true;
}
