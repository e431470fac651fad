// The toolkit of the automated connection tests: frames, their objects, copies and dumps.
#include "ConnectedTestFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/DatabaseObjectIdsReader.h"
#include "corvex/framework/TestToolsInfo.h"
#include "corvex/framework/TestToolsUtils.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDynBlockReference.h>
#include <acad/AcDbLine.h>
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"

#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <win/UiService.h>

#include <memory>
#include <string>

namespace {

// The fixture defines the frame block that marks a test case in the drawing: an outline of 10 by
// 10 with a start point, an end point and a size as dynamic properties. Tests insert frames with
// addFrame, put objects inside them and let TestToolsInfo read the drawing into a list of cases. A
// case then looks up the objects at its two points, and from there it can be dumped, copied,
// marked or deleted. Objects have to be in the drawing before the lookup, since it works on what
// the database holds at that time.
class TestToolsTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        if (HasFatalFailure())
            return;
        auto* record = new AcDbBlockTableRecord();
        record->setName(L"Auswahlrahmen");
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(table->add(frameBlock, record), Acad::eOk);
        table->close();
        // The diagonal gives the block its extents from (0, 0) to (10, 10), matching the width and
        // height set below.
        auto* outline = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0));
        record->appendAcDbEntity(outline);
        outline->close();
        // The record is closed before the dynamic block wrapper gets to work on it through its id.
        record->close();
        AcDbDynBlockTableRecord dyn(frameBlock);
        // The points are in block coordinates and move with the frame: a frame at (-5, 0) has its
        // start at (-4, 1) and its end at (4, 9).
        for (const auto& [name, value] : {std::pair{L"StartPos X", 1.0}, {L"StartPos Y", 1.0}, {L"EndPos X", 9.0},
                                          {L"EndPos Y", 9.0}, {L"Breite", 10.0}, {L"Höhe", 10.0}})
            ASSERT_EQ(dyn.addProperty(name, value), Acad::eOk);
    }
    AcDbObjectId addFrame(const AcGePoint3d& at) { return addEntity(new AcDbBlockReference(at, frameBlock)); }
    // The first case read from the drawing.
    TestToolsAuswahlrahmen& firstCase()
    {
        // The result tells whether frames were found and is no count: the listing test gets 1 for
        // three frames and 0 for none. EXPECT is used because ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_EQ(info.getAuswahlrahmen(false), 1);
        // The case belongs to the list in info. Take it anew with another call after changing the
        // drawing, as the attribute test does.
        return *info.getTestfaelle().front();
    }
    AcDbObjectId frameBlock;
    TestToolsInfo info;
};

}  // namespace

TEST_F(TestToolsTest, ReaderFailuresAreReportedAndAnswerEmpty)
{
    addEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    DatabaseObjectIdsReader reader;
    // Shows first that the reader does find the line, so the empty answers below come from the
    // failures and not from an empty drawing.
    EXPECT_EQ(reader.readObjectIdsFromDatabase().length(), 1);
    qenwin::UiService::instance().clearDebugOutput();

    struct Case {
        const char* what;
        const wchar_t* record;
        bool noDatabase;
        bool acceptNothing;
        // The expected text after the common prefix. An empty string means that nothing may be
        // reported, because a filter that rejects all objects is a valid result and not a failure.
        const char* message;
    } cases[] = {
        {"filter accepting nothing", ACDB_MODEL_SPACE, false, true, ""},
        {"unknown record", L"*Nirgends", false, false, "checkErrorStatus: errorStatus != Acad::eOk"},
        {"no database", ACDB_MODEL_SPACE, true, false, "assignBlockTableRecordIterator: m_pDatabase == nullptr"},
    };
    for (const Case& c : cases) {
        DatabaseObjectIdsReader r;
        r.setBlockTableRecordName(c.record);
        if (c.noDatabase)
            r.setDatabase(nullptr);
        if (c.acceptNothing)
            r.setFilterFunction([](const AcDbObjectId&) { return false; });
        // Cleared after the reader has been set up, so that only output of the read itself is
        // compared.
        qenwin::UiService::instance().clearDebugOutput();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(r.readObjectIdsFromDatabase().isEmpty()) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        // Both channels, the error stream and the debug output, must carry the same single line
        // ending in a newline.
        const std::string expected =
            *c.message ? std::string("exception caught in DatabaseObjectIdsReader::readObjectIdsFromDatabase: ") +
                             c.message + "\n"
                       : std::string();
        EXPECT_EQ(err, expected) << c.what;
        const std::wstring debug = qenwin::UiService::instance().debugOutput();
        // Copying wide characters one by one into a narrow string works here because the messages
        // are plain ASCII.
        EXPECT_EQ(std::string(debug.begin(), debug.end()), expected) << c.what;
    }
}

TEST_F(TestToolsTest, BoxSelectsByExtents)
{
    const AcDbObjectId inside = addEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    addEntity(new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(102, 0, 0)));
    TestToolsUtils utils;
    // The box reaches 3 units to each side of x = 5, from 2 to 8. The first line ends at x = 2 and
    // only touches it, which is enough to be selected, while the second starts at 100.
    const AcDbObjectIdArray ids = utils.readObjectIdsFromCurrentDatabase(BoundingBox3d(AcGePoint3d(5, 0, 0), 3));
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], inside);
}

TEST_F(TestToolsTest, FramesAreListedHigherFirstThenLeftToRight)
{
    // The frames are created in an order that differs from the expected one, so a list in database
    // order would fail.
    const AcDbObjectId right = addFrame(AcGePoint3d(20, 0, 0));
    const AcDbObjectId left = addFrame(AcGePoint3d(-5, 0, 0));
    const AcDbObjectId high = addFrame(AcGePoint3d(30, 50, 0));
    // This reference lies higher than the frames and would be listed first if any block reference
    // counted as one.
    addEntity(new AcDbBlockReference(AcGePoint3d(0, 100, 0), getBlockDefId(db, ACDB_PAPER_SPACE)));
    ASSERT_EQ(info.getAuswahlrahmen(true), 1);
    const auto& cases = info.getTestfaelle();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0]->getFrame(), high);
    EXPECT_EQ(cases[1]->getFrame(), left);
    EXPECT_EQ(cases[2]->getFrame(), right);
    // A case read from the drawing has the number -1. Copies get the number passed to
    // copyTestfall.
    EXPECT_EQ(cases[1]->getNumber(), -1);
    EXPECT_TRUE(cases[1]->getStartPoint().isEqualTo(AcGePoint3d(-4, 1, 0)));
    EXPECT_TRUE(cases[1]->getEndPoint().isEqualTo(AcGePoint3d(4, 9, 0)));
    EXPECT_TRUE(cases[1]->getFarCorner().isEqualTo(AcGePoint3d(5, 10, 0)));
    EXPECT_EQ(cases[1]->getHandle(), handleStringFromObjId(left, false));
    TestToolsInfo none;
    // With the frames erased, a new reader must find nothing, so erased references may not be
    // listed.
    EraseObjects([&] {
        AcDbObjectIdArray a;
        for (auto id : {right, left, high}) a.append(id);
        return a;
    }());
    EXPECT_EQ(none.getAuswahlrahmen(false), 0);
}

TEST_F(TestToolsTest, AttributeTagsNumberTheCandidates)
{
    addFrame(AcGePoint3d(0, 0, 0));
    TestToolsAuswahlrahmen& empty = firstCase();
    // The frame alone offers no object at its start point, so the lookup answers 0.
    EXPECT_EQ(empty.getObjectsFromPoint(), 0);

    // A symbol with attribute A2 at the start point and X at the end point.
    auto* symbolBlock = new AcDbBlockTableRecord();
    symbolBlock->setName(L"Symbol");
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId symbolBlockId;
    ASSERT_EQ(table->add(symbolBlockId, symbolBlock), Acad::eOk);
    table->close();
    auto* mark = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    symbolBlock->appendAcDbEntity(mark);
    mark->close();
    symbolBlock->close();
    // The mark runs from (5, 5) to (6, 6), away from the frame's start at (1, 1) and end at (9,
    // 9). The start can therefore be matched only through the attribute placed there.
    const AcDbObjectId symbol = addEntity(new AcDbBlockReference(AcGePoint3d(5, 5, 0), symbolBlockId));
    {
        AcDbObjectPointer<AcDbBlockReference> ref(symbol, AcDb::kForWrite);
        // Attribute positions are drawing coordinates and not relative to the symbol, so these two
        // lie exactly on the start and end points of the frame.
        for (const auto& [tag, at] : {std::pair{L"A2", AcGePoint3d(1, 1, 0)}, {L"X", AcGePoint3d(9, 9, 0)}}) {
            auto* att = new AcDbAttribute(at, L"", tag);
            ASSERT_EQ(ref->appendAttribute(att), Acad::eOk);
            att->close();
        }
    }
    TestToolsAuswahlrahmen& testfall = firstCase();
    ASSERT_EQ(testfall.getObjectsFromPoint(), 1);
    EXPECT_EQ(testfall.getStartObject(), symbol);
    // The number in the tag counts from 1 and the connection index from 0, so A2 gives index 1.
    EXPECT_EQ(testfall.getStartData().getConnectionIndex(), 1);
    // The candidate came from an attribute and nothing is joined to the symbol, so there is no
    // connected object to name.
    EXPECT_TRUE(testfall.getStartData().getConnectedObjectId().isNull());
    // X has no digits: the end takes the symbol's own point.
    EXPECT_EQ(testfall.getEndObject(), symbol);
    EXPECT_TRUE(testfall.getInnerObjects().contains(symbol));
}

TEST_F(TestToolsTest, CopiesLieBesideAndTheDumpIsInDrawingUnits)
{
    CorvexDbData::instance(db)->setZeinh(2.0);
    addFrame(AcGePoint3d(0, 0, 0));
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0), 1.0));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(5, 1, 0), AcGePoint3d(9, 9, 0), 1.0));
    // Joins the far end of a to the near end of b at (5, 1). The ends left free are index 0 of a
    // at the frame's start and index 1 of b at its end, which the lookup must report.
    join(a, 1, b, 0);
    const AcDbObjectId loose = addEntity(new AcDbCircle(AcGePoint3d(3, 8, 0), AcGeVector3d::kZAxis, 0.5));

    TestToolsAuswahlrahmen& testfall = firstCase();
    ASSERT_EQ(testfall.getObjectsFromPoint(), 1);
    EXPECT_EQ(testfall.getStartObject(), a);
    EXPECT_EQ(testfall.getStartData().getConnectionIndex(), 0);
    EXPECT_EQ(testfall.getEndObject(), b);
    EXPECT_EQ(testfall.getEndData().getConnectionIndex(), 1);
    EXPECT_FALSE(testfall.getInnerObjects().contains(loose));  // neither connected nor a reference

    // The caller owns the returned tree.
    std::unique_ptr<CNode> dump(testfall.dumpObjects());
    EXPECT_EQ(dump->GetName(), testfall.getHandle());
    ASSERT_EQ(dump->NrOfChildren(), 1);  // one connected group
    CString text;
    dump->WriteToString(text);
    const std::wstring t = text.GetString();
    EXPECT_NE(t.find(L"Anschluss"), std::wstring::npos);
    EXPECT_NE(t.find(L"0.5,0.5,0"), std::wstring::npos) << t;  // (1, 1, 0) in units of 2
    EXPECT_NE(t.find(L"Target"), std::wstring::npos);

    std::unique_ptr<TestToolsAuswahlrahmen> copy = testfall.copyTestfall(0);
    EXPECT_EQ(copy->getNumber(), 0);
    // The frame is 10 wide and the copy with number 0 starts at x = 15, which leaves a gap of 5.
    // Its start point moves along from (1, 1) to (16, 1).
    EXPECT_TRUE(copy->getPosition().isEqualTo(AcGePoint3d(15, 0, 0)));
    EXPECT_TRUE(copy->getStartPoint().isEqualTo(AcGePoint3d(16, 1, 0)));
    ASSERT_EQ(testfall.getCopyFrames().length(), 1);
    EXPECT_EQ(testfall.getCopyFrames()[0], copy->getFrame());
    // Opens the reference itself, to show that the copied frame exists in the drawing and that the
    // position is not just a value kept in the case.
    AcDbObjectPointer<AcDbBlockReference> copiedFrame(copy->getFrame(), AcDb::kForRead);
    ASSERT_EQ(copiedFrame.openStatus(), Acad::eOk);
    EXPECT_TRUE(copiedFrame->position().isEqualTo(AcGePoint3d(15, 0, 0)));
    // Must be closed before setErrorIndikator below, since an object that is open for read here
    // could not be opened for write there.
    copiedFrame.close();
    EXPECT_EQ(copy->getInnerObjects().length(), testfall.getInnerObjects().length());
    EXPECT_EQ(copy->getStartData().getConnectionIndex(), 0);
    // The connection data of the copy has to point at the copied part. An id still naming the
    // original would tie the copy to the case it came from.
    EXPECT_EQ(copy->getStartData().getConnectedObjectId(), copy->getStartObject());
    EXPECT_TRUE(positionOf(copy->getStartObject(), 0).isEqualTo(AcGePoint3d(16, 1, 0)));

    EXPECT_TRUE(testfall.setErrorIndikator(true));
    {
        AcDbObjectPointer<AcDbEntity> frame(testfall.getFrame(), AcDb::kForRead);
        // Colour index 1, red, marks a failed case on its frame.
        EXPECT_EQ(frame->colorIndex(), 1);
    }
    EXPECT_TRUE(copy->setErrorIndikator(false));
    int visited = 0;
    testfall.forEachInnerObjectId([&](const AcDbObjectId&) { ++visited; });
    EXPECT_EQ(visited, testfall.getInnerObjects().length());
    // Deleting removes the objects inside but leaves the frame, so the place of the case stays
    // marked in the drawing.
    testfall.deleteTestfall();
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(b.isErased());
    EXPECT_FALSE(testfall.getFrame().isErased());
}
