// The sub-entities of a polyface mesh in a database: vertices and face records with their own
// properties and edge visibility, walked by the vertex iterator and taken by the mesh.
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>
#include <acad/AcGiRecording.h>

#include "EntTestSupport.h"

#include <memory>

namespace {

using enttest::EntityTest;

// The tests change a mesh or its parts, close them, and then read the result back through walk(),
// so they compare what the database holds and not what an open object remembers.
class PolyFaceMeshParts : public EntityTest {
protected:
  // A mesh in model space, open for writing.
  AcDbPolyFaceMesh* residentMesh(AcDbObjectId& id) {
    // Once appended, the mesh belongs to the database: the caller closes it and must not delete
    // it. Colour 3 differs from the colours the tests give to single parts.
    auto* mesh = new AcDbPolyFaceMesh();
    mesh->setColorIndex(3);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(space->appendAcDbEntity(id, mesh), Acad::eOk);
    space->close();
    return mesh;
  }

  // What the iterator walks: positions of the vertices, numbers of the face records.
  struct Walked {
    std::vector<AcGePoint3d> vertices;
    // Vertex numbers start at 1. A negative number hides the edge that starts at that vertex, and
    // 0 marks an unused fourth corner.
    std::vector<std::array<std::int16_t, 4>> faces;
    // One entry for each part in the order walked, vertices and face records alike, so its size is
    // the sum of the other two.
    std::vector<std::uint16_t> colours;
  };
  Walked walk(AcDbObjectId meshId) {
    Walked walked;
    AcDbPolyFaceMesh* mesh = nullptr;
    EXPECT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForRead), Acad::eOk);
    // The iterator is handed over to the caller, so the unique_ptr deletes it.
    std::unique_ptr<AcDbObjectIterator> it(mesh->vertexIterator());
    for (; !it->done(); it->step()) {
      AcDbEntity* part = nullptr;
      EXPECT_EQ(acdbOpenObject(part, it->objectId(), AcDb::kForRead), Acad::eOk);
      // The parts belong to the mesh itself and not to the block that holds the mesh.
      EXPECT_EQ(part->ownerId(), meshId);
      walked.colours.push_back(part->colorIndex());
      // cast gives null for an object of another class, so a part lands in the list of its own
      // kind.
      if (auto* vertex = AcDbPolyFaceMeshVertex::cast(part)) walked.vertices.push_back(vertex->position());
      if (auto* face = AcDbFaceRecord::cast(part)) walked.faces.push_back(face->signedVertices());
      part->close();
    }
    mesh->close();
    return walked;
  }
};

TEST_F(PolyFaceMeshParts, PartsKeepTheirPropertiesAndEdgeVisibility) {
  AcDbObjectId meshId;
  AcDbPolyFaceMesh* mesh = residentMesh(meshId);
  const AcGePoint3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* vertex = new AcDbPolyFaceMeshVertex(corners[i]);
    // The colours 10 to 13 differ from each other and from the mesh, so the walk shows both the
    // order and that no part fell back to the mesh's colour.
    vertex->setColorIndex(static_cast<std::uint16_t>(10 + i));
    AcDbObjectId vertexId;
    ASSERT_EQ(mesh->appendVertex(vertexId, vertex), Acad::eOk);
    EXPECT_FALSE(vertexId.isNull());
    // Appending leaves the vertex open, so it is closed here before walk() opens it again.
    vertex->close();
  }
  auto* face = new AcDbFaceRecord(1, 2, 3, 4);
  // Edges are counted from 0 here, but vertices from 1: edge 1 starts at vertex 2 and shows up
  // below as -2. Valid edges are 0 to 3, so 4 is refused.
  ASSERT_EQ(face->makeEdgeInvisibleAt(1), Acad::eOk);
  EXPECT_EQ(face->makeEdgeInvisibleAt(4), Acad::eInvalidIndex);
  face->setColorIndex(1);
  ASSERT_EQ(mesh->appendFaceRecord(face), Acad::eOk);
  face->close();
  EXPECT_EQ(mesh->numVertices(), 4);
  EXPECT_EQ(mesh->numFaces(), 1);
  // The mesh was open for writing, and walk() could not open it for reading before this.
  mesh->close();

  const Walked walked = walk(meshId);
  ASSERT_EQ(walked.vertices.size(), 4u);
  EXPECT_TRUE(walked.vertices[2].isEqualTo(corners[2]));
  ASSERT_EQ(walked.faces.size(), 1u);
  EXPECT_EQ(walked.faces[0], (std::array<std::int16_t, 4>{1, -2, 3, 4}));
  // Face records come after the vertices, so the face's colour 1 stands last.
  EXPECT_EQ(walked.colours, (std::vector<std::uint16_t>{10, 11, 12, 13, 1}));

  // The mesh draws the hidden edge hidden.
  ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForRead), Acad::eOk);
  AcGiRecording recording;
  recording.draw(mesh);
  mesh->close();
  const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
  ASSERT_EQ(shells.size(), 1u);
  ASSERT_TRUE(shells[0]->edgeData.has_value());
  // One flag for each edge, 0 for hidden: the record 1, -2, 3, 4 gives 1, 0, 1, 1.
  EXPECT_EQ(shells[0]->edgeData->visibility, (std::vector<std::uint8_t>{1, 0, 1, 1}));
}

TEST_F(PolyFaceMeshParts, RefusedAppends) {
  AcDbPolyFaceMesh loose;
  AcDbPolyFaceMeshVertex vertex(AcGePoint3d(1, 2, 3));
  // Vertex objects can be appended just to a mesh in a database. The refused vertex stays with the
  // caller, here on the stack.
  EXPECT_EQ(loose.appendVertex(&vertex), Acad::eNotInDatabase);
  // The cast picks the overload that takes a vertex object. The mesh is still outside a database,
  // so the answer shows that null is tested first.
  EXPECT_EQ(loose.appendVertex(static_cast<AcDbPolyFaceMeshVertex*>(nullptr)), Acad::eNullObjectPointer);
  AcDbObjectId meshId;
  AcDbPolyFaceMesh* mesh = residentMesh(meshId);
  ASSERT_EQ(mesh->appendVertex(AcGePoint3d(0, 0, 0)), Acad::eOk);
  AcDbFaceRecord missing(1, 2, 3);
  // The mesh has one vertex so far, so the face's numbers 2 and 3 point at nothing.
  EXPECT_EQ(mesh->appendFaceRecord(&missing), Acad::eInvalidIndex);
  auto* twice = new AcDbPolyFaceMeshVertex();
  ASSERT_EQ(mesh->appendVertex(twice), Acad::eOk);
  // The second append is refused and adds no vertex: the point and this object make the two
  // counted at the end.
  EXPECT_EQ(mesh->appendVertex(twice), Acad::eAlreadyInDb);
  twice->close();
  mesh->close();
  EXPECT_EQ(walk(meshId).vertices.size(), 2u);
}

TEST_F(PolyFaceMeshParts, MeshBuiltOutsideGetsItsPartsWhenClosedInTheDatabase) {
  auto* mesh = new AcDbPolyFaceMesh();
  mesh->setColorIndex(5);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(0, 2, 0)}) mesh->appendVertex(p);
  // The fourth corner is left out and comes back as 0 in the record, while the sign of -3 is kept.
  ASSERT_EQ(mesh->appendFace(1, 2, -3), Acad::eOk);
  const AcDbObjectId meshId = append(mesh);
  const Walked walked = walk(meshId);
  ASSERT_EQ(walked.vertices.size(), 3u);
  EXPECT_TRUE(walked.vertices[1].isEqualTo(AcGePoint3d(2, 0, 0)));
  ASSERT_EQ(walked.faces.size(), 1u);
  EXPECT_EQ(walked.faces[0], (std::array<std::int16_t, 4>{1, 2, -3, 0}));
  // Three vertices and one face record. None was given a colour of its own, so they take the
  // mesh's 5.
  EXPECT_EQ(walked.colours, (std::vector<std::uint16_t>{5, 5, 5, 5}));
}

TEST_F(PolyFaceMeshParts, MeshTakesChangedPartsAndCarriesThemOnTransformAndSave) {
  AcDbObjectId meshId;
  AcDbPolyFaceMesh* mesh = residentMesh(meshId);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)}) mesh->appendVertex(p);
  mesh->appendFace(1, 2, 3);
  mesh->close();
  // A vertex moved by itself: the mesh sees it when opened next.
  AcDbObjectId vertexId;
  {
    ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForRead), Acad::eOk);
    std::unique_ptr<AcDbObjectIterator> it(mesh->vertexIterator());
    // One step leads to the second vertex, which is index 1 for the mesh and lies at (1, 0, 0).
    it->step();
    vertexId = it->objectId();
    mesh->close();
    AcDbPolyFaceMeshVertex* vertex = nullptr;
    ASSERT_EQ(acdbOpenObject(vertex, vertexId, AcDb::kForWrite), Acad::eOk);
    vertex->setPosition(AcGePoint3d(5, 0, 0));
    vertex->close();
  }
  ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForWrite), Acad::eOk);
  AcDbExtents extents;
  ASSERT_EQ(mesh->getGeomExtents(extents), Acad::eOk);
  // The largest x was 1 before the vertex moved, so 5 can come just from the part.
  EXPECT_DOUBLE_EQ(extents.maxPoint().x, 5.0);
  ASSERT_EQ(mesh->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 7))), Acad::eOk);
  mesh->close();
  // The transform reaches the part too: (5, 0, 0) moved by 7 in z gives (5, 0, 7).
  EXPECT_TRUE(walk(meshId).vertices[1].isEqualTo(AcGePoint3d(5, 0, 7)));

  const AcDbObjectId readId = saveAndRead(meshId);
  AcDbPolyFaceMesh* read = nullptr;
  ASSERT_EQ(acdbOpenObject(read, readId, AcDb::kForRead), Acad::eOk);
  std::unique_ptr<AcDbObjectIterator> it(read->vertexIterator());
  int parts = 0;
  for (; !it->done(); it->step()) ++parts;
  // Three vertices and one face record.
  EXPECT_EQ(parts, 4);
  AcGePoint3d moved;
  read->getVertexAt(1, moved);
  EXPECT_TRUE(moved.isEqualTo(AcGePoint3d(5, 0, 7)));
  read->close();

  // Erasing the mesh erases its parts.
  ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(mesh->erase(), Acad::eOk);
  mesh->close();
  // The id was taken before the erase and can be asked without opening the object.
  EXPECT_TRUE(vertexId.isErased());
}

}  // namespace

namespace {

// A vertex part that does not open: the mesh answers the failure and keeps the geometry it has,
// also when it takes its parts' geometry the next time it is opened.
TEST_F(PolyFaceMeshParts, VertexPartThatDoesNotOpenChangesNothing) {
  AcDbObjectId meshId;
  AcDbPolyFaceMesh* mesh = residentMesh(meshId);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)}) mesh->appendVertex(p);
  mesh->appendFace(1, 2, 3);
  mesh->close();
  std::vector<AcDbObjectId> vertexIds;
  {
    ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForRead), Acad::eOk);
    std::unique_ptr<AcDbObjectIterator> it(mesh->vertexIterator());
    // Vertices are walked before face records, so the first three ids are those of the vertices.
    for (int i = 0; i < 3; ++i, it->step()) vertexIds.push_back(it->objectId());
    mesh->close();
  }
  // Checks both copies of the geometry, the one the mesh answers and the one in its parts. The
  // mesh is opened anew, so it has taken over whatever its parts hold by then.
  const auto expectVertices = [&](const AcGePoint3d& second, const AcGePoint3d& third) {
    ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForRead), Acad::eOk);
    AcGePoint3d p1, p2;
    mesh->getVertexAt(1, p1);
    mesh->getVertexAt(2, p2);
    mesh->close();
    EXPECT_TRUE(p1.isEqualTo(second));
    EXPECT_TRUE(p2.isEqualTo(third));
    const Walked walked = walk(meshId);
    ASSERT_EQ(walked.vertices.size(), 3u);
    EXPECT_TRUE(walked.vertices[1].isEqualTo(second));
    EXPECT_TRUE(walked.vertices[2].isEqualTo(third));
  };

  ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForWrite), Acad::eOk);
  AcDbFaultInjection::failOpen(vertexIds[1], Acad::eWasOpenForWrite);
  // The status of the failed open is passed on as it is, and the mesh's own copy must stay at (1,
  // 0, 0) as well.
  EXPECT_EQ(mesh->setVertexAt(1, AcGePoint3d(5, 0, 0)), Acad::eWasOpenForWrite);
  AcGePoint3d kept;
  mesh->getVertexAt(1, kept);
  EXPECT_TRUE(kept.isEqualTo(AcGePoint3d(1, 0, 0)));
  AcDbFaultInjection::failOpen(vertexIds[2], Acad::eWasOpenForWrite);
  // The last vertex refuses here, so the parts that come before it must not be left moved. Vertex
  // 1 is later expected at z = 0.
  EXPECT_EQ(mesh->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 7))), Acad::eWasOpenForWrite);
  mesh->close();
  // Comes after the close, so that the mesh is closed with the faults still in place, and before
  // the check, which has to open the same parts.
  AcDbFaultInjection::reset();
  expectVertices(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0));

  // Once the parts open, both sides change together.
  ASSERT_EQ(acdbOpenObject(mesh, meshId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(mesh->setVertexAt(1, AcGePoint3d(5, 0, 0)), Acad::eOk);
  EXPECT_EQ(mesh->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 7))), Acad::eOk);
  mesh->close();
  // The second vertex was set to (5, 0, 0) and then moved by 7 in z. The third one was just moved.
  expectVertices(AcGePoint3d(5, 0, 7), AcGePoint3d(0, 1, 7));
}

}  // namespace
