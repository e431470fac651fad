// Finding and creating viewport configurations, the view-type switches and the segment counts.
#include "DisplayConfigFixture.h"

#include <acad/AcDbObjectReactor.h>
#include <acad/AcTransactionManager.h>

#include <cmath>
#include <numbers>

namespace {

using DisplayConfigViewportTest = DisplayConfigTest;

// A full turn in radians, from which the expected step angles and sweeps are derived.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

TEST_F(DisplayConfigViewportTest, NewViewportConfigurationHasTheBodyViewOnAndTheSingleLineDefaults)
{
    // The viewport has no configuration yet, so this request creates one and returns it open for
    // read.
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->isDispRepTypeActive(L"A_Koerper"), 1);
    EXPECT_EQ(cfg->isSegmentRestrictionActive(), 1);
    EXPECT_EQ(cfg->getRestrictedSegments(), 32);
    EXPECT_EQ(cfg->getMaxMMFuerEinStrich(), 60);
    EXPECT_EQ(cfg->bauteilDisplayMode(), eBauteilDetailliert);
    EXPECT_EQ(cfg->showEdgesMode(), 0);
    EXPECT_EQ(cfg->oberflaecheDisplayMode(), eOberflaecheObjektfarbe);
    EXPECT_EQ(cfg->is1StrichAuchFuerEinbauteile(), 1);
    EXPECT_EQ(cfg->is1StrichFuerKleineDimensionen(), 0);
    EXPECT_EQ(cfg->useSectionColorOnAxis(), 1);
    EXPECT_EQ(cfg->useSectionColorOnBody(), 0);
    EXPECT_EQ(cfg->version(), 0);
    EXPECT_FALSE(cfg->isDefaultConfiguration());
    EXPECT_EQ(cfg->BirthVersion(), 1);
    EXPECT_EQ(cfg->CurrentVersion(), 1);
    const AcDbObjectId cfgId = cfg->objectId();
    cfg->close();

    // It lives in the viewport's extension dictionary and is found again.
    AcDbObject* vp = nullptr;
    // Follows the way by hand, from the viewport over its extension dictionary to the entry, so
    // the place of storage is checked apart from the manager's own lookup.
    ASSERT_EQ(acdbOpenObject(vp, viewport, AcDb::kForRead), Acad::eOk);
    const AcDbObjectId extension = vp->extensionDictionary();
    vp->close();
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, extension, AcDb::kForRead), Acad::eOk);
    AcDbObjectId entry;
    EXPECT_EQ(dict->getAt(L"QEN_VP_DISP_CFG", entry), Acad::eOk);
    dict->close();
    EXPECT_EQ(entry, cfgId);
    // Without an open mode the manager returns the id and leaves nothing open to close. A null
    // database again means the working one.
    EXPECT_EQ(qenDispCfgManager::getVpDispCfg(db, viewport), cfgId);
    EXPECT_EQ(qenDispCfgManager::getVpDispCfg(nullptr, viewport), cfgId);
}

TEST_F(DisplayConfigViewportTest, RequestsWithoutAUsableViewportGetTheDefaultConfiguration)
{
    // The default configuration does not exist until the first request that needs it.
    EXPECT_TRUE(namedEntry(L"QEN_VP_DISP_CFG").isNull());
    const AcDbObjectId byNull = qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull);
    ASSERT_FALSE(byNull.isNull());
    EXPECT_EQ(byNull, namedEntry(L"QEN_VP_DISP_CFG"));

    // An object that is no viewport (the layer table) and a viewport open by two readers that
    // has no extension dictionary yet.
    EXPECT_EQ(qenDispCfgManager::getVpDispCfg(db, db->layerTableId()), byNull);
    // Creating the extension dictionary needs the viewport open for write, which two readers
    // prevent. The request then falls back to the default configuration instead of failing.
    AcDbObject* reader1 = nullptr;
    AcDbObject* reader2 = nullptr;
    ASSERT_EQ(acdbOpenObject(reader1, viewport, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(reader2, viewport, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(qenDispCfgManager::getVpDispCfg(db, viewport), byNull);
    reader2->close();
    reader1->close();

    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->isDefaultConfiguration());
    cfg->close();
    // The fallback is not remembered: once the readers are gone, the viewport gets a configuration
    // of its own.
    EXPECT_NE(qenDispCfgManager::getVpDispCfg(db, viewport), byNull);
}

TEST_F(DisplayConfigViewportTest, AFailingDocumentLockCreatesNothing)
{
    qenacad::failDocumentLocks(Acad::eLockViolation, 5);
    // Creating a configuration needs the document lock. Without it the id form gives a null id and
    // the opening form a null pointer, so callers have to check for both.
    EXPECT_TRUE(qenDispCfgManager::getVpDispCfg(db, viewport).isNull());
    EXPECT_EQ(qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead), nullptr);
    AcDbObject* vp = nullptr;
    ASSERT_EQ(acdbOpenObject(vp, viewport, AcDb::kForRead), Acad::eOk);
    // Not even the extension dictionary was made, so a failed request leaves the viewport as it
    // was.
    EXPECT_TRUE(vp->extensionDictionary().isNull());
    vp->close();
    qenacad::clearDocumentLockFailures();
    EXPECT_FALSE(qenDispCfgManager::getVpDispCfg(db, viewport).isNull());
}

// A viewport copies a switch from the default when it is first asked for the key, and keeps its
// own value from then on.
TEST_F(DisplayConfigViewportTest, AViewportTakesTheDefaultSwitchAsItWasWhenTheKeyWasFirstAsked)
{
    qenVpDispCfg* defaults = qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull, AcDb::kForWrite);
    ASSERT_NE(defaults, nullptr);
    // The result tells whether the switch was set, not its state: 1 here although it is turned
    // off.
    EXPECT_EQ(defaults->setDispRepTypeActive(L"A_Koerper", 0), 1);
    defaults->close();

    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->isDispRepTypeActive(L"A_Koerper"), 0);
    // A key the default has not met yet starts on in both, and the default records it too.
    EXPECT_EQ(cfg->isDispRepTypeActive(L"B_Daemmung"), 1);
    cfg->close();

    // Later changes of the default do not reach the viewport.
    defaults = qenDispCfgManager::getVpDispCfg(db, AcDbObjectId::kNull, AcDb::kForWrite);
    ASSERT_NE(defaults, nullptr);
    // One entry comes from the setter above, the other was recorded when the viewport was asked
    // for "B_Daemmung". New keys are added at the end.
    ASSERT_EQ(defaults->dispRepSwitches().size(), 2u);
    EXPECT_EQ(defaults->dispRepSwitches()[1].key, CString(L"B_Daemmung"));
    // Both switches are turned round, so a viewport that still looked at the default would give
    // the opposite answers below.
    defaults->setDispRepTypeActive(L"A_Koerper", 1);
    defaults->setDispRepTypeActive(L"B_Daemmung", 0);
    defaults->close();
    cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->isDispRepTypeActive(L"A_Koerper"), 0);
    EXPECT_EQ(cfg->isDispRepTypeActive(L"B_Daemmung"), 1);
    cfg->close();
}

// Asking for an unknown key adds it even though the object is open for read only, and the entry
// has to reach the file. An explicit change still needs write access.
TEST_F(DisplayConfigViewportTest, AKeyMetWhileOpenForReadIsRecordedAndSaved)
{
    const AcDbObjectId cfgId = qenDispCfgManager::getVpDispCfg(db, viewport);
    qenVpDispCfg* cfg = nullptr;
    ASSERT_EQ(qenVpDispCfg::open(cfg, cfgId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(cfg->isDispRepTypeActive(L"A_Achse"), 1);
    EXPECT_EQ(cfg->setDispRepTypeActive(L"A_Achse", 0), 0);  // read only: nothing changes
    EXPECT_EQ(cfg->isDispRepTypeActive(L"a_achse"), 1);      // keys compare exactly
    cfg->close();

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    ASSERT_EQ(qenVpDispCfg::open(cfg, sameObjectIn(read.get(), cfgId), AcDb::kForRead), Acad::eOk);
    // Just the two keys asked for are stored; a new configuration brings none along, not even
    // "A_Koerper". Two entries also prove the exact comparison, since both spellings answer 1.
    ASSERT_EQ(cfg->dispRepSwitches().size(), 2u);
    EXPECT_EQ(cfg->dispRepSwitches()[0].key, CString(L"A_Achse"));
    EXPECT_EQ(cfg->dispRepSwitches()[1].key, CString(L"a_achse"));
    cfg->close();
}

TEST_F(DisplayConfigViewportTest, SettersNeedWriteAccess)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    // The refused setter reports an error and leaves the value at 32.
    EXPECT_EQ(cfg->setSegmentsForRestriction(12), Acad::eNotOpenForWrite);
    EXPECT_EQ(cfg->getRestrictedSegments(), 32);
    EXPECT_FALSE(cfg->appendVisLockedLayerComponent(L"X*", false));
    // The upgrade works because this is the only reader of the object.
    ASSERT_EQ(cfg->upgradeOpen(), Acad::eOk);
    EXPECT_EQ(cfg->setSegmentsForRestriction(12), Acad::eOk);
    EXPECT_EQ(cfg->getRestrictedSegments(), 12);
    EXPECT_TRUE(cfg->isModified());
    cfg->close();
}

// Opening by type must refuse an object of the other class, leave the pointer null and leave the
// object closed. The manager and a viewport configuration serve as each other's wrong type.
TEST_F(DisplayConfigViewportTest, TypedOpeningChecksTheClass)
{
    const AcDbObjectId cfgId = qenDispCfgManager::getVpDispCfg(db, viewport);
    const AcDbObjectId managerId = qenDispCfgManager::reactorInstanceId(db);
    ASSERT_FALSE(managerId.isNull());
    EXPECT_EQ(managerId, namedEntry(L"QEN_DISP_CFG_MAN"));
    EXPECT_EQ(qenDispCfgManager::reactorInstanceId(nullptr), managerId);

    qenDispCfgManager* manager = nullptr;
    EXPECT_EQ(qenDispCfgManager::open(manager, cfgId, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(manager, nullptr);
    qenVpDispCfg* cfg = nullptr;
    EXPECT_EQ(qenVpDispCfg::open(cfg, managerId, AcDb::kForRead), Acad::eNotThatKindOfClass);
    // The wrongly typed open closed the object again: it opens for write.
    ASSERT_EQ(qenVpDispCfg::open(cfg, cfgId, AcDb::kForWrite), Acad::eOk);
    cfg->close();

    // The null id is reported although the test has not started a transaction yet.
    EXPECT_EQ(qenVpDispCfg::openTrans(cfg, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);
    AcDbTransactionManager* transactions = db->transactionManager();
    ASSERT_NE(transactions, nullptr);
    transactions->startTransaction();
    EXPECT_EQ(qenDispCfgManager::openTrans(manager, cfgId, AcDb::kForRead), Acad::eNotThatKindOfClass);
    // Objects opened through the transaction are not closed one by one. The end of the transaction
    // does it, so neither pointer may be used after that.
    ASSERT_EQ(qenVpDispCfg::openTrans(cfg, cfgId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(cfg->getRestrictedSegments(), 32);
    ASSERT_EQ(qenDispCfgManager::openTrans(manager, managerId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(manager->CurrentVersion(), 1);
    EXPECT_EQ(transactions->endTransaction(), Acad::eOk);
}

// One row for calcSegmentsInCircle. Without an id the call gets a null object id, and a restricted
// value of 0 switches the restriction off for the row.
struct CircleCase {
    const char* name;
    bool withId;
    int restricted;  // 0: restriction off
    double deviation;
    double radius;
    int expected;
};

TEST_F(DisplayConfigViewportTest, SegmentsInCircle)
{
    // With the same deviation and radius a null id gives 16 segments and a real one 144. The limit
    // of 256 holds for counts worked out from the deviation, not for a restriction, which may ask
    // for 300. Where the deviation exceeds the radius or the radius is zero, the count is 8.
    const CircleCase cases[] = {
        {"jigging", false, 0, 0.1, 100.0, 16},
        {"restricted", true, 32, 0.1, 100.0, 32},
        {"restricted above the cap", true, 300, 0.1, 100.0, 300},
        // acos(99.9 / 100) = 0.04473 rad: 2 pi / 0.04473 = 140.5 -> 4 * ceil(35.12) = 144
        {"by deviation", true, 0, 0.1, 100.0, 144},
        {"tiny deviation capped", true, 0, 1e-9, 100.0, 256},
        {"zero deviation capped", true, 0, 0.0, 100.0, 256},
        {"deviation above radius", true, 0, 200.0, 100.0, 8},
        {"no radius", true, 0, 0.1, 0.0, 8},
    };
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    // The configuration's own id serves as the id that is not null.
    const AcDbObjectId someId = cfg->objectId();
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one configuration, so the switch is set for each; otherwise the 300 of
        // one row would carry over to the next.
        cfg->setSegmentRestrictionActive(c.restricted != 0 ? 1 : 0);
        if (c.restricted != 0)
            cfg->setSegmentsForRestriction(c.restricted);
        double step = 0.0;
        EXPECT_EQ(cfg->calcSegmentsInCircle(c.withId ? someId : AcDbObjectId::kNull, c.deviation,
                                            c.radius, step),
                  c.expected);
        // The step is the full turn divided by the returned count, for example about 0.3927 for 16
        // segments.
        EXPECT_DOUBLE_EQ(step, kTwoPi / c.expected);
    }
    cfg->close();
}

// One row for calcSegmentsInArc, with the sweep in radians; the radius is 100 for all rows.
struct ArcCase {
    const char* name;
    bool withId;
    int restricted;
    double deviation;
    double sweep;
    int expected;
};

TEST_F(DisplayConfigViewportTest, SegmentsInArc)
{
    // A fixed count is scaled to the share of the circle: 32 over a half turn gives 16. For 10
    // over a quarter turn the share is 2.5, and the result is 4, the smallest count in the table.
    // By deviation the full turn gets 284 segments where the circle gets 144 for the same values.
    const ArcCase cases[] = {
        {"jigging quarter", false, 0, 0.1, kTwoPi / 4, 4},
        {"jigging half", false, 0, 0.1, kTwoPi / 2, 8},
        {"jigging tiny sweep", false, 0, 0.1, 0.01, 4},
        {"restricted half", true, 32, 0.1, kTwoPi / 2, 16},
        {"restricted quarter of 10", true, 10, 0.1, kTwoPi / 4, 4},
        // full circle: 4 * ceil(2 * 2 pi / 0.04473 * 0.25) = 4 * ceil(70.2) = 284, no cap of 256
        {"by deviation full", true, 0, 0.1, kTwoPi, 284},
        {"by deviation small sweep", true, 0, 0.1, 0.01, 4},
    };
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    ASSERT_NE(cfg, nullptr);
    const AcDbObjectId someId = cfg->objectId();
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        cfg->setSegmentRestrictionActive(c.restricted != 0 ? 1 : 0);
        if (c.restricted != 0)
            cfg->setSegmentsForRestriction(c.restricted);
        double step = 0.0;
        EXPECT_EQ(cfg->calcSegmentsInArc(c.withId ? someId : AcDbObjectId::kNull, c.deviation, 100.0,
                                         c.sweep, step),
                  c.expected);
        // The step divides the sweep, not the full turn, so the segments end exactly at the end of
        // the arc.
        EXPECT_DOUBLE_EQ(step, c.sweep / c.expected);
    }
    // A zero deviation asks for no unbounded count.
    cfg->setSegmentRestrictionActive(0);
    double step = 0.0;
    // With no deviation allowed the angle per segment is acos(1) = 0, and dividing by it has no
    // finite result. The count must stay within bounds and the step finite.
    const int count = cfg->calcSegmentsInArc(someId, 0.0, 100.0, kTwoPi, step);
    EXPECT_GE(count, 4);
    EXPECT_LE(count, 65536);
    EXPECT_TRUE(std::isfinite(step));
    cfg->close();
}

}  // namespace
