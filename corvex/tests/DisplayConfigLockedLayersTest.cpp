// Visibility-locked layer components of a viewport configuration and the layer matching they
// rest on.
#include "DisplayConfigFixture.h"

#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbIdMapping.h>

#include <algorithm>

namespace {

using DisplayConfigLockedLayersTest = DisplayConfigTest;

// One row of the table below: a layer name, the pattern it is tried against and the answer
// expected from layerNameMatches.
struct MatchCase {
    const wchar_t* layer;
    const wchar_t* pattern;
    bool matches;
};

TEST(DisplayConfigLayerMatchTest, NamesArePaddedToThePatternAndLongerOnesSkipped)
{
    const MatchCase cases[] = {
        {L"HZG_VL", L"HZG_??", true},
        {L"HZG", L"HZG_??", true},           // padded to "HZG___"
        {L"HZG", L"HZG_V?", false},          // "HZG___" has no "V"
        {L"HZG_VL_1", L"HZG_??", false},     // longer than the pattern
        {L"HZG_VL", L"HZG*", false},         // longer than the pattern
        {L"XREF|HZG_VL", L"HZG_??", true},   // external-reference prefix cut
        {L"A|B|HZG_VL", L"B|HZG_??", true},  // only up to the first "|"
        {L"0", L"?", false},                 // layer "0" never matches
        {L"XREF|0", L"?", false},
        {L"hzg_vl", L"HZG_??", false},       // the host's matching is case-sensitive
    };
    for (const MatchCase& c : cases) {
        // All rows run in one test, so the message names the layer and the pattern of the row that
        // failed.
        EXPECT_EQ(qenFrameworkManager::layerNameMatches(c.layer, c.pattern), c.matches)
            << CString(c.layer).GetString() << " ~ " << CString(c.pattern).GetString();
    }
}

TEST_F(DisplayConfigLockedLayersTest, GetAllMatchingLayersWalksTheLayerTable)
{
    // The result is checked by position further down, and it is expected in the order of creation,
    // not by name: HZG_VL comes before HZG_RL.
    const AcDbObjectId vl = addLayer(L"HZG_VL");
    const AcDbObjectId rl = addLayer(L"HZG_RL");
    // Two near misses: this name has twelve characters against the six of the pattern, and SAN_KW
    // has the right width but other letters.
    addLayer(L"HZG_VL_EXTRA");
    addLayer(L"SAN_KW");

    AcDbObjectIdArray ids;
    ids.append(db->layerZero());  // emptied first
    qenFrameworkManager::getAllMatchingLayers(ids, L"HZG_??", db);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], vl);
    EXPECT_EQ(ids[1], rl);
    // A null database stands for the working one, so the same two layers are counted.
    EXPECT_EQ(qenFrameworkManager::getMatchingLayers(L"HZG_??", nullptr).length(), 2);
    // Layer "0" is the one name short enough for this pattern, and it never matches, so nothing is
    // left.
    EXPECT_TRUE(qenFrameworkManager::getMatchingLayers(L"*", db).isEmpty());  // one character wide
    EXPECT_TRUE(qenFrameworkManager::getMatchingLayers(L"LU_??", db).isEmpty());

    // The layers of the database asked for, not those of the working drawing.
    AcDbDatabase other(true, true);
    // The array still holds the two ids of the working drawing when it is passed in again. A
    // length of one shows both that it was emptied and that only the other database was walked.
    const AcDbObjectId otherLayer = addLayer(L"HZG_XX", &other);
    qenFrameworkManager::getAllMatchingLayers(ids, L"HZG_??", &other);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], otherLayer);
}

TEST_F(DisplayConfigLockedLayersTest, LockedComponentsLockTheirLayers)
{
    const AcDbObjectId vl = addLayer(L"HZG_VL");
    const AcDbObjectId rl = addLayer(L"HZG_RL");
    const AcDbObjectId kw = addLayer(L"SAN_KW");

    // The configuration comes back open, here for write because the calls below change it. The
    // caller has to close it.
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    // With false the component is stored but the set of layer ids stays as it was until a later
    // call asks for the rebuild.
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"HZG_V?", false));
    EXPECT_TRUE(cfg->visLockedLayerIds().empty());  // not rebuilt yet
    EXPECT_FALSE(cfg->appendVisLockedLayerComponent(L"HZG_V?", true));  // there already
    // The rebuild covers all stored components, not just the new one, so the layer of "HZG_V?"
    // comes in here as well.
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"HZG_R?", true));
    EXPECT_TRUE(cfg->isComponentVisLocked(L"HZG_V?"));
    // The question is about components that were added, and this text was not.
    EXPECT_FALSE(cfg->isComponentVisLocked(L"HZG_*"));
    EXPECT_EQ(cfg->visLockedLayerIds(), (std::set<AcDbObjectId>{vl, rl}));

    AcDbObjectIdArray layers;
    // Locked and free layers alternate, so the filter has to take entries from the middle and the
    // end and still keep the order of the others.
    for (AcDbObjectId id : {db->layerZero(), vl, kw, rl})
        layers.append(id);
    cfg->filterVisLockedLayersOut(layers);
    ASSERT_EQ(layers.length(), 2);
    EXPECT_EQ(layers[0], db->layerZero());
    EXPECT_EQ(layers[1], kw);

    EXPECT_TRUE(cfg->removeVisLockedLayerComponent(L"HZG_V?", true));
    EXPECT_FALSE(cfg->removeVisLockedLayerComponent(L"HZG_V?", true));
    // The ids were rebuilt from what is left: "HZG_R?" still holds its layer.
    EXPECT_EQ(cfg->visLockedLayerIds(), (std::set<AcDbObjectId>{rl}));
    cfg->cleanVisLockedLayerComponents();
    EXPECT_TRUE(cfg->visLockedLayerComponents().empty());
    EXPECT_TRUE(cfg->visLockedLayerIds().empty());
    cfg->close();
}

TEST_F(DisplayConfigLockedLayersTest, APatternThatMatchesNoLayerLeavesAtTheNextRebuild)
{
    addLayer(L"HZG_VL");
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"LU_???", false));
    EXPECT_TRUE(cfg->isComponentVisLocked(L"LU_???"));  // kept until a rebuild
    EXPECT_TRUE(cfg->appendVisLockedLayerComponent(L"HZG_??", true));
    EXPECT_FALSE(cfg->isComponentVisLocked(L"LU_???"));
    EXPECT_EQ(cfg->visLockedLayerComponents(), (std::set<CString>{L"HZG_??"}));
    cfg->close();
}

TEST_F(DisplayConfigLockedLayersTest, RemovingAQuestionMarkPatternRemovesTheBareNameToo)
{
    // Each of the three patterns below finds a layer, so a component that disappears was taken by
    // the removal and not by the rebuild.
    addLayer(L"HZG");
    addLayer(L"SAN");
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    for (const wchar_t* pattern : {L"HZG_??", L"HZG", L"SAN"})
        EXPECT_TRUE(cfg->appendVisLockedLayerComponent(pattern, false));
    // One call takes out two entries: the pattern and "HZG", which is the pattern without its
    // underscore and question marks.
    EXPECT_TRUE(cfg->removeVisLockedLayerComponent(L"HZG_??", true));
    EXPECT_EQ(cfg->visLockedLayerComponents(), (std::set<CString>{L"SAN"}));
    // The bare name goes also when the pattern itself was not there.
    EXPECT_TRUE(cfg->removeVisLockedLayerComponent(L"SAN_?", true));
    EXPECT_TRUE(cfg->visLockedLayerComponents().empty());
    // Neither the pattern nor the bare name is stored any more, so there is nothing to remove.
    EXPECT_FALSE(cfg->removeVisLockedLayerComponent(L"SAN_?", true));
    cfg->close();
}

TEST_F(DisplayConfigLockedLayersTest, StaticWildcardOperationsOpenTheViewportConfiguration)
{
    const AcDbObjectId vl = addLayer(L"HZG_VL");
    const AcDbObjectId kw = addLayer(L"SAN_KW");
    EXPECT_TRUE(qenVpDispCfg::lockLayerWildcardString(L"HZG_??", db, viewport, true));
    EXPECT_TRUE(qenVpDispCfg::lockOrUnlockLayerWildcardStrings(true, {L"SAN_??", L"HZG_??"}, db, viewport));

    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->visLockedLayerIds(), (std::set<AcDbObjectId>{vl, kw}));
    // Open for read: the static operations cannot open it for write.
    EXPECT_FALSE(qenVpDispCfg::unlockLayerWildcardString(L"HZG_??", db, viewport, true));
    EXPECT_FALSE(qenVpDispCfg::lockOrUnlockLayerWildcardStrings(false, {L"SAN_??"}, db, viewport));
    // The static operations open the configuration themselves, so it has to be closed before the
    // same two calls can succeed.
    cfg->close();

    EXPECT_TRUE(qenVpDispCfg::unlockLayerWildcardString(L"HZG_??", db, viewport, true));
    EXPECT_TRUE(qenVpDispCfg::lockOrUnlockLayerWildcardStrings(false, {L"SAN_??"}, db, viewport));
    cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->visLockedLayerComponents().empty());
    EXPECT_TRUE(cfg->visLockedLayerIds().empty());
    cfg->close();
}

TEST_F(DisplayConfigLockedLayersTest, ComponentsWhoseLayersComeLaterInTheFileSurviveReading)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    // The id is taken while the object is open; it serves to find the counterpart in the drawing
    // read back.
    const AcDbObjectId cfgId = cfg->objectId();
    cfg->close();
    // The layer is newer than the configuration, so the file holds it after the configuration.
    addLayer(L"HZG_VL");
    ASSERT_TRUE(qenVpDispCfg::lockLayerWildcardString(L"HZG_??", db, viewport, true));

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    ASSERT_EQ(qenVpDispCfg::open(cfg, sameObjectIn(read.get(), cfgId), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(cfg->isComponentVisLocked(L"HZG_??"));
    AcDbObjectIdArray layers = qenFrameworkManager::getMatchingLayers(L"HZG_??", read.get());
    ASSERT_EQ(layers.length(), 1);
    // Object ids belong to one database, so the expected id is looked up in the drawing read back.
    EXPECT_EQ(cfg->visLockedLayerIds(), (std::set<AcDbObjectId>{layers[0]}));
    cfg->close();
}

TEST_F(DisplayConfigLockedLayersTest, AClonedConfigurationMatchesItsComponentsInTheDrawingItJoins)
{
    // Two side drawings with the layer; the working drawing has none of that name.
    AcDbDatabase source(true, true);
    AcDbDatabase target(true, true);
    addLayer(L"SIDE_VL", &source);
    const AcDbObjectId targetLayer = addLayer(L"SIDE_VL", &target);
    // A null viewport asks for the default configuration, which hangs in the named objects
    // dictionary. That is why the clone gets the same dictionary of the target as its owner.
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(&source, AcDbObjectId::kNull, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    ASSERT_TRUE(cfg->appendVisLockedLayerComponent(L"SIDE_??", true));
    const AcDbObjectId sourceId = cfg->objectId();
    cfg->close();

    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(sourceId);
    ASSERT_EQ(target.wblockCloneObjects(ids, target.namedObjectsDictionaryId(), map, AcDb::kDrcIgnore), Acad::eOk);
    // The pair goes in with the source id alone; compute fills in the id of the clone.
    AcDbIdPair pair(sourceId, {}, false);
    ASSERT_TRUE(map.compute(pair));
    ASSERT_EQ(qenVpDispCfg::open(cfg, pair.value(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(cfg->isComponentVisLocked(L"SIDE_??"));
    // The set holds the target's own layer, so the ids were matched anew and not carried over from
    // the source.
    EXPECT_EQ(cfg->visLockedLayerIds(), (std::set<AcDbObjectId>{targetLayer}));
    cfg->close();
}

}  // namespace
