// Custom object-snap modes: the manager and the host's snap query.
#include "EdFixture.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbCustomOsnapInfo.h>
#include <acad/AcDbCustomOsnapManager.h>
#include <acad/AcDbCustomOsnapMode.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiGlyph.h>
#include <acad/AcGiRecording.h>
#include <acad/acedOsnapQuery.h>

#include <vector>

namespace {

// Offers the end points of a line; optionally closes the entity it is given.
class TestEndsInfo : public AcDbCustomOsnapInfo {
public:
    ACRX_DECLARE_MEMBERS(TestEndsInfo);
    // Set by a test to choose whether getOsnapInfo returns with the entity closed or still open.
    bool closesEntity = false;
    // Counts each call, whatever the entity, so a test can tell that the info was not asked at
    // all.
    int calls = 0;

    Acad::ErrorStatus getOsnapInfo(AcDbEntity* picked, AcGsMarker, const AcGePoint3d&, const AcGePoint3d&,
                                   const AcGeMatrix3d&, AcGePoint3dArray& points, AcDbIntArray&, AcGeCurve3dPtrArray&,
                                   AcDbIntArray&) override
    {
        ++calls;
        // The cast gives null for anything but a line, and then no points are offered. The start
        // point goes first, and the query test relies on that order.
        if (auto* line = AcDbLine::cast(picked)) {
            points.append(line->startPoint());
            points.append(line->endPoint());
        }
        // Comes after the points are read, because the entity must not be touched once it is
        // closed.
        if (closesEntity)
            picked->close();
        return Acad::eOk;
    }
};

// Defines the class without a constructor callback, so the runtime cannot create an instance by
// itself; the fixture supplies the one in use.
ACRX_NO_CONS_DEFINE_MEMBERS(TestEndsInfo, AcDbCustomOsnapInfo)

class TestGlyph : public AcGiGlyph {
public:
    // Keeps the point for two uses: the test compares it, and subViewportDraw starts its segment
    // there.
    Acad::ErrorStatus setLocation(const AcGePoint3d& point) override
    {
        location = point;
        return Acad::eOk;
    }
    AcGePoint3d location;
    int draws = 0;

protected:
    // Draws one short segment in device coordinates from the stored location, so the recording
    // shows where the glyph was placed.
    void subViewportDraw(AcGiViewportDraw* draw) override
    {
        ++draws;
        const AcGePoint3d points[2] = {location, location + AcGeVector3d(1, 1, 0)};
        draw->geometry().polylineDc(2, points);
    }
};

// Links a mode name to TestEndsInfo: the host takes the class from entityOsnapClass and looks for
// an extension of that class on the entity being queried. Local and global names are the same
// here.
class TestMode : public AcDbCustomOsnapMode {
public:
    // Keeps the pointer and not the text, so the name has to outlive the mode; the tests pass
    // literals.
    explicit TestMode(const wchar_t* name) : m_name(name) {}
    const ACHAR* localModeString() const override { return m_name; }
    const ACHAR* globalModeString() const override { return m_name; }
    const AcRxClass* entityOsnapClass() const override { return TestEndsInfo::desc(); }
    // The method is const but has to return a mutable glyph. Casting const away is valid because
    // no TestMode here is itself declared const. The glyph stays owned by the mode.
    AcGiGlyph* glyph() const override { return const_cast<TestGlyph*>(&m_glyph); }
    const ACHAR* tooltipString() const override { return L"ends"; }
    TestGlyph& testGlyph() { return m_glyph; }

private:
    const wchar_t* m_name;
    TestGlyph m_glyph;
};

}  // namespace

// Registers one info object as an extension of the line class and one mode with the manager. Both
// registrations outlast a single test, so TearDown has to undo them before the two members are
// destroyed.
class CustomOsnapTest : public EdDocumentTest {
protected:
    void SetUp() override
    {
        EdDocumentTest::SetUp();
        // The class has to be initialised and linked into the hierarchy before its descriptor
        // serves as the key for addX.
        TestEndsInfo::rxInit();
        acrxBuildClassHierarchy();
        // addX returns the object formerly registered under this key, or null, and the caller has
        // to dispose of it.
        delete AcDbLine::desc()->addX(TestEndsInfo::desc(), &info);
        ASSERT_EQ(acdbCustomOsnapManager()->addCustomOsnapMode(&mode), Acad::eOk);
    }

    void TearDown() override
    {
        acdbCustomOsnapManager()->removeCustomOsnapMode(&mode);
        // The returned pointer is not deleted, because it is the info member and not a heap
        // object.
        AcDbLine::desc()->delX(TestEndsInfo::desc());
        EdDocumentTest::TearDown();
    }

    // Takes an open entity made with new and appends it to model space, after which the database
    // owns it. The entity is closed on return, so callers go on with the id.
    AcDbObjectId addEntity(AcDbEntity* entity)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        // The table is needed only to reach the record and is closed as soon as that is open.
        table->close();
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        space->close();
        entity->close();
        return id;
    }

    // Queries with the pick points at the origin and an identity transform. Without a draw
    // argument no glyph is drawn.
    std::vector<AcEdCustomOsnapHit> query(const AcDbObjectId& id, AcGiViewportDraw* draw = nullptr)
    {
        std::vector<AcEdCustomOsnapHit> hits;
        EXPECT_EQ(acedQueryCustomOsnap(id, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d::kIdentity, hits, draw), Acad::eOk);
        return hits;
    }

    TestEndsInfo info;
    TestMode mode{L"TESTENDS"};
};

TEST_F(CustomOsnapTest, ManagerAddsRemovesAndSwitchesModes)
{
    AcDbCustomOsnapManager* manager = acdbCustomOsnapManager();
    // Differs from the registered name in case only, and is refused because names are compared
    // without regard to case.
    TestMode same(L"testends");
    TestMode other(L"OTHER");
    EXPECT_EQ(manager->addCustomOsnapMode(&mode), Acad::eDuplicateKey);
    EXPECT_EQ(manager->addCustomOsnapMode(&same), Acad::eDuplicateKey);
    EXPECT_EQ(manager->addCustomOsnapMode(nullptr), Acad::eInvalidInput);
    EXPECT_EQ(manager->addCustomOsnapMode(&other), Acad::eOk);
    EXPECT_TRUE(manager->modeIsActive(L"testEnds"));
    EXPECT_EQ(manager->deactivateOsnapMode(L"TESTENDS"), Acad::eOk);
    EXPECT_FALSE(manager->modeIsActive(L"TESTENDS"));
    // A new mode starts out active, so OTHER is listed while the deactivated one is missing.
    EXPECT_EQ(manager->activeModes(), std::vector<AcDbCustomOsnapMode*>{&other});
    EXPECT_EQ(manager->activateOsnapMode(L"TESTENDS"), Acad::eOk);
    EXPECT_EQ(manager->activateOsnapMode(L"NONE"), Acad::eKeyNotFound);
    EXPECT_EQ(manager->removeCustomOsnapMode(&other), Acad::eOk);
    EXPECT_EQ(manager->removeCustomOsnapMode(&other), Acad::eKeyNotFound);
    EXPECT_FALSE(manager->modeIsActive(L"OTHER"));

    EXPECT_EQ(manager->osnapGlyphSize(), AcDbCustomOsnapManager::kDefaultGlyphSize);
    EXPECT_EQ(manager->setOsnapGlyphSize(0), Acad::eInvalidInput);
    EXPECT_EQ(manager->setOsnapGlyphSize(9), Acad::eOk);
    EXPECT_EQ(manager->osnapGlyphSize(), 9);
    // The manager is shared by the whole process, so the default size is put back for later tests.
    manager->setOsnapGlyphSize(AcDbCustomOsnapManager::kDefaultGlyphSize);
}

TEST_F(CustomOsnapTest, QueryAsksTheExtensionOfTheEntitysClassAndPlacesTheGlyph)
{
    const AcDbObjectId line = addEntity(new AcDbLine(AcGePoint3d(10, 5, 0), AcGePoint3d(20, 5, 0)));
    AcGiRecording recording;
    // Two pixels per unit, with the target at (400, 300): the point (10, 5) lands at 400 + 10 * 2
    // = 420 and 300 + 5 * 2 = 310.
    recording.view().pixelsInUnitSquare = AcGePoint2d(2.0, 2.0);
    const std::vector<AcEdCustomOsnapHit> hits = query(line, &recording.viewportDraw());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].mode, &mode);
    EXPECT_TRUE(hits[0].point.isEqualTo(AcGePoint3d(10, 5, 0)));
    EXPECT_TRUE(hits[1].point.isEqualTo(AcGePoint3d(20, 5, 0)));
    // The target sits at the middle of the 800 x 600 viewport.
    EXPECT_TRUE(mode.testGlyph().location.isEqualTo(AcGePoint3d(420, 310, 0)));
    // There are two hits but one drawing, placed at the first hit.
    EXPECT_EQ(mode.testGlyph().draws, 1);
    ASSERT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolylineDc).size(), 1u);
    // Taken back to world coordinates, the device point (420, 310) is the start of the line again.
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kPolylineDc)[0]->worldPoint(0).isEqualTo(
        AcGePoint3d(10, 5, 0)));

    // An inactive mode is not asked; a class without the extension gives nothing.
    acdbCustomOsnapManager()->deactivateOsnapMode(L"TESTENDS");
    EXPECT_TRUE(query(line).empty());
    acdbCustomOsnapManager()->activateOsnapMode(L"TESTENDS");
    auto* circle = new AcDbCircle();
    circle->setRadius(1.0);
    EXPECT_TRUE(query(addEntity(circle)).empty());
    // Only the first query reached the info; neither the inactive mode nor the circle added a
    // call.
    EXPECT_EQ(info.calls, 1);
    std::vector<AcEdCustomOsnapHit> none;
    EXPECT_EQ(acedQueryCustomOsnap(AcDbObjectId::kNull, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d::kIdentity, none),
              Acad::eInvalidInput);
}

TEST_F(CustomOsnapTest, EntityIsClosedAfterTheQueryWhetherOrNotTheInfoClosedIt)
{
    const AcDbObjectId line = addEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    for (bool closes : {false, true}) {
        info.closesEntity = closes;
        EXPECT_EQ(query(line).size(), 2u);
        AcDbEntity* entity = nullptr;
        // Opening for write fails while the entity is still open elsewhere, so success shows that
        // the query left nothing open in either case.
        ASSERT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForWrite), Acad::eOk) << closes;
        entity->close();
    }
}
