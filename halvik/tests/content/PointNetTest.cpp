// Point nets and polyface meshes as plain records.
#include "ContentFixture.h"

#include "halvik/CNetPoint.h"
#include "halvik/qenPolyFaceNet.h"

#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>

#include <memory>

using contenttest::ContentTest;

namespace {

// A link is held at both ends, so each point goes into the other's list. Linking the same pair
// twice would leave two entries at each end.
void link(CNetPoint* a, CNetPoint* b) {
  a->neighbours.Add(b);
  b->neighbours.Add(a);
}

// Counts entries instead of answering yes or no, so a doubled link (2) can be told from a single
// one (1). The point asked for is compared by address only and never followed.
int count(const CNetPoint* p, const CNetPoint* of) {
  int n = 0;
  for (INT_PTR i = 0; i < p->neighbours.GetSize(); ++i) n += p->neighbours[i] == of ? 1 : 0;
  return n;
}

}  // namespace

TEST(PointNet, MeltingNeighboursLeavesNoSelfOrDuplicateLink) {
  // p and q are neighbours and share c; q also has d.
  auto* p = new CNetPoint(AcGePoint3d(0, 0, 0), 1);
  auto* q = new CNetPoint(AcGePoint3d(1, 0, 0), 2);
  auto* c = new CNetPoint(AcGePoint3d(0, 1, 0), 3);
  auto* d = new CNetPoint(AcGePoint3d(2, 0, 0), 4);
  link(p, q);
  link(p, c);
  link(q, c);
  link(q, d);
  CNet net;
  for (CNetPoint* x : {p, q, c, d}) net.Add(x);

  // Before the call p lists q and c, and q lists p, c and d. Merging q into p drops the p-q link,
  // keeps the shared c once and takes over d, so p ends with c and d. c and d must name p where
  // they named q. From here on only q's address is used.
  EXPECT_EQ(net.melt(p, q), 1);
  EXPECT_EQ(net.GetSize(), 3);
  EXPECT_FALSE(isPtrInArray(q, net));
  EXPECT_EQ(count(p, p), 0);
  EXPECT_EQ(count(p, c), 1);
  EXPECT_EQ(count(p, d), 1);
  EXPECT_EQ(p->neighbours.GetSize(), 2);
  EXPECT_EQ(count(c, p), 1);
  EXPECT_EQ(c->neighbours.GetSize(), 1);
  EXPECT_EQ(count(d, p), 1);
  EXPECT_EQ(p->melt(p), 0);
  EXPECT_EQ(p->melt(nullptr), 0);

  // Deleting a point detaches it from its neighbours.
  delete d;
  EXPECT_EQ(count(p, d), 0);
  delete c;
  delete p;
}

TEST(PointNet, CopiesPositionsListsAndArea) {
  CNetPoint a(AcGePoint3d(0, 0, 0), 7), b(AcGePoint3d(1, 0, 0), 8), c(AcGePoint3d(0, 1, 0), 9), e;
  CNetFace tri;
  for (CNetPoint* x : {&a, &b, &c}) tri.Add(x);
  a.faces.Add(&tri);
  CNetFace same;
  for (CNetPoint* x : {&c, &a, &b}) same.Add(x);
  CNetFace more = same;
  more.Add(&e);
  // The corners c, a, b are the triangle a, b, c started at another corner, so they match. A
  // fourth corner breaks the match, and b fails because only a was given the face.
  EXPECT_EQ(a.hasArea(same), 1);
  EXPECT_EQ(a.hasArea(more), 0);
  EXPECT_EQ(b.hasArea(same), 0);

  CNetPoint copy(a);
  // The copy takes the face list but not the number: 7 becomes 0.
  EXPECT_EQ(copy.number, 0);
  EXPECT_EQ(copy.faces.GetSize(), 1);
  copy = AcGePoint3d(5, 5, 5);
  EXPECT_EQ(copy.position, AcGePoint3d(5, 5, 5));
  INT_PTR at = -1;
  EXPECT_EQ(isPtrInArray(&b, tri, &at), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(isPtrInArray(&e, tri), 0);
}

TEST_F(ContentTest, PolyFaceMeshRoundTrip) {
  tNetGeometry in;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 3, 1)}) {
    in.vertices.append(p);
    ++in.vertexCount;
  }
  // Faces and vertices count from 1. A negative index hides the edge that starts at that vertex,
  // and 0 as the fourth index makes a triangle.
  in.faces[1] = {1, 2, -3, 0};
  in.faceCount = 1;
  const AcDbObjectId id = makePNet(in, L"Netz", 3);
  ASSERT_FALSE(id.isNull());

  tNetGeometry out;
  ASSERT_TRUE(getPNet(id, out));
  EXPECT_EQ(out.vertexCount, 3);
  EXPECT_EQ(out.faceCount, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(out.vertices[i], in.vertices[i]);
  EXPECT_EQ(out.faces[1], in.faces[1]);

  AcDbPolyFaceMesh* mesh = nullptr;
  ASSERT_EQ(acdbOpenObject(mesh, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(mesh->layerId(), layer(L"Netz"));
  EXPECT_EQ(mesh->colorIndex(), 3);
  std::unique_ptr<AcDbObjectIterator> it(mesh->vertexIterator());
  AcDbEntity* part = nullptr;
  ASSERT_EQ(acdbOpenObject(part, it->objectId(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(part->layerId(), layer(L"Netz"));
  part->close();
  mesh->close();

  tNetGeometry copy;
  copy = out;
  // Three points give length 4 because slot 0 exists before the first append.
  EXPECT_EQ(copy.vertices.length(), 4);
  // A layer is no mesh, and the failed read must also clear the old count of 3.
  EXPECT_FALSE(getPNet(layer(L"Netz"), copy));
  EXPECT_EQ(copy.vertexCount, 0);
}

TEST_F(ContentTest, MeshBeyondTheFaceTableAnswersFalse) {
  tNetGeometry big;
  for (int i = 0; i < 3; ++i) {
    // Squaring i gives (0,0), (1,1) and (2,4), which are not on one line.
    big.vertices.append(AcGePoint3d(i, i * i, 0));
    ++big.vertexCount;
  }
  big.faces[1] = {1, 2, 3, 0};
  big.faceCount = 1;
  const AcDbObjectId id = makePNet(big, L"Netz", 1);
  AcDbPolyFaceMesh* mesh = nullptr;
  ASSERT_EQ(acdbOpenObject(mesh, id, AcDb::kForWrite), Acad::eOk);
  // With the face from makePNet the mesh has 1 + 128 = 129 faces. The read reports failure yet
  // keeps the first 128.
  for (int i = 0; i < 128; ++i) {
    auto* f = new AcDbFaceRecord(1, 2, 3);
    ASSERT_EQ(mesh->appendFaceRecord(f), Acad::eOk);
    f->close();
  }
  mesh->close();
  tNetGeometry out;
  EXPECT_FALSE(getPNet(id, out));
  EXPECT_EQ(out.faceCount, 128);
}
