// External-reference blocks and the drawing's external-reference graph.
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbXrefGraph.h>

#include "EntTestSupport.h"

using enttest::EntityTest;

namespace {

class XrefGraph : public EntityTest {
protected:
  // Opens the block, asks whether it is an external reference and closes it again. An unopenable
  // block gives false and leaves the path alone; otherwise the path is requested for ordinary
  // blocks too, so the return value decides whether it means something.
  static bool isXref(AcDbObjectId blockId, std::wstring* path = nullptr) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return false;
    const bool xref = acdbIsFromExternalReference(block);
    if (path != nullptr) acdbGetXrefPathName(block, *path);
    block->close();
    return xref;
  }
};

}  // namespace

TEST_F(XrefGraph, ListsTheHostAndItsExternalReferenceBlocksInTableOrder) {
  makeBlock(L"Ordinary", {});
  AcDbObjectId ground, roof;
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Ground.dwg", L"Ground", ground), Acad::eOk);
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Roof.dwg", L"Roof", roof), Acad::eOk);

  AcDbXrefGraph graph;
  ASSERT_EQ(acdbGetHostDwgXrefGraph(db.get(), graph), Acad::eOk);
  // Node 0 is the host and the two attachments follow. The ordinary block was made first but gets
  // no node.
  ASSERT_EQ(graph.numNodes(), 3);
  // The host node is known by its database and has no block id; an attached node is the other way
  // round.
  EXPECT_TRUE(graph.hostDwg()->btrId().isNull());
  EXPECT_EQ(graph.hostDwg()->database(), db.get());
  EXPECT_EQ(graph.xrefNode(1)->btrId(), ground);
  EXPECT_STREQ(graph.xrefNode(1)->name(), L"Ground");
  EXPECT_STREQ(graph.xrefNode(1)->pathName(), L"C:\\Plans\\Ground.dwg");
  EXPECT_EQ(graph.xrefNode(1)->database(), nullptr);
  // Looking up by block id and by index leads to the same node object.
  EXPECT_EQ(graph.xrefNode(roof), graph.xrefNode(2));
  EXPECT_EQ(graph.xrefNode(3), nullptr);
  // A valid block id that belongs to no external reference finds nothing, just as an index past
  // the end does.
  EXPECT_EQ(graph.xrefNode(db->currentSpaceId()), nullptr);

  // An erased reference block is left out.
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, roof, AcDb::kForWrite), Acad::eOk);
  block->erase();
  block->close();
  // The graph is reused on purpose: filling it again replaces the three old nodes instead of
  // adding to them.
  ASSERT_EQ(acdbGetHostDwgXrefGraph(db.get(), graph), Acad::eOk);
  EXPECT_EQ(graph.numNodes(), 2);
}

TEST_F(XrefGraph, ReferenceBlocksKeepTheirFileThroughTheDrawingFile) {
  AcDbObjectId ground;
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Ground.dwg", L"Ground", ground), Acad::eOk);
  const AcDbObjectId ordinary = makeBlock(L"Ordinary", {});
  EXPECT_FALSE(isXref(ordinary));

  // From here on the id and the graph belong to the database read back, not to the one that was
  // saved.
  const AcDbObjectId readGround = saveAndRead(ground);
  std::wstring path;
  EXPECT_TRUE(isXref(readGround, &path));
  EXPECT_EQ(path, L"C:\\Plans\\Ground.dwg");
  AcDbXrefGraph graph;
  ASSERT_EQ(acdbGetHostDwgXrefGraph(reread.get(), graph), Acad::eOk);
  ASSERT_EQ(graph.numNodes(), 2);
  EXPECT_EQ(graph.xrefNode(1)->btrId(), readGround);
}

TEST_F(XrefGraph, RefusesBadAttachments) {
  AcDbObjectId id;
  EXPECT_EQ(acdbAttachXref(nullptr, L"a.dwg", L"A", id), Acad::eNoDatabase);
  EXPECT_EQ(acdbAttachXref(db.get(), L"", L"A", id), Acad::eInvalidInput);
  // The vertical bar separates a drawing's name from a symbol's name in dependent symbols, so a
  // block name may not contain it.
  EXPECT_EQ(acdbAttachXref(db.get(), L"a.dwg", L"A|B", id), Acad::eInvalidSymbolTableName);
  makeBlock(L"Taken", {});
  // Names are compared without regard to case, so "taken" collides with "Taken".
  EXPECT_EQ(acdbAttachXref(db.get(), L"a.dwg", L"taken", id), Acad::eDuplicateKey);
  // None of the refused calls has written to the output id.
  EXPECT_TRUE(id.isNull());
  AcDbXrefGraph graph;
  EXPECT_EQ(acdbGetHostDwgXrefGraph(nullptr, graph), Acad::eNoDatabase);
  EXPECT_TRUE(graph.isEmpty());
}
