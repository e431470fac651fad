// The VDI element routine, curve chains, regions and shapes; solids measured beside
// OpenCASCADE's own bodies.
#include "VdiSolidMeasures.h"
#include "VdiTestData.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiCurveElements.h"
#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiLogoTests.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeLine2d.h>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>

using namespace vditest;

namespace {

// A square profile chain of four lines starting at the element number, lower left corner (x, y).
std::vector<Rec> square(int first, double x, double y, double size, double gap = 0.0)
{
    // The first argument of line() is the number of the next element, the last record pointing
    // back to the first: with first = 1 the links run 1, 2, 3, 4, 1. One square therefore uses up
    // four element numbers, and further records must start after them.
    return {{1, "970_02-" + std::to_string(first), line(first + 1, x, y, x + size, y)},
            {1, "970_02-" + std::to_string(first + 1), line(first + 2, x + size, y, x + size, y + size)},
            {1, "970_02-" + std::to_string(first + 2), line(first + 3, x + size, y + size, x, y + size)},
            {1, "970_02-" + std::to_string(first + 3), line(first, x, y + size, x, y + gap)}};
}

std::string tran(const std::string& role, int profile, double length, const std::vector<int>& boundaries = {},
                 const std::string& origin = "0;0;0")
{
    // These values fill the fields from 14 on: direction (0, 0, 1), length, first element of the
    // profile. std::to_string writes six decimals, so 50 becomes 50.000000 and a length below
    // 0.000001 could not be expressed.
    return geometry(role, "TRAN", {"0", "0", "1", std::to_string(length), std::to_string(profile)}, boundaries, origin);
}

class Vdi3805ElementsTest : public ::testing::Test {
protected:
    // The switch is static and would carry over from one test to the next, so it is set before and
    // put back after each.
    void SetUp() override { CVdi3805Graphics::setUseVDIColors(true); }
    void TearDown() override
    {
        CVdi3805Graphics::setUseVDIColors(true);
        CMatManager::UnloadAll();
    }
    // Builds one element as a block would, but into a bare entity. On success the caller owns the
    // entity and must delete it, unless it is appended to a database. Without a cache nothing is
    // shared between calls. Without a creation object each call starts with an empty one, so
    // elements already drawn are unknown to it.
    bool build(const Vdi3805TablePtr& record, AcDbEntity*& entity, VdiPrototypeCache* cache = nullptr,
               Vdi3805GraphicsCreationObj* creation = nullptr)
    {
        // The number of the next element in a chain is dropped here; CurveElements calls the
        // routine directly to see it.
        int next = 0;
        Vdi3805GraphicsCreationObj own(EDetailMode::e02_Coarse);
        return createGestaltBaustein(entity, next, nullptr, record, creation != nullptr ? *creation : own, L"Test",
                                     cache);
    }
};

TEST_F(Vdi3805ElementsTest, RecordsDifferingInPlacementShareOneBody)
{
    std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
    for (const Rec& r : square(1, 0, 0, 100))
        records.push_back(r);
    // The three records use the same profile. The second differs from the first only in its
    // origin, the third also in its length, which is part of the cache key.
    records.push_back({1, "970_02-10", tran("G", 1, 50)});
    records.push_back({1, "970_02-11", tran("G", 1, 50, {}, "500;0;0")});
    records.push_back({1, "970_02-12", tran("G", 1, 60, {}, "0;500;0")});
    CMatTable* set = loadSet("Clone", records);
    VdiPrototypeCache cache;
    AcDbEntity* first = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-10"), first, &cache));
    AcDbExtents extents;
    EXPECT_NEAR(volumeOf(first, &extents), occtVolume(BRepPrimAPI_MakeBox(100, 100, 50).Shape()), 1e-6);
    expectExtents(extents, {0, 0, 0}, {100, 100, 50});
    ASSERT_EQ(cache.map.GetCount(), 1);
    // The second record is the cached body placed anew: a prototype put in its place shows it.
    POSITION pos = cache.map.GetStartPosition();
    CString key;
    AcDb3dSolid* prototype = nullptr;
    cache.map.GetNextAssoc(pos, key, prototype);
    EXPECT_EQ(key.Left(19), L"false;G;TRAN;0;0;1;") << "boundary flag, role, code, fields 14 on";
    // A cylinder of radius 5 and height 10 centred on the origin, so unlike the box of 100 by 100
    // by 50 that its volume and extents tell which body was copied.
    auto* marker = new AcDb3dSolid;
    ASSERT_EQ(marker->createFrustum(10, 5, 5, 5), Acad::eOk);
    // The map holds plain pointers and SetAt only overwrites one, so the old body is deleted
    // first. The entity in first is not affected: it is a copy, not the prototype itself.
    delete prototype;
    cache.map.SetAt(key, marker);
    AcDbEntity* second = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-11"), second, &cache));
    // A volume of about 785 instead of 500000 shows that the body came from the cache and was not
    // built from the profile again.
    EXPECT_NEAR(volumeOf(second, &extents), M_PI * 25 * 10, 1e-6);
    // The marker reaches from -5 to 5 in each direction and is moved by the origin of record 11,
    // so x runs from 495 to 505.
    expectExtents(extents, {495, -5, -5}, {505, 5, 5});
    EXPECT_EQ(cache.map.GetCount(), 1);
    AcDbEntity* third = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-12"), third, &cache));
    EXPECT_EQ(cache.map.GetCount(), 2) << "another length is another body";
    // 100 * 100 * 60; the marker under the first key plays no part.
    EXPECT_NEAR(volumeOf(third, &extents), 600000.0, 1e-6);
    expectExtents(extents, {0, 500, 0}, {100, 600, 60});
    delete first;
    delete second;
    delete third;
}

// Counts the calls of lineBuilder, which can keep no state of its own as a plain function; the
// test sets it to 0 before use.
int g_lineBuilds = 0;

// A builder whose result is no solid: a line along X of the record's length (field 14).
bool lineBuilder(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString&, int, const AcGeMatrix3d&)
{
    ++g_lineBuilds;
    // The new entity passes to the caller. The line starts at the origin whatever the record's
    // placement, and the matrix is ignored, so a shifted result below proves that the calling
    // routine does the placing.
    entity = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(record->getDoubleAt(14), 0, 0));
    return true;
}

// A result that is not a solid is built afresh for every record: no prototype, not even a null
// one that would fail the next record of the same key.
TEST_F(Vdi3805ElementsTest, ResultsThatAreNoSolidBypassTheCache)
{
    // The three records differ only in their origin and so share one cache key; with solids the
    // second would be a copy of the first.
    CMatTable* set = loadSet("NoSolid", {{0, "970-3", "Geometrie"},
                                         {1, "970_02-1", geometry("G", "QUAD", {"100", "50", "20"})},
                                         {1, "970_02-2", geometry("G", "QUAD", {"100", "50", "20"}, {}, "0;500;0")},
                                         {1, "970_02-3", geometry("G", "QUAD", {"100", "50", "20"}, {}, "0;900;0")}});
    g_lineBuilds = 0;
    // The exchange acts on a table shared by all builds and answers the builder that was there
    // before, which has to be kept for putting it back.
    const VdiShapeBuilder box = replaceVdiShapeBuilder(L"QUAD", lineBuilder);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(replaceVdiShapeBuilder(L"TRAN", lineBuilder), nullptr) << "TRAN is built from its profile";
    VdiPrototypeCache cache;
    std::vector<AcDbEntity*> built;
    for (const wchar_t* path : {L"970-3.970_02-1", L"970-3.970_02-2"}) {
        AcDbEntity* entity = nullptr;
        // An EXPECT_ check, so that a failure does not skip the restoring of the QUAD builder
        // after the loop.
        EXPECT_TRUE(build(table(set, path), entity, &cache)) << CStringA(path).GetString();
        built.push_back(entity);
    }
    replaceVdiShapeBuilder(L"QUAD", box);
    // Two records, two calls: the second was not served from the cache.
    EXPECT_EQ(g_lineBuilds, 2);
    EXPECT_EQ(cache.map.GetCount(), 0);
    ASSERT_NE(AcDbLine::cast(built[1]), nullptr);
    EXPECT_TRUE(AcDbLine::cast(built[1])->startPoint().isEqualTo(AcGePoint3d(0, 500, 0)));
    EXPECT_TRUE(AcDbLine::cast(built[1])->endPoint().isEqualTo(AcGePoint3d(100, 500, 0)));
    // The builder's own body again: a solid, cached.
    AcDbEntity* solid = nullptr;
    // This record has the same key as the two before. An empty entry left under it would be found
    // now and make this build fail.
    ASSERT_TRUE(build(table(set, L"970-3.970_02-3"), solid, &cache));
    EXPECT_NEAR(volumeOf(solid), 100.0 * 50 * 20, 1e-6);
    EXPECT_EQ(cache.map.GetCount(), 1);
    delete solid;
    for (AcDbEntity* entity : built)
        delete entity;
}

TEST_F(Vdi3805ElementsTest, BoundaryElementsUniteSubtractAndStopAtCycles)
{
    std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
    // Three squares: elements 1 to 4 at (0, 0) with side 100, 5 to 8 beside it at (100, 0), and 9
    // to 12 at (25, 25) with side 50, inside the first one.
    for (int s = 0; s < 3; ++s)
        for (const Rec& r : square(1 + 4 * s, s == 1 ? 100 : (s == 2 ? 25 : 0), s == 2 ? 25 : 0, s == 2 ? 50 : 100))
            records.push_back(r);
    // Element 20 names itself as its boundary. Element 23 takes profile 1 and is bounded by 21, a
    // "G" to be added, by 22, a "D" to be cut out, and by 99, which has no record.
    records.push_back({1, "970_02-20", tran("G", 1, 100, {20})});
    records.push_back({1, "970_02-21", tran("G", 5, 100)});
    records.push_back({1, "970_02-22", tran("D", 9, 100)});
    records.push_back({1, "970_02-23", tran("G", 1, 100, {21, 22, 99})});
    CMatTable* set = loadSet("Bounds", records);
    const LogCapture log;

    AcDbEntity* self = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-20"), self));
    EXPECT_NEAR(volumeOf(self), 1e6, 1e-6) << "the element keeps its solid";
    EXPECT_NE(log.text().find("  ERROR: Circular reference detected: Test, Index 20 (TRAN)\n"), std::string::npos)
        << log.text();
    delete self;

    // The "G" element is also drawn on its own in the block: the union erases that entity.
    AcDbDatabase db;
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db.getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(L"*U");
    AcDbObjectId blockId;
    ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
    blocks->close();
    // One creation object serves both builds below, since its elementEntities is how the second
    // learns what the first has drawn.
    Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
    AcDbEntity* own = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-21"), own, nullptr, &creation));
    AcDbObjectId ownId;
    ASSERT_EQ(block->appendAcDbEntity(ownId, own), Acad::eOk);
    // The entity must be closed before the next build, which has to open it again for writing in
    // order to erase it.
    own->close();
    // Maps the element number to the entity in the block. The test does by hand what is needed for
    // the union to find the drawn element 21.
    creation.elementEntities.SetAt(21, ownId);
    AcDbEntity* body = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-23"), body, nullptr, &creation));
    AcDbExtents extents;
    // Two cubes of side 100 side by side make 2000000; the hole of 50 * 50 * 100 takes 250000
    // away, which leaves 1750000. The missing element 99 changes nothing and only warns.
    EXPECT_NEAR(volumeOf(body, &extents),
                occtVolume(BRepPrimAPI_MakeBox(200, 100, 100).Shape()) - 50 * 50 * 100, 1e-4);
    expectExtents(extents, {0, 0, 0}, {200, 100, 100});
    EXPECT_TRUE(ownId.isErased());
    EXPECT_NE(log.text().find("WARNING TRAN (id =    23): Begrenzungselement (index = 99) nicht vorhanden\n"),
              std::string::npos);
    block->close();
    // The body was never appended to the block, so the test still owns it.
    delete body;
}

// Finding its own key again leaves the key of the element in progress in the guard: a boundary
// list naming the element twice is caught twice, not built again (and again) the second time.
TEST_F(Vdi3805ElementsTest, ACycleCaughtOnceStaysCaught)
{
    std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
    for (const Rec& r : square(1, 0, 0, 100))
        records.push_back(r);
    // The self reference stands twice in the list. Were the key dropped from the guard at the
    // first hit, the second entry would start building element 20 once more.
    records.push_back({1, "970_02-20", tran("G", 1, 100, {20, 20})});
    records.push_back({1, "970_02-21", tran("G", 1, 50, {22})});
    records.push_back({1, "970_02-22", tran("G", 1, 50, {21, 21})});
    CMatTable* set = loadSet("Twice", records);
    const LogCapture log;
    AcDbEntity* twice = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-20"), twice));
    EXPECT_NEAR(volumeOf(twice), 1e6, 1e-6);
    delete twice;
    // Counts the messages by searching on from one character after the last hit until nothing more
    // is found.
    const auto count = [](const std::string& text) {
        int n = 0;
        for (std::size_t at = text.find("Circular reference"); at != std::string::npos;
             at = text.find("Circular reference", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(log.text()), 2) << log.text();
    // 21 -> 22 -> 21 twice: 22 is built once inside 21 and meets 21 in progress both times.
    AcDbEntity* pair = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-21"), pair));
    // Element 22 has the same profile, length and place as 21, so uniting them leaves 100 * 100 *
    // 50 = 500000.
    EXPECT_NEAR(volumeOf(pair), 5e5, 1e-6);
    delete pair;
    // The capture runs over the whole test, so the two messages of element 20 are included: 2 + 2.
    EXPECT_EQ(count(log.text()), 4) << log.text();
}

TEST_F(Vdi3805ElementsTest, ColoursRunFromTheCounterWhenVdiColoursAreOff)
{
    std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
    for (const Rec& r : square(1, 0, 0, 10))
        records.push_back(r);
    // Elements 10 to 16 with lengths 5 to 11. Seven are needed to get past colour 6, where the
    // sequence leaves out a number.
    for (int i = 0; i < 7; ++i)
        records.push_back({1, "970_02-" + std::to_string(10 + i), tran("G", 1, 5 + i)});
    records.push_back({1, "970_02-20", geometry("G", "SPLN", {})});
    CMatTable* set = loadSet("Colours", records);
    const LogCapture log;
    CVdi3805Graphics::setUseVDIColors(false);
    // The counter is shared by all builds, so the sequence starts at 1 only after this reset,
    // whatever ran before.
    resetVdiColorCounter();
    std::vector<int> colours;
    for (int i = 0; i < 7; ++i) {
        AcDbEntity* entity = nullptr;
        ASSERT_TRUE(build(table(set, (L"970-3.970_02-" + std::to_wstring(10 + i)).c_str()), entity));
        colours.push_back(entity->colorIndex());
        delete entity;
    }
    // 7 is skipped: the seventh element, number 16, gets colour 8.
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_NE(log.text().find("  INFO: Id = 16, Baustein = TRAN, ColorIndex = 8\n"), std::string::npos);
    // Curves keep their colour.
    AcDbEntity* curve = nullptr;
    ASSERT_TRUE(build(table(set, L"970-3.970_02-1"), curve));
    // 9 would be the counter's next value; a curve getting it would have been coloured like a
    // solid.
    EXPECT_NE(curve->colorIndex(), 9);
    delete curve;
    AcDbEntity* spline = nullptr;
    EXPECT_FALSE(build(table(set, L"970-3.970_02-20"), spline));
    EXPECT_EQ(spline, nullptr);
    EXPECT_NE(log.text().find("  WARNING: Fehlende Geometrie-Implementierung in Vdi3805Graphics: SPLN\n"),
              std::string::npos);
}

TEST_F(Vdi3805ElementsTest, CurveChains)
{
    // Four chains in one table: 1, 2, 3 and back to 1 is closed; 4 leads to 5, whose next number 0
    // does not exist; 6 leads to 7, which points to itself; 8 is no curve at all. Number 12, used
    // as a start below, has no record.
    CMatTable* set = loadSet("Chains", {{0, "970-5", "Ketten"},
                                        {1, "970_02-1", line(2, 0, 0, 100, 0)},
                                        {1, "970_02-2", line(3, 100, 0, 0, 100)},
                                        {1, "970_02-3", line(1, 0, 100, 0, 0)},
                                        {1, "970_02-4", line(5, 0, 0, 10, 0)},
                                        {1, "970_02-5", line(0, 10, 0, 10, 10)},
                                        {1, "970_02-6", line(7, 0, 0, 10, 0)},
                                        {1, "970_02-7", line(7, 10, 0, 10, 10)},
                                        {1, "970_02-8", geometry("D", "QUAD", {"1"})}});
    // Serves only as the way into its table; where a chain begins is decided by the start number
    // passed beside it.
    const Vdi3805TablePtr any = table(set, L"970-5.970_02-1");
    Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
    // curves is the number collected before the chain ended. Closed chains are expected to write
    // nothing, marked by a null message. The text names TRAN and 9 because the call passes these
    // as the element asking for the curves, not because of the chain's own records.
    const struct {
        int start;
        int curves;
        const char* message;
    } chains[] = {
        {1, 3, nullptr},
        {4, 2, "WARNING TRAN (id =     9): Previous error occurred _OR_ chain broken ( 5 links to 0 which doesn't "
               "exist.)\n"},
        {6, 2, "ERROR TRAN (id =     9): Baustein Kette -> Index 7 (STRE) wurde bereits erstellt! Fehlerhafter "
               "Verweiszyklus.\n"},
        {8, 0, "WARNING TRAN (id =     9): trying to extrude, rotate, etc. something that's not a curve: QUAD\n"},
        {12, 0, "WARNING TRAN (id =     9): Chain broken: 0 links to 12 which doesn't exist.\n"},
    };
    for (const auto& c : chains) {
        const LogCapture log;
        AcArray<AcDbEntity*> curves;
        // The answer is true for broken chains as well, with the curves found up to the break,
        // even none. A caller has to look at the array and not at the result alone.
        EXPECT_TRUE(createCurvesFromMatTable(curves, any, c.start, nullptr, L"TRAN", 9, creation, L"Kette", nullptr));
        EXPECT_EQ(curves.length(), c.curves) << c.start;
        if (c.message == nullptr) {
            EXPECT_EQ(log.text(), "") << c.start;
        } else {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
        }
        // The curves collected belong to the caller, after a broken chain too.
        deleteCurves(curves);
    }
    AcArray<AcDbEntity*> none;
    // A start number of 0 is the case answered with false.
    EXPECT_FALSE(createCurvesFromMatTable(none, any, 0, nullptr, L"TRAN", 9, creation, L"Kette", nullptr));
}

TEST_F(Vdi3805ElementsTest, RegionsBridgeSmallGapsAndTurnArcs)
{
    AcArray<AcDbEntity*> curves;
    curves.append(new AcDbLine({0, 0, 0}, {100, 0, 0}));
    curves.append(new AcDbLine({100, 0, 0}, {100, 100, 0}));
    curves.append(new AcDbLine({100, 100, 0}, {0, 100, 0}));
    // Ends 0.01 above the start of the first line, so the ring is open by that much.
    curves.append(new AcDbLine({0, 100, 0}, {0, 0.01, 0}));
    {
        AcDbVoidPtrArray segments, regions;
        for (AcDbEntity* c : curves)
            segments.append(c);
        EXPECT_NE(AcDbRegion::createFromCurves(segments, regions), Acad::eOk) << "the gap keeps it open";
    }
    // Works on the same four lines that were just refused, so the bridging must come from this
    // function.
    AcDbRegion* region = createRegionFromCurves(curves);
    ASSERT_NE(region, nullptr);
    double area = 0.0;
    region->getArea(area);
    // The tolerance of 1 leaves room for the small change of shape that comes with closing the
    // gap.
    EXPECT_NEAR(area, 10000.0, 1.0);
    delete region;
    // The region does not take over the curves; they remain with the caller, who frees them
    // separately.
    deleteCurves(curves);

    // Two loops give two regions: the first is answered, the other freed (the sanitizer run
    // shows it).
    AcArray<AcDbEntity*> loops;
    // Two separate squares, the second starting 300 further along x, handed over in one array.
    for (double x : {0.0, 300.0}) {
        loops.append(new AcDbLine({x, 0, 0}, {x + 100, 0, 0}));
        loops.append(new AcDbLine({x + 100, 0, 0}, {x + 100, 100, 0}));
        loops.append(new AcDbLine({x + 100, 100, 0}, {x, 100, 0}));
        loops.append(new AcDbLine({x, 100, 0}, {x, 0, 0}));
    }
    AcDbRegion* first = createRegionFromCurves(loops);
    ASSERT_NE(first, nullptr);
    first->getArea(area);
    EXPECT_NEAR(area, 10000.0, 1.0);
    delete first;
    deleteCurves(loops);

    // A half circle whose arc runs the wrong way round for its neighbours.
    AcArray<AcDbEntity*> half;
    half.append(new AcDbLine({-50, 0, 0}, {50, 0, 0}));
    // Runs counter-clockwise from (50, 0, 0) over the top to (-50, 0, 0); together with the line
    // it closes the half disc.
    auto* arc = new AcDbArc({0, 0, 0}, 50, 0.0, M_PI);
    half.append(arc);
    AcDbRegion* semicircle = createRegionFromCurves(half);
    ASSERT_NE(semicircle, nullptr);
    semicircle->getArea(area);
    EXPECT_NEAR(area, M_PI * 2500 / 2, 1.0);
    delete semicircle;
    deleteCurves(half);

    // A circle cannot be rebuilt between new ends: closing the chain fails with the error.
    AcArray<AcDbEntity*> source, output, created;
    source.append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    source.append(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5));
    // The exception leaves source and created as they are at that moment, so what was made before
    // it must be freed through created, apart from the input curves.
    EXPECT_THROW(closeCurveChain(source, output, created, false), VdiCurveChainError);
    deleteCurves(created);
    deleteCurves(source);
    AcArray<AcDbEntity*> arcFirst;
    arcFirst.append(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5));
    // The circle now stands first in the chain, so the error has to come from the handling of the
    // first curve and not only from that of a later one.
    arcFirst.append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    try {
        closeCurveChain(arcFirst, output, created, false);
        ADD_FAILURE() << "an unbuildable first curve raises the error";
    } catch (const VdiCurveChainError& e) {
        EXPECT_STREQ(e.what(), "ERROR: Cannot close curve: full circle not implemented");
    }
    deleteCurves(created);
    deleteCurves(arcFirst);

    // Reversing a half circle.
    AcDbArc halfCircle({0, 0, 0}, 10, 0.0, M_PI);
    AcDbCurve* reversed = nullptr;
    // The input arc stays unchanged and on the stack; only the new curve has to be deleted.
    ASSERT_TRUE(reverseCurve(&halfCircle, reversed));
    AcGePoint3d s, e;
    reversed->getStartPoint(s);
    reversed->getEndPoint(e);
    // The original starts at (10, 0, 0) and ends at (-10, 0, 0), so start and end have changed
    // places.
    EXPECT_TRUE(s.isEqualTo({-10, 0, 0}));
    EXPECT_TRUE(e.isEqualTo({10, 0, 0}));
    delete reversed;

    AcGeLine2d line2d(AcGePoint2d(0, 0), AcGeVector2d(1, 0));
    // The point only chooses the side. It lies 7 below the x axis, yet the line moves by the given
    // 2, to y = -2.
    offsetLine2d(AcGePoint2d(3, -7), 2.0, line2d);
    EXPECT_NEAR(line2d.pointOnLine().y, -2.0, 1e-12);
}

TEST_F(Vdi3805ElementsTest, OvalProfiles)
{
    AcDbExtents extents;
    // The first number is the size along z, the second along y, the last the x position of the
    // plane. The outline begins at the origin and is not centred on it.
    AcDbRegion* flat = createOval(nullptr, 100, 300, 0);
    ASSERT_NE(flat, nullptr);
    flat->getGeomExtents(extents);
    expectExtents(extents, {0, 0, 0}, {0, 300, 100});
    double area = 0.0;
    flat->getArea(area);
    // Height 100 gives two half circles of radius 50 and between them a straight part of 300 - 100
    // = 200, in all about 27854.
    EXPECT_NEAR(area, 200 * 100 + M_PI * 2500, 1e-3);
    delete flat;
    AcDbRegion* upright = createOval(nullptr, 300, 100, 5);
    ASSERT_NE(upright, nullptr);
    upright->getGeomExtents(extents);
    expectExtents(extents, {5, 0, 0}, {5, 100, 300});
    delete upright;
    // With equal sides the straight part has length 0 and a circle of radius 40 remains.
    AcDbRegion* circle = createOval(nullptr, 80, 80, 0);
    ASSERT_NE(circle, nullptr);
    circle->getArea(area);
    EXPECT_NEAR(area, M_PI * 1600, 1e-3);
    delete circle;

    const LogCapture log;
    AcArray<AcGePoint3d> points;
    AcDbRegion* sampled = createOval(&points, 100, 300, 0);
    ASSERT_NE(sampled, nullptr);
    EXPECT_EQ(points.length(), 60);
    EXPECT_EQ(log.text(), "");
    // Sampling starts at the far end in y, at half height. Point 15 of 60 is a quarter of the way
    // round, in the middle of the upper edge.
    EXPECT_TRUE(points[0].isEqualTo({0, 300, 50}));
    EXPECT_TRUE(points[15].isEqualTo({0, 150, 100})) << points[15].y << " " << points[15].z;
    delete sampled;

    // The order differs from createOval: length, then width along y, then height along z.
    AcDbEntity* duct = createSolidOVKA(1000, 300, 100);
    EXPECT_NEAR(volumeOf(duct, &extents), (200 * 100 + M_PI * 2500) * 1000, 1e-2);
    expectExtents(extents, {0, 0, 0}, {1000, 300, 100});
    delete duct;
}

TEST_F(Vdi3805ElementsTest, ReducersAndBends)
{
    {
        const LogCapture log;
        // The same sizes with 100 in place of 10 give a body further down, so the last number, the
        // transition radius, is what is too small here. The answer is null without an attempt at
        // correction.
        EXPECT_EQ(createSolidRURR(100, 50, 30, 10, L"RURR", 4), nullptr);
        EXPECT_EQ(log.text().find("correcting"), std::string::npos);
    }
    {
        // Radii so large that adding 1 no longer changes the transition radius: the corrections
        // end instead of repeating the same radius.
        const LogCapture log;
        // Doubles near 1e16 lie 2 apart, so 1e16 + 1 rounds back to 1e16.
        EXPECT_EQ(createSolidRURR(1, 2e8, 1, 1e16, L"RURR", 4), nullptr);
        const std::string text = log.text();
        int corrections = 0;
        for (std::size_t at = text.find("correcting"); at != std::string::npos; at = text.find("correcting", at + 1))
            ++corrections;
        EXPECT_GE(corrections, 1);
        // An upper bound keeps the test from accepting a loop that goes on correcting for long.
        EXPECT_LE(corrections, 11);
    }
    {
        // A profile line, an arc between the radius points and the axis, revolved.
        AcDb3dSolid* reducer = createSolidRURR(100, 50, 30, 100, L"RURR", 4);
        ASSERT_NE(reducer, nullptr);
        AcDbExtents extents;
        const double volume = volumeOf(reducer, &extents);
        // The volume must lie between those of the cylinders of radius 30 and radius 50, about
        // 282743 and 785398, as the outline runs from one radius to the other.
        EXPECT_GT(volume, M_PI * 30 * 30 * 100);
        EXPECT_LT(volume, M_PI * 50 * 50 * 100);
        expectExtents(extents, {0, -50, -50}, {100, 50, 50}, 1e-2);
        delete reducer;
    }

    // Start and end radius equal to the mid-circle radius: circles of 99.999 are lofted.
    AcDbExtents extents;
    // The arguments are the angle, the radius of the mid circle, then the start and end radius.
    // With all radii at 100 the inner side of the bend would shrink to a point on the axis of
    // rotation.
    AcDb3dSolid* horn = createTOBU(90, 100, 100, 100);
    ASSERT_NE(horn, nullptr);
    const double hornVolume = occtVolume(
        BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 100, 0), gp_Dir(0, 0, 1)), 100, 99.999, M_PI / 2).Shape());
    // Compared as a ratio, since the volume is near 4.9 million and an absolute tolerance would
    // say little.
    EXPECT_NEAR(volumeOf(horn, &extents) / hornVolume, 1.0, 1e-3);
    delete horn;

    AcDb3dSolid* bend = createTOBU(-90, 200, 50, 50);
    ASSERT_NE(bend, nullptr);
    // Section area times the path of its centre: a circle of radius 50 along a quarter of a circle
    // of radius 200, about 2467401.
    EXPECT_NEAR(volumeOf(bend, &extents), M_PI * 2500 * 200 * M_PI / 2, 1.0);
    // The negative angle bends towards -x. The outer side lies at 200 + 50 = 250 from the centre
    // (0, 200, 0), the section itself reaching 50 to either side in z.
    expectExtents(extents, {-250, -50, -50}, {0, 200, 50}, 1e-2);
    delete bend;

    AcDb3dSolid* pipe = createRURB(270, 200, 50, 50, 5);
    ASSERT_NE(pipe, nullptr);
    // The wall of 5 leaves an inner radius of 45, so the expected volume is the outer torus less
    // the inner one, both over three quarters of a turn.
    const double ring = occtVolume(
        BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 200, 0), gp_Dir(0, 0, 1)), 200, 50, 1.5 * M_PI).Shape()) -
                        occtVolume(BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 200, 0), gp_Dir(0, 0, 1)), 200, 45,
                                                         1.5 * M_PI).Shape());
    EXPECT_NEAR(volumeOf(pipe, &extents) / ring, 1.0, 1e-4);
    // After 270 degrees the outer side has passed y = 200 + 250 = 450, and x reaches 250 on both
    // sides.
    expectExtents(extents, {-250, -50, -50}, {250, 450, 50}, 1e-2);
    delete pipe;
}

TEST_F(Vdi3805ElementsTest, CurveElements)
{
    // Element 5 extrudes by 0.000009, which survives the six decimals tran() writes. Element 6
    // carries an origin and a turned pair of axes after its values.
    CMatTable* set = loadSet("Curves", {{0, "970-6", "Kurven"},
                                        {1, "970_02-1", geometry("D", "KREI", {"0", "1e-15", "0", "0"})},
                                        {1, "970_02-2", geometry("D", "KREI", {"3", "1e-13", "5", "0"})},
                                        {1, "970_02-3", geometry("D", "BOGN", {"0", "0", "0", "1", "1", "0", "0", "0"})},
                                        {1, "970_02-4", geometry("D", "BOGN", {"0", "10", "0", "0", "10", "0", "0", "0"})},
                                        {1, "970_02-5", tran("G", 1, 0.000009)},
                                        {1, "970_02-6", geometry("D", "STRE", {"7", "0", "0", "10", "0"}, {},
                                                                 "100;0;0", "0;1;0;-1;0;0")}});
    AcDbEntity* entity = nullptr;
    EXPECT_FALSE(build(table(set, L"970-6.970_02-1"), entity)) << "a radius of 1e-15";
    EXPECT_EQ(entity, nullptr);
    // 1e-13 is accepted where 1e-15 was refused, so the limit for a zero radius lies between them.
    ASSERT_TRUE(build(table(set, L"970-6.970_02-2"), entity));
    ASSERT_NE(AcDbCircle::cast(entity), nullptr);
    EXPECT_DOUBLE_EQ(AcDbCircle::cast(entity)->radius(), 1e-13);
    delete entity;
    // The pointer still holds the deleted circle's address; it is cleared before a build that is
    // expected to fail.
    entity = nullptr;
    EXPECT_FALSE(build(table(set, L"970-6.970_02-3"), entity)) << "radius 0 and the start on the centre";
    ASSERT_TRUE(build(table(set, L"970-6.970_02-4"), entity));
    ASSERT_NE(AcDbArc::cast(entity), nullptr);
    EXPECT_DOUBLE_EQ(AcDbArc::cast(entity)->radius(), 10.0);
    delete entity;
    int next = 0;
    Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
    ASSERT_TRUE(createGestaltBaustein(entity, next, nullptr, table(set, L"970-6.970_02-6"), creation, L"x", nullptr));
    // The first value of the STRE record, handed back for following a chain even though no element
    // 7 exists in this table.
    EXPECT_EQ(next, 7);
    const auto* placed = AcDbLine::cast(entity);
    ASSERT_NE(placed, nullptr);
    // The line ends at (10, 0) in its own axes. Its x axis points along +Y, so the end lands at
    // (100, 0, 0) + (0, 10, 0).
    EXPECT_TRUE(placed->endPoint().isEqualTo({100, 10, 0}));
    delete entity;

    const LogCapture log;
    entity = nullptr;
    // A length of 0.000009 counts as 0: the build fails with a warning instead of making a
    // paper-thin body.
    EXPECT_FALSE(build(table(set, L"970-6.970_02-5"), entity));
    EXPECT_NE(log.text().find("  WARNING TRAN (id =     5): translation object with length 0\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Vdi3805ElementsTest, LogoElementsByDetailLevel)
{
    // Both tables number their elements from 1, so profile 1 of an extrusion has to be looked up
    // in the table of its own record.
    std::vector<Rec> records = {{0, "970-7", "Rahmen"}};
    for (const Rec& r : square(1, 0, 0, 10))
        records.push_back(r);
    records.push_back({1, "970_02-10", tran("G", 1, 5)});
    // The fourth value names the table referred to, here 970-8, the logo table added next.
    records.push_back({1, "970_02-11", geometry("G", "RFER", {"", "", "", "8"})});
    records.push_back({0, "970-8", "Firmen-Logo"});
    for (const Rec& r : square(1, 0, 0, 10))
        records.push_back(r);
    records.push_back({1, "970_02-10", tran("G", 1, 5)});
    CMatTable* set = loadSet("Logo", records);
    const LogCapture log;
    // Answers only whether the element is built. The entity is deleted at once; it stays null when
    // the element is filtered out, and deleting null does nothing.
    const auto builds = [&](const wchar_t* path, EDetailMode::Type mode) {
        Vdi3805GraphicsCreationObj creation(mode);
        AcDbEntity* entity = nullptr;
        const bool built = build(table(set, path), entity, nullptr, &creation);
        delete entity;
        return built;
    };
    // With manufacturer detail alone the filter turns round: ordinary elements are left out and
    // those of a logo table are built. The levels without that detail do the opposite.
    EXPECT_FALSE(builds(L"970-7.970_02-10", EDetailMode::e20_Herstellerdetail)) << "no logo table";
    EXPECT_TRUE(builds(L"970-8.970_02-10", EDetailMode::e20_Herstellerdetail));
    EXPECT_TRUE(builds(L"970-7.970_02-10", EDetailMode::e02_CoarseNoHrstDtl));
    // An RFER element pointing to the logo table is left out without manufacturer detail.
    EXPECT_FALSE(builds(L"970-7.970_02-11", EDetailMode::e03_FineNoHrstDtl));
    EXPECT_EQ(log.text(), "") << "the filter writes nothing";

    // Only the whole word counts, in any mixture of case. A full stop or blank may border it, as
    // in "Mit Logo.", but a letter on either side, as in Logos or XLOGO, makes it another word.
    CMatTable* words = loadSet("LogoWords", {{0, "970-1", "logo"},
                                             {0, "970-2", "Logos"},
                                             {0, "970-3", "LOGOTYPE"},
                                             {0, "970-4", "Mit Logo."},
                                             {0, "970-5", "XLOGO"}});
    const struct {
        const wchar_t* path;
        bool logo;
    } cases[] = {{L"970-1", true}, {L"970-2", false}, {L"970-3", false}, {L"970-4", true}, {L"970-5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isLogoComponent(table(words, c.path)), c.logo) << CStringA(c.path).GetString();
}

}  // namespace
