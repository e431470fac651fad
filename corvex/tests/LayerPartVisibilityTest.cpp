// Showing and hiding the layers of layer parts: the viewport's display configuration locks
// components and layers, and hiding spares the underlay and external-reference layers.
#include "LayerNamingFixture.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbXrefGraph.h>

namespace {

class LayerPartVisibilityTest : public LayerNamingTest {
protected:
    // The drawing's default display configuration (the one of a null viewport), open for write.
    qenVpDispCfg* configuration() { return qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull, AcDb::kForWrite); }

    bool isOff(AcDbObjectId layer)
    {
        AcDbLayerTableRecord* record = nullptr;
        if (acdbOpenObject(record, layer, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool off = record->isOff();
        record->close();
        return off;
    }

    // An insertion of an external reference on that layer.
    void insertXref(const wchar_t* layer)
    {
        AcDbObjectId blockId;
        ASSERT_EQ(acdbAttachXref(db, L"C:\\Plans\\Plan.dwg", L"Plan", blockId), Acad::eOk);
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        ASSERT_EQ(reference->setLayer(layer), Acad::eOk);
        addToModelSpace(reference);
    }

    static constexpr const wchar_t* kNone = L"";
};

}  // namespace

TEST_F(LayerPartVisibilityTest, DetermineAnswersByTheMatchingLayersAndTheConfiguration)
{
    const AcDbObjectId vl = makeLayer(L"L__RL___VL");
    const AcDbObjectId rl = makeLayer(L"L__RL___RL");
    const AcDbObjectId null;
    using FM = qenFrameworkManager;
    EXPECT_EQ(FM::determineLayerVisibility(L"", L"", L"H", L"", L"RL", L"", db, null), 4) << "no matching layer";
    EXPECT_EQ(FM::determineLayerVisibility(L"", L"", L"L", L"", L"RL", L"", db, null), 1);
    qenLayerUtil::ensureLayerVisibility(0, rl, null, false);
    EXPECT_EQ(FM::determineLayerVisibility(L"L__RL___??", db, null), 3);
    qenLayerUtil::ensureLayerVisibility(0, vl, null, false);
    EXPECT_EQ(FM::determineLayerVisibility(L"L__RL___??", db, null), 2);
    qenLayerUtil::ensureLayerVisibility(1, qenFrameworkManager::getMatchingLayers(L"L__RL___??", db), null, false);

    // Layers the configuration locks do not count; all of them locked is "all hidden"; a
    // locked component (the pattern itself) answers 5.
    qenVpDispCfg* cfg = configuration();
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"L__RL___V?", true));
    cfg->close();
    qenLayerUtil::ensureLayerVisibility(0, rl, null, false);
    EXPECT_EQ(FM::determineLayerVisibility(L"L__RL___??", db, null), 2) << "only the hidden layer counts";
    EXPECT_EQ(FM::determineLayerVisibility(L"L__RL___V?", db, null), 5);
    cfg = configuration();
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"L__RL___R?", true));
    cfg->close();
    qenLayerUtil::ensureLayerVisibility(1, rl, null, false);
    EXPECT_EQ(FM::determineLayerVisibility(L"L__RL___??", db, null), 2) << "every matching layer locked";

    // The form with part texts answers 4 while layer management is off.
    setLayerManagement(false);
    EXPECT_EQ(FM::determineLayerVisibility(L"", L"", L"L", L"", L"RL", L"", db, null), 4);
}

TEST_F(LayerPartVisibilityTest, HidingSparesTheUnderlayAndShowingTheLockedLayers)
{
    addComponent(L"UNTERLAG", L"UL", indexColor(8), AcDb::kLnWtByLayer);
    const AcDbObjectId underlay = makeLayer(L"L__UL");
    const AcDbObjectId pipes = makeLayer(L"L__RL___VL");
    const AcDbObjectId null;

    qenFrameworkManager::beforeEnsureVisibility(false, db);
    qenFrameworkManager::ensureLayerVisibility(false, kNone, kNone, L"L", kNone, kNone, kNone, db, null, false);
    EXPECT_TRUE(isOff(pipes));
    EXPECT_FALSE(isOff(underlay));
    EXPECT_FALSE(qenFrameworkManager::needRegen());

    // With layer management off the part texts name no layers: the current layer stays on.
    setLayerManagement(false);
    const AcDbObjectId work = makeLayer(L"Work");
    ASSERT_EQ(db->setClayer(work), Acad::eOk);
    qenFrameworkManager::ensureLayerVisibility(false, kNone, kNone, L"L", kNone, kNone, kNone, db, null, false);
    EXPECT_FALSE(isOff(work));
    setLayerManagement(true);

    // Forgotten notes: the underlay is hidden like any layer.
    qenFrameworkManager::beforeEnsureVisibility(true, db);
    qenFrameworkManager::ensureLayerVisibility(false, L"L__????_??", db, null, false);
    EXPECT_TRUE(isOff(underlay));

    // Showing leaves out the layers the configuration locks.
    qenVpDispCfg* cfg = configuration();
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"L__UL*", true));
    cfg->close();
    qenFrameworkManager::ensureLayerVisibility(true, L"L__????_??", db, null, false);
    EXPECT_FALSE(isOff(pipes));
    EXPECT_TRUE(isOff(underlay));
}

TEST_F(LayerPartVisibilityTest, WithExternalReferencesTheirLayersAreSparedInstead)
{
    addComponent(L"UNTERLAG", L"UL", indexColor(8), AcDb::kLnWtByLayer);
    const AcDbObjectId underlay = makeLayer(L"L__UL");
    const AcDbObjectId reference = makeLayer(L"L__XR");
    const AcDbObjectId pipes = makeLayer(L"L__RL___VL");
    insertXref(L"L__XR");

    qenFrameworkManager::beforeEnsureVisibility(false, db);
    qenFrameworkManager::ensureLayerVisibility(false, L"L__????_??", db, AcDbObjectId::kNull, false);
    EXPECT_TRUE(isOff(pipes));
    EXPECT_FALSE(isOff(reference));
    EXPECT_TRUE(isOff(underlay)) << "the underlay is noted only in a drawing without external references";
}
