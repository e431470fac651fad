// The entity collector: entries of the working drawing and of resolved external references, their
// transforms, and the room labels less the rooms to skip.
#include "SpaceBoundaryFixture.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>
#include <qentest/TestEnv.h>

namespace {

using Collector = EntIdInfoCollector;

// Builds drawings for the collector. saveReferencedDrawing writes a separate file, attach places
// it in the working drawing, and blockRef adds an ordinary block for comparison. Attaching alone
// is not enough for the tests of resolved references: they call acdbLoadXrefs before they collect.
// Entries are checked by position, so the order in which entities are appended matters.
class EntIdInfoCollectorTest : public SpaceBoundaryTest {
protected:
    // A drawing file with a line and a reference to a block placed at the transform.
    std::wstring saveReferencedDrawing(const char* name, const AcGeMatrix3d& inner)
    {
        // The helpers return values, so they check with EXPECT: the ASSERT macros need a function
        // returning void.
        const std::wstring file = qentest::testPath(name).wstring();
        // A side database with the default tables and no document. It ends with this function, and
        // what remains for the tests is the saved file.
        AcDbDatabase other(true, true);
        AcDbBlockTableRecord* space = GetSpaceRecord(&other, ACDB_MODEL_SPACE, AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        // Appending hands the line to the database, so it is closed and not deleted. It goes in
        // before the block reference, which makes it the earlier of the two entries.
        space->appendAcDbEntity(line);
        line->close();
        AcDbBlockTable* table = nullptr;
        other.getBlockTable(table, AcDb::kForWrite);
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"Innen");
        AcDbObjectId blockId;
        table->add(blockId, block);
        // The block stays empty: the tests look at the reference to it and at that reference's
        // transform.
        block->close();
        table->close();
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        ref->setBlockTransform(inner);
        space->appendAcDbEntity(ref);
        ref->close();
        // Closed before saving, as the space was open for write until here.
        space->close();
        EXPECT_EQ(other.saveAs(file.c_str()), Acad::eOk);
        return file;
    }

    // Attaches the file as an external reference placed at the transform.
    AcDbObjectId attach(const std::wstring& file, const wchar_t* blockName, const AcGeMatrix3d& placement)
    {
        // The block id is filled in by the attach call. The call is expected to succeed even for a
        // file that does not exist; that shows up later, when the references are loaded.
        AcDbObjectId block;
        EXPECT_EQ(acdbAttachXref(db, file.c_str(), blockName, block), Acad::eOk);
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
        EXPECT_EQ(ref->setBlockTransform(placement), Acad::eOk);
        return addToModelSpace(ref);
    }

    // An ordinary block reference at the transform.
    AcDbObjectId blockRef(const wchar_t* name, const AcGeMatrix3d& placement)
    {
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForWrite);
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId blockId;
        table->add(blockId, block);
        // Content of the block definition. It must not appear as an entry of its own, since the
        // reference represents the block.
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        block->appendAcDbEntity(line);
        line->close();
        block->close();
        table->close();
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        ref->setBlockTransform(placement);
        return addToModelSpace(ref);
    }
};

TEST_F(EntIdInfoCollectorTest, TheWorkingDrawingGivesFlagOneEntriesABlockReferenceOneWithItsTransform)
{
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // The right-hand factor acts first: the block is turned by 0.5 about the origin and then
    // moved.
    const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30)) *
                                   AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    const AcDbObjectId ref = blockRef(L"Block", placement);
    // An unresolved external reference (its file does not exist) adds nothing.
    attach(qentest::testPath("fehlt.dwg").wstring(), L"FEHLT", AcGeMatrix3d::kIdentity);
    // The load has to fail here, otherwise the test would not be dealing with an unresolved
    // reference.
    ASSERT_EQ(acdbLoadXrefs(db) == Acad::eOk, false);

    const Collector::entIdInfos entries = Collector::collectEntIdInfos();
    // Two entries, the line and the block reference. Neither the line inside the block nor the
    // missing drawing adds one.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].objectId, line);
    EXPECT_EQ(entries[0].origin, 1);
    EXPECT_TRUE(entries[0].transform.isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_EQ(entries[1].objectId, ref);
    EXPECT_EQ(entries[1].origin, 1);
    EXPECT_TRUE(entries[1].transform.isEqualTo(placement));
    // The comparison takes in the origin flag as well, so the same id and transform with flag 0 is
    // a different entry. Equal entries have to give equal hashes, or a hashed container would not
    // find them again.
    EXPECT_TRUE(cmpEntIdInfo(entries[1], Collector::entIdInfo{ref, 1, placement}));
    EXPECT_FALSE(cmpEntIdInfo(entries[1], Collector::entIdInfo{ref, 0, placement}));
    EXPECT_EQ(hashEntIdInfo(entries[1]), hashEntIdInfo(Collector::entIdInfo{ref, 1, placement}));
}

TEST_F(EntIdInfoCollectorTest, ResolvedReferencesGiveFlagZeroEntriesWithRTimesT)
{
    const AcGeMatrix3d inner = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
    // Turning and moving do not commute, so a product taken in the wrong order would give another
    // matrix than the one expected for the third entry.
    const AcGeMatrix3d placement = AcGeMatrix3d::rotation(0.25, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) *
                                   AcGeMatrix3d::translation(AcGeVector3d(0, 50, 0));
    const std::wstring file = saveReferencedDrawing("Architektur.dwg", inner);
    const AcDbObjectId local = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    attach(file, L"ARCH", placement);
    ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);

    const Collector::entIdInfos entries = Collector::collectEntIdInfos();
    // One local line, then the line and the block reference from the referenced file. The external
    // reference itself gives no entry of its own.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].objectId, local);
    EXPECT_EQ(entries[0].origin, 1);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(entries[i].origin, 0);
        // The ids of referenced entities belong to the other drawing's database, so code using
        // these entries cannot assume the working one.
        EXPECT_NE(entries[i].objectId.database(), db);
    }
    // The line has no transform of its own and carries the placement alone. The inner reference
    // carries its own transform first and the placement after it.
    EXPECT_TRUE(entries[1].transform.isEqualTo(placement));
    EXPECT_TRUE(entries[2].transform.isEqualTo(placement * inner));
}

// A door block inside a turned and moved reference is where the drawing shows it: its own
// placement first, then the reference's.
TEST_F(EntIdInfoCollectorTest, ADoorInATurnedReferenceIsPlacedByTheReferenceAfterItsOwnTransform)
{
    const AcGeMatrix3d door = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
    // atan(1) * 2 is a quarter turn. The door's origin goes to (100,0,0), is turned to (0,100,0)
    // and moved to (1000,100,0). The reverse order would end at (1100,0,0).
    const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(1000, 0, 0)) *
                                   AcGeMatrix3d::rotation(std::atan(1.0) * 2.0, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    attach(saveReferencedDrawing("Tuer.dwg", door), L"TUER", placement);
    ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    const Collector::entIdInfos entries = Collector::collectEntIdInfos();
    ASSERT_EQ(entries.size(), 2u);
    const AcGePoint3d origin = entries[1].transform * AcGePoint3d::kOrigin;
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(1000, 100, 0))) << origin.x << " " << origin.y << " " << origin.z;
    // The door's x axis runs along the drawing's y.
    EXPECT_TRUE((entries[1].transform * AcGeVector3d::kXAxis).isEqualTo(AcGeVector3d::kYAxis));
}

// Five labels and a line are drawn. Bad and Flur are on the skip list, Wohnen has no GUID and the
// line is no label, which leaves Küche and bad. The latter stays because names are compared with
// case.
TEST_F(EntIdInfoCollectorTest, RoomLabelsNeedAGuidAndANameNotToBeSkipped)
{
    const AcDbObjectId bath = label(L"Bad", L"G_1");
    const AcDbObjectId hall = label(L"Flur", L"G_2");
    const AcDbObjectId kitchen = label(L"Küche", L"G_3");
    const AcDbObjectId lower = label(L"bad", L"G_4");
    const AcDbObjectId noGuid = label(L"Wohnen", L"");
    addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // The blanks around the names are deliberate: they have to be trimmed, or " Bad " would not
    // match the label Bad.
    GetQeNtarVarsPtr()->make_set(L"GM_SKIP_ROOMS", CString(L" Bad , Flur"), eVarSaveDwg);

    EXPECT_EQ(Collector::roomNamesToSkip(), (std::vector<CString>{L"Bad", L"Flur"}));
    const Collector::entIdInfos labels = Collector::collectRoomLabels(Collector::collectEntIdInfos());
    std::vector<AcDbObjectId> ids;
    for (const auto& e : labels)
        ids.push_back(e.objectId);
    // The labels keep the order in which they were drawn.
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{kitchen, lower}));
    (void)bath;
    (void)hall;
    (void)noGuid;

    GetQeNtarVarsPtr()->make_set(L"GM_SKIP_ROOMS", CString(), eVarSaveDwg);
    EXPECT_TRUE(Collector::roomNamesToSkip().empty());
    // With an empty list Bad and Flur come back, which makes four. The label without a GUID stays
    // out whatever the list says.
    EXPECT_EQ(Collector::collectRoomLabels(Collector::collectEntIdInfos()).size(), 4u);
}

}  // namespace
