// The hidden-line view generation end to end: box solids and other objects in model space seen
// through a layout viewport from above, the blocks of visible and hidden lines it writes.
#include "CorvexTestDocument.h"
#include "HlrScene.h"

#include "corvex/hiddenline/qenHLR.h"
#include "corvex/hiddenline/qenHLRChainBuilder.h"
#include "corvex/framework/CorvexDbData.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/acedSysVar.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using P = AcGePoint3d;
// Drawn tells hidden curves from visible ones by colour, so these two values have to differ.
constexpr int kVisibleColour = 3;
constexpr int kHiddenColour = 1;

// The callbacks are plain functions without a context argument, so what they record lives at
// namespace scope and SetUp resets it for each test.
std::vector<int> progressSeen;
int cancelAfter = -1;  // cancels at this check (counted from 0); -1 never
int checks = 0;
short dispSilhSeen = -1;
bool markSeen = false;
AcDbDatabase* runDb = nullptr;

// Gives -1 when the variable cannot be read, which matches neither of the values 0 and 1 the tests
// expect.
short dispSilh()
{
    resbuf value{};
    return acedGetVar(L"DISPSILH", &value) == RTNORM ? value.resval.rint : -1;
}

void onProgress(int percent) { progressSeen.push_back(percent); }

// Runs in the middle of a projection, so it can note the DISPSILH value and the command mark that
// hold only during the run. The counter is compared before it is raised: with cancelAfter = 4 the
// fifth call cancels and checks ends at 5.
void onCancel(bool* cancel)
{
    dispSilhSeen = dispSilh();
    markSeen = CorvexDbData::instance(runDb)->isHlrCommandActive();
    *cancel = checks++ == cancelAfter;
}

using hlrscene::Drawn;

// A test places objects in model space, calls run() on the viewport and reads the result from out,
// either as entities or summed up by drawn(). The entities in out belong to the test, which has to
// delete them before it runs again or ends.
class HlrDriverTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        progressSeen.clear();
        cancelAfter = -1;
        checks = 0;
        runDb = db;
        // The variable holds the packed integer of the entity colour, not the bare index 1.
        vars()->make_set(L"ABBILDGEN_COLOR_VERDECKT", static_cast<int>(aci(kHiddenColour).color()), eVarSaveDwg);
        // Paper centre and view centre are both (50, 50) at scale 1, so model x and y come out
        // unchanged on the sheet and the expected lengths can be read off the model.
        viewportId = layoutViewport(P(50, 50, 0), AcGePoint2d(50, 50), 1.0);
    }
    void TearDown() override
    {
        for (AcDbEntity* entity : out)
            delete entity;
        // The entities are gone, so the array is emptied to keep no dangling pointers.
        out.setLogicalLength(0);
        CorvexDocumentTest::TearDown();
    }

    static QENTARVARS* vars() { return GetQeNtarVarsPtr(); }
    static AcCmEntityColor aci(int index)
    {
        AcCmEntityColor colour;
        colour.setColorIndex(static_cast<std::int16_t>(index));
        return colour;
    }

    AcDbObjectId layoutViewport(const P& center, const AcGePoint2d& viewCenter, double scale)
    {
        return hlrscene::layoutViewport(db, center, viewCenter, scale);
    }

    // The null check uses EXPECT because ASSERT returns without a value and cannot stand in a
    // function that returns an id; a failed solid gives a null id.
    AcDbObjectId box(const P& a, double dx, double dy, double dz, const wchar_t* layer = nullptr)
    {
        AcDb3dSolid* solid = hlrscene::boxSolid(a, dx, dy, dz);
        EXPECT_NE(solid, nullptr);
        return solid != nullptr ? place(solid, layer) : AcDbObjectId();
    }

    // The colour set here is what marks an object's curves as visible later. A layer has to exist
    // before it is named here.
    AcDbObjectId place(AcDbEntity* entity, const wchar_t* layer = nullptr)
    {
        entity->setColorIndex(kVisibleColour);
        if (layer != nullptr)
            EXPECT_EQ(entity->setLayer(layer), Acad::eOk);
        return addToModelSpace(entity);
    }

    AcDbObjectId addLayer(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        // After add the table owns the record, so it is closed and not deleted.
        record->close();
        table->close();
        return id;
    }

    bool run(const std::vector<AcDbObjectId>& ids) { return hlrscene::project(viewportId, ids, out, onCancel, onProgress); }

    // Keeps the order of out, which lets tests address the block of the first or second object by
    // index.
    std::vector<AcDbBlockReference*> references() const
    {
        std::vector<AcDbBlockReference*> found;
        for (AcDbEntity* entity : out)
            if (auto* reference = AcDbBlockReference::cast(entity))
                found.push_back(reference);
        return found;
    }
    // Derived classes count as well, since isKindOf follows the class tree.
    int count(AcRxClass* cls) const
    {
        int n = 0;
        for (AcDbEntity* entity : out)
            n += entity->isKindOf(cls) ? 1 : 0;
        return n;
    }

    Drawn drawn() const { return hlrscene::drawnOf(out, kHiddenColour); }
    static void collect(const AcDbObjectId& blockId, Drawn& drawn) { hlrscene::collect(blockId, kHiddenColour, drawn); }

    AcDbObjectId viewportId;
    AcArray<AcDbEntity*> out;
};

// The lower box A from (0, 0, 0) to (10, 10, 10); B above it from (5, 5, 20) to (15, 15, 30).
TEST_F(HlrDriverTest, TheEdgesCoveredByABoxInFrontComeOutHidden)
{
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10);
    const AcDbObjectId b = box(P(5, 5, 20), 10, 10, 10);
    ASSERT_TRUE(run({a, b}));
    ASSERT_EQ(references().size(), 2u);
    // Seen from above, A shows its square from 0 to 10 and B covers the corner from 5 to 10. Two
    // sides of A stay whole (20), the other two are cut in half (10 visible, 10 hidden), and B
    // adds its four sides (40). That makes 4 + 4 visible pieces of 70 in all and 2 hidden ones of
    // 10.
    const Drawn d = drawn();
    EXPECT_EQ(d.visible, 8);
    EXPECT_EQ(d.hidden, 2);
    EXPECT_NEAR(d.visibleLength, 70.0, 1e-4);
    EXPECT_NEAR(d.hiddenLength, 10.0, 1e-4);
    // The block references carry the objects' style.
    EXPECT_EQ(references()[0]->colorIndex(), kVisibleColour);
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 1, 12, 30, 44, 45, 59, 72, 92, 98, 99, 100}));
    // DISPSILH is 1 and the command mark is set while the run is under way; both are back at their
    // former state afterwards.
    EXPECT_EQ(dispSilhSeen, 1);
    EXPECT_TRUE(markSeen);
    EXPECT_EQ(dispSilh(), 0);
    EXPECT_FALSE(CorvexDbData::instance(db)->isHlrCommandActive());
}

TEST_F(HlrDriverTest, TheItemsSettingChoosesHiddenVisibleOrBothLines)
{
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10);
    const AcDbObjectId b = box(P(5, 5, 20), 10, 10, 10);
    const AcDbObjectId text = place(new AcDbText(P(20, 20, 0), L"Raum", AcDbObjectId::kNull, 2.5));
    // A block reference with a visible attribute is copied, not projected.
    auto* definition = new AcDbLine(P(0, 0, 0), P(5, 0, 0));
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbBlockTableRecord();
    record->setName(L"TAG");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, record), Acad::eOk);
    record->appendAcDbEntity(definition);
    definition->close();
    record->close();
    table->close();
    const AcDbObjectId tagged = place(new AcDbBlockReference(P(30, 30, 0), blockId));
    // The reference has to be in the database before the attribute is appended, so it is opened
    // again for writing.
    AcDbBlockReference* reference = nullptr;
    ASSERT_EQ(acdbOpenObject(reference, tagged, AcDb::kForWrite), Acad::eOk);
    auto* attribute = new AcDbAttribute();
    attribute->setTextString(L"K1");
    attribute->setPosition(P(30, 30, 0));
    ASSERT_EQ(reference->appendAttribute(attribute), Acad::eOk);
    attribute->close();
    reference->close();

    const struct {
        int items;
        int visible, hidden, copied;
    } cases[] = {{1, 0, 2, 0}, {2, 8, 0, 2}, {3, 8, 2, 2}, {7, 8, 2, 2}};
    // The values act as bits: 1 gives the hidden lines, 2 gives the visible lines together with
    // the copied objects, and 3 gives both. The further bit in 7 changes nothing for this scene.
    for (const auto& c : cases) {
        ASSERT_GT(vars()->make_set(L"ABBILDGEN_ITEMS", c.items, eVarSaveDwg), 0);
        ASSERT_TRUE(run({a, b, text, tagged}));
        const Drawn d = drawn();
        EXPECT_EQ(d.visible, c.visible) << c.items;
        EXPECT_EQ(d.hidden, c.hidden) << c.items;
        // Two of the references are the blocks of a and b; B keeps its block even when only hidden
        // lines are asked for and it has none. What remains is the copied text and the copied
        // tagged reference: for setting 2 this is 1 + 3 - 2 = 2.
        EXPECT_EQ(count(AcDbText::desc()) + static_cast<int>(references().size()) - 2, c.copied) << c.items;
        for (AcDbEntity* entity : out)
            delete entity;
        out.setLogicalLength(0);
    }
}

TEST_F(HlrDriverTest, ForADwgExportWithoutScalingTheLinesKeepModelUnits)
{
    // A model point p lands at 150 + (p - 100) * 0.5, so the box from 0 to 10 comes out from 100
    // to 105. Without scaling these values are divided by 0.5 and give 200 to 210, where the box
    // is 10 wide again.
    viewportId = layoutViewport(P(150, 150, 0), AcGePoint2d(100, 100), 0.5);
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10);
    const struct {
        int check, scaled;
        double low, high;
    } cases[] = {{0, 0, 100.0, 105.0}, {1, 1, 100.0, 105.0}, {1, 0, 200.0, 210.0}};
    // Only the pair check = 1 and scaled = 0 switches to model units; with the check off, the
    // second variable has no effect.
    for (const auto& c : cases) {
        vars()->make_set(L"ABBILDGEN_CHECK_DWG_EXPORT", c.check, eVarSaveDwg);
        vars()->make_set(L"ABBILDGEN_DWGOUT_SCALED", c.scaled, eVarSaveDwg);
        ASSERT_TRUE(run({a}));
        const Drawn d = drawn();
        EXPECT_NEAR(d.extents.minPoint().x, c.low, 1e-6) << c.check << c.scaled;
        EXPECT_NEAR(d.extents.maxPoint().y, c.high, 1e-6) << c.check << c.scaled;
        for (AcDbEntity* entity : out)
            delete entity;
        out.setLogicalLength(0);
    }
}

TEST_F(HlrDriverTest, ALayerFrozenInTheViewportGivesNoBlock)
{
    const AcDbObjectId frozen = addLayer(L"Frozen");
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10, L"Frozen");
    const AcDbObjectId b = box(P(20, 20, 0), 10, 10, 10);
    AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acdbOpenObject(viewport, viewportId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectIdArray layers;
    layers.append(frozen);
    // The layer is frozen for this viewport alone, not in its layer record, so the run has to ask
    // the viewport. It is closed again before the run opens it.
    viewport->freezeLayersInViewport(layers);
    viewport->close();
    ASSERT_TRUE(run({a, b}));
    EXPECT_EQ(references().size(), 1u);
}

TEST_F(HlrDriverTest, AnObjectWithEveryLineRemovedKeepsItsEmptyBlock)
{
    const AcDbObjectId lower = place(new AcDbLine(P(10, 10, 0), P(40, 10, 0)));
    const AcDbObjectId upper = place(new AcDbLine(P(10, 10, 5), P(40, 10, 5)));
    // Both lines have the same projection, and the one at z = 0 lies farther from the viewer than
    // the one at z = 5, so the first object loses its only line.
    ASSERT_TRUE(run({lower, upper}));
    ASSERT_EQ(references().size(), 2u);
    // Each block is collected on its own, because a sum over both would not show which object kept
    // the line.
    Drawn first, second;
    collect(references()[0]->blockTableRecord(), first);
    collect(references()[1]->blockTableRecord(), second);
    EXPECT_EQ(first.curves, 0);
    EXPECT_EQ(second.curves, 1);
    EXPECT_NEAR(second.visibleLength, 30.0, 1e-6);
}

TEST_F(HlrDriverTest, ATextOfABlockOnLayerZeroByLayerTakesTheObjectsColour)
{
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbBlockTableRecord();
    record->setName(L"LABELLED");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, record), Acad::eOk);
    auto* text = new AcDbText(P(1, 1, 7), L"A", AcDbObjectId::kNull, 2.0);
    // Colour index 256 is ByLayer. Inside a block on layer 0 it resolves through the reference,
    // which is why colour 5 is expected below.
    text->setColorIndex(256);
    record->appendAcDbEntity(text);
    text->close();
    auto* line = new AcDbLine(P(0, 0, 0), P(5, 0, 0));
    record->appendAcDbEntity(line);
    line->close();
    record->close();
    table->close();
    // Added without place(), which would overwrite the colour with kVisibleColour.
    auto* reference = new AcDbBlockReference(P(20, 20, 0), blockId);
    reference->setColorIndex(5);
    const AcDbObjectId id = addToModelSpace(reference);
    ASSERT_TRUE(run({id}));
    ASSERT_EQ(count(AcDbText::desc()), 1);
    for (AcDbEntity* entity : out)
        if (const auto* copy = AcDbText::cast(entity)) {
            EXPECT_EQ(copy->colorIndex(), 5);
            // The text moves with the insertion point, 1 + 20 = 21, and its height of 7 is
            // flattened to 0.
            EXPECT_NEAR(copy->position().x, 21.0, 1e-9);
            EXPECT_EQ(copy->position().z, 0.0);
        }
    // The line of the same block is projected as a curve while the text is copied.
    EXPECT_EQ(drawn().visible, 1);
}

TEST_F(HlrDriverTest, ProgressAndCancel)
{
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10);
    const AcArray<AcDbObjectId> noIds;
    const AcArray<AcDbExtents> noExtents;
    // Without a viewport the run fails before its first cancel check, yet it still reports 0 and
    // 100.
    EXPECT_FALSE(qenHLR::getProjectionOfViewport(out, nullptr, noIds, noIds, noExtents, onCancel, onProgress));
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 100}));
    EXPECT_EQ(checks, 0);

    // Cancel at the first check, after the first object and between the passes.
    for (int at : {0, 1, 4, 9}) {
        progressSeen.clear();
        checks = 0;
        cancelAfter = at;
        EXPECT_FALSE(run({a})) << at;
        // The run stops at the check that cancels: no further check follows it.
        EXPECT_EQ(checks, at + 1);
        EXPECT_EQ(dispSilhSeen, 1);
        EXPECT_EQ(dispSilh(), 0) << at;
        EXPECT_FALSE(CorvexDbData::instance(db)->isHlrCommandActive()) << at;
        // A cancelled run does not report completion, unlike the call without a viewport above.
        EXPECT_NE(progressSeen.back(), 100);
    }
}

TEST_F(HlrDriverTest, ABlockTableThatCannotBeWrittenMakesTheRunFail)
{
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10);
    AcDbBlockTable* table = nullptr;
    // An object open for reading cannot be opened for writing at the same time, so holding the
    // table here keeps the run from adding its blocks.
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(run({a}));
    table->close();
    // A failed run hands out no entities and still restores DISPSILH.
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(dispSilh(), 0);
}

TEST_F(HlrDriverTest, LayersOfAnExternalDrawingMapToLayersOfTheirOwnName)
{
    // A layer record as an external reference leaves it: "X|Wand".
    class Renaming : public AcDbDwgMemoryFiler {
    public:
        using AcDbDwgMemoryFiler::writeString;
        // Replaces just this one name while the record writes its fields; other strings pass
        // through unchanged. The using declaration above keeps the remaining overloads visible,
        // which this override would otherwise hide.
        Acad::ErrorStatus writeString(const std::wstring& text) override
        {
            return AcDbDwgMemoryFiler::writeString(text == L"XWand" ? std::wstring(L"X|Wand") : text);
        }
    };
    const AcDbObjectId xrefLayer = addLayer(L"XWand");
    // The box refers to its layer by id, so it stays on the record when the name changes below.
    const AcDbObjectId a = box(P(0, 0, 0), 10, 10, 10, L"XWand");
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, xrefLayer, AcDb::kForWrite), Acad::eOk);
    Renaming filer;
    ASSERT_EQ(record->dwgOutFields(&filer), Acad::eOk);
    // After writing, the filer stands at its end; it has to go back to the start before the same
    // record reads its fields again.
    filer.rewind();
    ASSERT_EQ(record->dwgInFields(&filer), Acad::eOk);
    ASSERT_EQ(record->name(), L"X|Wand");
    record->close();

    ASSERT_TRUE(run({a}));
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbObjectId wand;
    // The test adds only the layer XWand, so Wand is expected to come from the run, and the block
    // reference has to lie on it.
    EXPECT_EQ(layers->getAt(L"Wand", wand), Acad::eOk);
    layers->close();
    ASSERT_EQ(references().size(), 1u);
    EXPECT_EQ(references()[0]->layerId(), wand);
}

TEST(HlrChainBuilder, TouchingSegmentsBecomeOnePolylineAndOthersLines)
{
    // The second and third segments are added out of order. Joined by their end points they run
    // (0, 0), (10, 0), (10, 10), (0, 10), (0, 5): four segments, five vertices, not closed.
    qenHLRChainBuilder chains;
    chains.addSegment({0, 0}, {10, 0});
    chains.addSegment({10, 10}, {0, 10});
    chains.addSegment({10, 0}, {10, 10});
    chains.addSegment({0, 10}, {0, 5});
    // The curves belong to the caller, who deletes them.
    std::vector<AcDbEntity*> curves = chains.makeCurves();
    ASSERT_EQ(curves.size(), 1u);
    const auto* polyline = AcDbPolyline::cast(curves[0]);
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->numVerts(), 5u);
    for (AcDbEntity* curve : curves)
        delete curve;

    chains.clear();
    chains.addSegment({0, 0}, {10, 0});
    // Five units apart and without a common end point, the two segments are not joined and each
    // becomes a plain line.
    chains.addSegment({0, 5}, {10, 5});
    curves = chains.makeCurves();
    ASSERT_EQ(curves.size(), 2u);
    for (AcDbEntity* curve : curves) {
        EXPECT_NE(AcDbLine::cast(curve), nullptr);
        delete curve;
    }
}

TEST(HlrJob, TheHiddenLinetypeScaleTakesANonPositiveLtscaleAsOne)
{
    // The result is factor / ltscale * plot: 2 / 4 * 1 = 0.5. With an ltscale of 0 or -3 the
    // divisor is 1, giving 2 / 1 * 1 = 2 and 2 / 1 * 0.5 = 1.
    const struct {
        double factor, ltscale, plot, expected;
    } cases[] = {{2.0, 4.0, 1.0, 0.5}, {2.0, 0.0, 1.0, 2.0}, {2.0, -3.0, 0.5, 1.0}, {1.0, 1.0, 50.0, 50.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(qenHLRJob::hiddenLinetypeScaleOf(c.factor, c.ltscale, c.plot), c.expected) << c.ltscale;
}

TEST_F(HlrDriverTest, WithoutClippingTheViewReachesFarInFrontAndBehind)
{
    AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acdbOpenObject(viewport, viewportId, AcDb::kForWrite), Acad::eOk);
    {
        const qenHLRView view(viewport, true);
        // The tolerance of 1e6 is a millionth of the distance itself.
        EXPECT_NEAR(view.viewBox.minZ, -999999999999.0, 1e6);
        EXPECT_NEAR(view.viewBox.maxZ, 999999999999.0, 1e6);
        EXPECT_FALSE(view.skewed);
        EXPECT_NEAR(view.viewBox.maxX, 100.0, 1e-9);
    }
    viewport->setFrontClipOn();
    viewport->setFrontClipDistance(50.0);
    viewport->setBackClipOn();
    viewport->setBackClipDistance(-20.0);
    // The view is built anew after the clip settings change. The distances become its depth range
    // directly: back -20 as minZ, front 50 as maxZ.
    const qenHLRView clipped(viewport, true);
    EXPECT_NEAR(clipped.viewBox.minZ, -20.0, 1e-9);
    EXPECT_NEAR(clipped.viewBox.maxZ, 50.0, 1e-9);
    viewport->setTwistAngle(0.3);
    EXPECT_TRUE(qenHLRView(viewport, true).skewed);
    viewport->close();
}

}  // namespace
