// The graphic multi-text: its texts face the viewer at their points, in their colours, and a
// multi-text read from a drawing file goes once the file is read; undo, copy and clone keep it.
#include "CorvexAppFixture.h"

#include "corvex/annotation/qenGraphMultiText.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbViewport.h>
#include <acad/AcEdCommand.h>
#include <acad/AcEditorReactor.h>
#include <acad/AcGiRecording.h>

#include <memory>

namespace {

// Loads the application before each test, because the multi-text class comes with it. A failed
// load in SetUp is fatal, so the test body does not run and the linker's message is shown instead.
class GraphMultiText : public CorvexAppTest {
protected:
    void SetUp() override
    {
        CorvexAppTest::SetUp();
        ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    }

    // Two texts: "A" in red at (10,0,0) lifted by 2, "B" in blue at (0,20,0).
    static qenGraphMultiText* twoTexts()
    {
        // The four arrays run in parallel: index i gives the string, point, offset and colour of
        // one text, so they must have the same length. The caller owns the result until it hands
        // it to a database.
        auto* text = new qenGraphMultiText();
        text->m_texts.append(CString(L"A"));
        text->m_texts.append(CString(L"B"));
        text->m_points.append(AcGePoint3d(10.0, 0.0, 0.0));
        text->m_points.append(AcGePoint3d(0.0, 20.0, 0.0));
        text->m_offsets.append(2.0);
        text->m_offsets.append(0.0);
        AcCmEntityColor red, blue;
        red.setRGB(255, 0, 0);
        blue.setRGB(0, 0, 255);
        text->m_colors.append(red);
        text->m_colors.append(blue);
        return text;
    }

    // Opening for read fails on an erased or null id, which makes the open status a test of life.
    // The smart pointer closes the object again on return.
    static bool isLive(const AcDbObjectId& id)
    {
        AcDbObjectPointer<qenGraphMultiText> text(id, AcDb::kForRead);
        return text.openStatus() == Acad::eOk;
    }
};

}  // namespace

// The draw answers false, which asks the host for the viewport draw; the texts have to come from
// there because they depend on the view direction.
TEST_F(GraphMultiText, TextsFaceTheViewerAtTheirPointsInTheirColours)
{
    std::unique_ptr<qenGraphMultiText> text(twoTexts());
    AcGiRecording recording;
    recording.view().setViewDirection(AcGeVector3d(1.0, 1.0, 1.0));
    const AcGeVector3d view = recording.view().viewDirection();
    EXPECT_FALSE(recording.draw(text.get()));

    const auto texts = recording.primitives(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 2u);
    // The offset lifts the text along the view direction and not along Z, so the first text moves
    // by twice the view vector while the second, with offset 0, stays at its point.
    EXPECT_TRUE(texts[0]->position.isEqualTo(AcGePoint3d(10.0, 0.0, 0.0) + view * 2.0));
    EXPECT_TRUE(texts[1]->position.isEqualTo(AcGePoint3d(0.0, 20.0, 0.0)));
    const double size = 50.0 * CorvexDbData::instance(db)->zeinh();
    for (const AcGiRecordedPrimitive* primitive : texts) {
        ASSERT_TRUE(primitive->normal.has_value());
        EXPECT_TRUE(primitive->normal->isEqualTo(view));
        // The writing direction must lie in the plane facing the viewer, that is, at right angles
        // to the normal.
        EXPECT_NEAR(primitive->direction.dotProduct(view), 0.0, 1e-9);
        EXPECT_TRUE(primitive->raw);
        ASSERT_TRUE(primitive->textStyle.has_value());
        const ACHAR* typeface = nullptr;
        // Both flags start with the opposite of the expected value, so a font call that left them
        // unset would fail.
        bool bold = false, italic = true;
        primitive->textStyle->font(typeface, bold, italic);
        EXPECT_STREQ(typeface, L"Romans");
        EXPECT_TRUE(bold);
        EXPECT_FALSE(italic);
        EXPECT_DOUBLE_EQ(primitive->textStyle->textSize(), size);
    }
    EXPECT_EQ(texts[0]->message, L"A");
    EXPECT_EQ(texts[0]->traits.color.red(), 255);
    EXPECT_EQ(texts[1]->message, L"B");
    EXPECT_EQ(texts[1]->traits.color.blue(), 255);
}

// In both cases the world draw answers true, so no viewport draw follows and nothing can appear
// through it either.
TEST_F(GraphMultiText, WorldDrawForProxiesOrWithoutTextsDrawsNothing)
{
    std::unique_ptr<qenGraphMultiText> text(twoTexts());
    AcGiRecording proxy;
    proxy.setRegenType(kAcGiSaveWorldDrawForProxy);
    EXPECT_TRUE(proxy.draw(text.get()));
    EXPECT_TRUE(proxy.primitives().empty());

    qenGraphMultiText empty;
    AcGiRecording recording;
    EXPECT_TRUE(recording.draw(&empty));
    EXPECT_TRUE(recording.primitives().empty());
}

// At scale 1 the viewport shows 200 by 100 units. The text at x = 10 lies inside and is drawn, the
// one moved to x = 5000 lies outside and is skipped.
TEST_F(GraphMultiText, PaperSpaceViewportSkipsTextsOutsideIt)
{
    auto* viewport = new AcDbViewport();
    viewport->setWidth(200.0);
    viewport->setHeight(100.0);
    ASSERT_EQ(viewport->setCustomScale(1.0), Acad::eOk);
    AcDbObjectId viewportId;
    {
        AcDbBlockTableRecordPointer paper(ACDB_PAPER_SPACE, db, AcDb::kForWrite);
        ASSERT_EQ(paper.openStatus(), Acad::eOk);
        ASSERT_EQ(paper->appendAcDbEntity(viewportId, viewport), Acad::eOk);
        // The viewport is closed before the recording names it, so that the draw can open it by
        // its id.
        viewport->close();
    }
    std::unique_ptr<qenGraphMultiText> text(twoTexts());
    text->m_points[1] = AcGePoint3d(5000.0, 0.0, 0.0);
    AcGiRecording recording;
    recording.view().viewportObjectId = viewportId;
    recording.draw(text.get());
    const auto texts = recording.primitives(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->message, L"A");
}

// The object still resolves in the database read from the file, but as an erased one: the id is
// not null and reports erased.
TEST_F(GraphMultiText, ReadFromADrawingFileItIsErasedOnceTheFileIsRead)
{
    const AcDbObjectId id = addToModelSpace(twoTexts());
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    const AcDbObjectId readId = sameObjectIn(read.get(), id);
    ASSERT_FALSE(readId.isNull());
    EXPECT_TRUE(readId.isErased());
    // The drawing it came from keeps it.
    EXPECT_TRUE(isLive(id));
}

TEST_F(GraphMultiText, FileRecordOfAnEarlierBuildIsReadPastItsOwnFields)
{
    qenGraphMultiText blank;
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, db);
    // The class's present fields come first and three further values follow them, as a record with
    // trailing data would have. The filer is of the file kind, so the object reads as from a
    // drawing file.
    ASSERT_EQ(blank.dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(4);
    filer.writeString(std::wstring(L"Zuluft"));
    filer.writePoint3d(AcGePoint3d(1, 2, 3));
    filer.rewind();
    qenGraphMultiText text;
    EXPECT_EQ(text.dwgInFields(&filer), Acad::eOk);
    // A good status alone would not show that the trailing values were consumed; the filer
    // standing at its end does.
    EXPECT_TRUE(filer.atEnd());
}

// Undo, cloning and copying also carry an object's data over, but none of them reads a drawing
// file, so none may trigger the erasing that follows a file read.
TEST_F(GraphMultiText, UndoCopyAndCloneKeepIt)
{
    const AcDbObjectId id = addToModelSpace(twoTexts());
    {
        qenacad::CommandScope command(L"CHPROP");
        AcDbObjectPointer<qenGraphMultiText> text(id, AcDb::kForWrite);
        ASSERT_EQ(text.openStatus(), Acad::eOk);
        text->setColorIndex(3);
        // The change must be closed before the command ends so that it belongs to the command that
        // is undone.
        text.close();
        command.end();
    }
    ASSERT_EQ(qenacad::undoLastCommand(), Acad::eOk);
    EXPECT_TRUE(isLive(id));

    AcDbObjectIdArray ids;
    ids.append(id);
    AcDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects(ids, db->currentSpaceId(), map), Acad::eOk);
    // Only the key of the pair is given; compute looks it up in the map and fills in the id of the
    // clone.
    AcDbIdPair pair(id, AcDbObjectId::kNull, true);
    ASSERT_TRUE(map.compute(pair));
    EXPECT_TRUE(isLive(pair.value()));

    AcDbObjectPointer<qenGraphMultiText> source(id, AcDb::kForRead);
    qenGraphMultiText copy;
    ASSERT_EQ(copy.copyFrom(source.object()), Acad::eOk);
    EXPECT_FALSE(copy.isErased());
    // No checks wait for a later file read of this drawing.
    acedEditor->notifyDwgFileOpened(db, L"drawing.dwg");
    // The notification just sent is the moment at which a pending erase would take effect, so
    // source and clone are checked once more after it.
    EXPECT_TRUE(isLive(id));
    EXPECT_TRUE(isLive(pair.value()));
}
