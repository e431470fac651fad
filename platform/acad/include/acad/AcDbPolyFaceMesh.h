#pragma once
// A mesh of vertices and faces. Each face names three or four vertices by their 1-based
// numbers (0 for an unused fourth corner); a negative number hides the edge that starts at
// that corner.
//
// A mesh in a database keeps its vertices and faces as separately stored sub-entities that it
// owns (AcDbPolyFaceMeshVertex, AcDbFaceRecord), each with its own properties; they are what
// counts: the mesh takes their geometry whenever it is opened. A mesh outside a database keeps
// the geometry itself and makes its sub-entities when it is first closed in a database.
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectIterator.h>

#include <array>
#include <vector>

class AcDbFaceRecord;
class AcDbPolyFaceMeshVertex;

class ACAD_API AcDbPolyFaceMesh : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbPolyFaceMesh);
  AcDbPolyFaceMesh();
  ~AcDbPolyFaceMesh() override;

  std::int16_t numVertices() const;
  std::int16_t numFaces() const;
  // At most 32767 vertices (eInvalidInput beyond).
  Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
  Acad::ErrorStatus getVertexAt(std::int16_t index, AcGePoint3d& point) const;  // 0-based
  Acad::ErrorStatus setVertexAt(std::int16_t index, const AcGePoint3d& point);
  // Vertex numbers must name appended vertices (eInvalidIndex otherwise); the first three
  // must be given.
  Acad::ErrorStatus appendFace(std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3 = 0);
  Acad::ErrorStatus getFaceAt(std::int16_t index, std::array<std::int16_t, 4>& vertices) const;  // 0-based

  // Sub-entities: the mesh must be in a database (eNotInDatabase) and open for writing; the
  // part is added to the mesh's database, owned by the mesh, and stays open: the caller closes
  // it. eAlreadyInDb for a part of a database, eInvalidIndex for a face record naming a vertex
  // the mesh does not have, eInvalidInput beyond 32767 of a kind.
  Acad::ErrorStatus appendVertex(AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& vertexId, AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendFaceRecord(AcDbFaceRecord* face);
  Acad::ErrorStatus appendFaceRecord(AcDbObjectId& faceId, AcDbFaceRecord* face);
  // A new iterator over the vertices, then the face records; the caller deletes it.
  AcDbObjectIterator* vertexIterator() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Groups 71 and 72 (counts), one group 10 per vertex, then per face groups 71 to 74.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One 3D face per face (edge visibility kept), with the mesh's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  // One shell of the faces; an edge hidden by a negative vertex number is invisible.
  bool subWorldDraw(AcGiWorldDraw* mode) override;
  // Takes the geometry of the sub-entities.
  Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
  // Makes the sub-entities of a mesh that came into a database with its own geometry.
  Acad::ErrorStatus subClose() override;
  // Erases (unerases) the sub-entities with the mesh.
  Acad::ErrorStatus subErase(bool erasing) override;
  // The vertices and face records.
  void getSubentityIds(std::vector<AcDbObjectId>& ids) const override;

private:
  bool namesVertices(const std::array<std::int16_t, 4>& face) const;
  bool validFace(const std::array<std::int16_t, 4>& face) const;
  bool inDatabaseForm() const { return !mVertexIds.empty() || !mFaceIds.empty(); }
  // Adds an open, new part owned by the mesh.
  Acad::ErrorStatus addPart(AcDbObjectId& id, AcDbEntity* part);
  // Sub-entities for the geometry that has none yet.
  void makeParts();

  std::vector<AcGePoint3d> mVertices;
  std::vector<std::array<std::int16_t, 4>> mFaces;
  // Parallel to the geometry when the mesh has its sub-entities; empty otherwise.
  std::vector<AcDbObjectId> mVertexIds;
  std::vector<AcDbObjectId> mFaceIds;
};
