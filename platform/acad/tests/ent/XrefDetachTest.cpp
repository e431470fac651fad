// Detaching an external reference: its references in every block go, then its block.
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbXrefDetach.h>
#include <acad/AcDbXrefGraph.h>

#include "EntTestSupport.h"

using enttest::EntityTest;

namespace {

using XrefDetach = EntityTest;

// Tells whether an id can still be opened for reading. Failure for whatever reason counts as not
// live, and a successful open is paired with a close.
bool isLive(AcDbObjectId id) {
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return false;
  object->close();
  return true;
}

}  // namespace

TEST_F(XrefDetach, ReferencesInEveryBlockAndTheBlockGo) {
  AcDbObjectId ground, roof;
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Ground.dwg", L"Ground", ground), Acad::eOk);
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Roof.dwg", L"Roof", roof), Acad::eOk);
  const AcDbObjectId inModel = append(new AcDbBlockReference(AcGePoint3d::kOrigin, ground));
  // A reference nested in an ordinary block shows that the detach reaches beyond the space the
  // drawing shows.
  const AcDbObjectId holder = makeBlock(L"Holder", {new AcDbBlockReference(AcGePoint3d(1, 0, 0), ground)});
  // The control: a reference to another external file, which has to survive.
  const AcDbObjectId other = append(new AcDbBlockReference(AcGePoint3d::kOrigin, roof));

  ASSERT_EQ(acdbDetachXref(db.get(), ground), Acad::eOk);
  EXPECT_FALSE(isLive(inModel));
  EXPECT_FALSE(isLive(ground));
  EXPECT_TRUE(isLive(holder));
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, holder, AcDb::kForRead), Acad::eOk);
  // Holds whether the block drops the ids of erased entities or still lists them, since only their
  // liveness is checked.
  for (const AcDbObjectId& id : block->entityIds()) EXPECT_FALSE(isLive(id));
  block->close();
  EXPECT_TRUE(isLive(other));
  AcDbXrefGraph graph;
  ASSERT_EQ(acdbGetHostDwgXrefGraph(db.get(), graph), Acad::eOk);
  // The host and Roof remain, so Roof has moved up from index 2 to index 1.
  ASSERT_EQ(graph.numNodes(), 2);
  EXPECT_EQ(graph.xrefNode(1)->btrId(), roof);
}

TEST_F(XrefDetach, RefusesWhatIsNoExternalReference) {
  const AcDbObjectId ordinary = makeBlock(L"Ordinary", {});
  EXPECT_EQ(acdbDetachXref(db.get(), ordinary), Acad::eNotApplicable);
  EXPECT_TRUE(isLive(ordinary));
  EXPECT_EQ(acdbDetachXref(nullptr, ordinary), Acad::eNoDatabase);
  EXPECT_EQ(acdbDetachXref(db.get(), AcDbObjectId()), Acad::eNullObjectId);
  // A second database yields an id that is valid in itself but belongs elsewhere, which separates
  // the wrong-database answer from the null-id one.
  AcDbDatabase second(true, true);
  AcDbObjectId foreign;
  ASSERT_EQ(acdbAttachXref(&second, L"C:\\Plans\\Ground.dwg", L"Ground", foreign), Acad::eOk);
  EXPECT_EQ(acdbDetachXref(db.get(), foreign), Acad::eWrongDatabase);
}
