// Showing and hiding layers for the drawing and per viewport, with the layers of external
// references frozen rather than turned off.
#include "halvik/qenLayerUtil.h"

#include "LayerTestSupport.h"

using layertest::LayerTest;

namespace {

// The noted layers are kept inside qenLayerUtil, outside the fixture, so they outlive a test.
// Notes left behind could match a layer of a later test and freeze it where that test expects it
// to be turned off.
class LayerVisibility : public LayerTest {
protected:
    void TearDown() override
    {
        // Called with 1 and no ids, this drops the notes, as the hiding test below checks with
        // isNotedLayer. No database is needed for that, so nullptr will do.
        qenLayerUtil::beforeEnsureVisibility(1, nullptr, AcDbObjectIdArray());
        LayerTest::TearDown();
    }
};

}  // namespace

TEST_F(LayerVisibility, DetermineAnswersVisibleHiddenOrMixed)
{
    const AcDbObjectId on = makeLayer(L"On"), alsoOn = makeLayer(L"AlsoOn");
    // The optional arguments of makeLayer are the off state and then the frozen state.
    const AcDbObjectId off = makeLayer(L"Off", true), frozen = makeLayer(L"Frozen", false, true);

    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(AcDbObjectIdArray(), AcDbObjectId::kNull), qenLayerUtil::kNoLayers);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ on, alsoOn }), AcDbObjectId::kNull), qenLayerUtil::kAllVisible);
    // Off and frozen both count as hidden, so a list holding one of each is kAllHidden and not
    // kMixed.
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ off, frozen }), AcDbObjectId::kNull), qenLayerUtil::kAllHidden);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ on, off }), AcDbObjectId::kNull), qenLayerUtil::kMixed);
    // The pattern takes in On and Off, one visible and one hidden. A pattern that matches no layer
    // answers like an empty list.
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(L"O*", AcDbObjectId::kNull), qenLayerUtil::kMixed);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(L"Nothing*", AcDbObjectId::kNull), qenLayerUtil::kNoLayers);

    // Frozen in the viewport counts as hidden there; a viewport table record is no viewport.
    const AcDbObjectId viewport = makeViewport();
    // Hides one of the two layers in this viewport alone. The same pair is then mixed when asked
    // about the viewport, and still all visible when asked about the drawing with a null viewport
    // id.
    qenLayerUtil::ensureLayerVisibility(0, on, viewport, false);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ on, alsoOn }), viewport), qenLayerUtil::kMixed);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ on, alsoOn }), AcDbObjectId::kNull), qenLayerUtil::kAllVisible);
    EXPECT_EQ(qenLayerUtil::determineLayerVisibility(ids({ on, alsoOn }), db->layerZero()), qenLayerUtil::kAllVisible);
}

TEST_F(LayerVisibility, HidingFreezesTheLayersOfExternalReferencesAndOnlyTurnsOffTheOthers)
{
    const AcDbObjectId xrefLayer = makeLayer(L"Architecture");
    const AcDbObjectId plain = makeLayer(L"Pipes");
    const AcDbObjectId given = makeLayer(L"Given");
    // The reference GroundFloor is tied to the layer Architecture, which is why that layer is
    // noted below without being passed in.
    insertXref(L"GroundFloor", L"Architecture");

    // Called with 0, this collects the notes: the layer of the reference plus the ids handed over,
    // here given.
    qenLayerUtil::beforeEnsureVisibility(0, db.get(), ids({ given }));
    EXPECT_TRUE(qenLayerUtil::isNotedLayer(xrefLayer));
    EXPECT_TRUE(qenLayerUtil::isNotedLayer(given));
    EXPECT_FALSE(qenLayerUtil::isNotedLayer(plain));
    // The last argument, freezeAll, is false, so being noted decides the outcome: xrefLayer and
    // given are frozen, while plain is turned off and stays thawed.
    qenLayerUtil::ensureLayerVisibility(0, ids({ xrefLayer, plain, given }), AcDbObjectId::kNull, false);
    EXPECT_TRUE(state(xrefLayer).off);
    EXPECT_TRUE(state(xrefLayer).frozen);
    EXPECT_TRUE(state(plain).off);
    EXPECT_FALSE(state(plain).frozen);
    EXPECT_TRUE(state(given).frozen);
    // Freezing asks for no regeneration; the thaw further down does.
    EXPECT_FALSE(qenLayerUtil::needRegen());

    // Showing turns on and thaws; thawing asks for a regeneration.
    qenLayerUtil::ensureLayerVisibility(1, ids({ xrefLayer, plain }), AcDbObjectId::kNull, false);
    EXPECT_FALSE(state(xrefLayer).off);
    EXPECT_FALSE(state(xrefLayer).frozen);
    EXPECT_FALSE(state(plain).off);
    EXPECT_TRUE(qenLayerUtil::needRegen());
    // The request left by the thaw above does not linger: plain is already on and thawed, so after
    // this call the answer is false.
    qenLayerUtil::ensureLayerVisibility(1, plain, AcDbObjectId::kNull, false);
    EXPECT_FALSE(qenLayerUtil::needRegen()) << "nothing was thawed";

    // Forgotten notes: the reference's layer is only turned off; freezeAll freezes every layer.
    qenLayerUtil::beforeEnsureVisibility(1, db.get(), AcDbObjectIdArray());
    EXPECT_FALSE(qenLayerUtil::isNotedLayer(xrefLayer));
    qenLayerUtil::ensureLayerVisibility(0, xrefLayer, AcDbObjectId::kNull, false);
    EXPECT_TRUE(state(xrefLayer).off);
    EXPECT_FALSE(state(xrefLayer).frozen);
    // plain has not been noted at any point, so its freeze comes from freezeAll alone.
    qenLayerUtil::ensureLayerVisibility(0, L"Pip*", AcDbObjectId::kNull, true);
    EXPECT_TRUE(state(plain).frozen);
}

TEST_F(LayerVisibility, NotedLayersAreFoundByNameAsWell)
{
    makeLayer(L"Roof_Structure");
    insertXref(L"Roof", L"Roof_Structure");
    // The notes must be taken before the rename, while the layer still carries the name
    // Roof_Structure. What follows shows that both its id and that name are remembered.
    qenLayerUtil::beforeEnsureVisibility(0, db.get(), AcDbObjectIdArray());
    // The layer is renamed and a new layer takes the noted name.
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, layerId(L"Roof_Structure"), AcDb::kForWrite), Acad::eOk);
    layer->setName(L"Roof_Old");
    // The layer has to be closed before the utility can open it again, since an object open for
    // write cannot be opened a second time.
    layer->close();
    const AcDbObjectId sameName = makeLayer(L"Roof_Structure");
    // The noted name is just the beginning of this one, ignoring case. A note has to match the
    // whole name, so this layer is not noted.
    const AcDbObjectId otherCase = makeLayer(L"ROOF_STRUCTURE_2");
    EXPECT_TRUE(qenLayerUtil::isNotedLayer(sameName));
    EXPECT_FALSE(qenLayerUtil::isNotedLayer(otherCase));
    // Each layer takes another route: sameName is frozen through its name, Roof_Old through its id
    // although it is renamed, and otherCase through neither, so it stays thawed.
    qenLayerUtil::ensureLayerVisibility(0, ids({ sameName, otherCase, layerId(L"Roof_Old") }), AcDbObjectId::kNull, false);
    EXPECT_TRUE(state(sameName).frozen);
    EXPECT_FALSE(state(otherCase).frozen);
    EXPECT_TRUE(state(layerId(L"Roof_Old")).frozen);
}

TEST_F(LayerVisibility, PerViewportHidingLeavesTheLayerAndTheOtherViewportsAlone)
{
    const AcDbObjectId pipes = makeLayer(L"Pipes");
    const AcDbObjectId first = makeViewport(), second = makeViewport();

    // Even with freezeAll set, hiding in a viewport touches neither the drawing-wide state of the
    // layer nor the second viewport.
    qenLayerUtil::ensureLayerVisibility(0, pipes, first, true);
    EXPECT_TRUE(frozenIn(first, pipes));
    EXPECT_FALSE(frozenIn(second, pipes));
    EXPECT_FALSE(state(pipes).off);
    EXPECT_FALSE(state(pipes).frozen);

    // Showing through the viewport thaws it there and shows the layer for the drawing.
    AcDbLayerTableRecord* layer = nullptr;
    // Freezes the layer for the drawing too, so it is now hidden twice over: in the first viewport
    // and everywhere. The one call below has to undo both.
    ASSERT_EQ(acdbOpenObject(layer, pipes, AcDb::kForWrite), Acad::eOk);
    layer->setIsFrozen(true);
    layer->close();
    qenLayerUtil::ensureLayerVisibility(1, pipes, first, false);
    EXPECT_FALSE(frozenIn(first, pipes));
    EXPECT_FALSE(state(pipes).frozen);
    EXPECT_TRUE(qenLayerUtil::needRegen());

    // A viewport table record does not open as a viewport: the layer is hidden for the drawing.
    qenLayerUtil::ensureLayerVisibility(0, pipes, db->layerZero(), false);
    EXPECT_TRUE(state(pipes).off);
}
