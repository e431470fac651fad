// Primitive, duct and pipe bodies of VDI geometry records through the element routine: volumes
// and extents against formulas and OpenCASCADE's own bodies, the messages of refused records.
#include "VdiSolidMeasures.h"
#include "VdiTestData.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiElementRoutine.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace vditest;

namespace {

// One geometry record to load: element ends up in the table key and as the id in log messages,
// code picks the shape, and fields go into the record as unconverted text in the order given.
struct Body {
    int element;
    std::string code;
    std::vector<std::string> fields;
};

// Each test calls load once and then build for each element. Bodies are held by smart pointers
// local to the test, so they are gone before TearDown unloads the tables.
class Vdi3805BodiesTest : public ::testing::Test {
protected:
    void SetUp() override { CVdi3805Graphics::setUseVDIColors(true); }
    void TearDown() override { CMatManager::UnloadAll(); }

    // Loads the bodies as elements of table 970-3.
    void load(const std::string& name, const std::vector<Body>& bodies)
    {
        // The level 0 record is the parent and the bodies follow at level 1, which gives the
        // dotted path that build looks up: element 3 becomes 970-3.970_02-3.
        std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
        for (const Body& b : bodies)
            records.push_back({1, "970_02-" + std::to_string(b.element), geometry("D", b.code, b.fields)});
        m_set = loadSet(name, records);
        // The gtest ASSERT macros only compile in functions returning void, so the set is handed
        // over through m_set and not as a return value.
        ASSERT_NE(m_set, nullptr);
    }
    // The element's body (null when the routine built none); the test owns it.
    std::unique_ptr<AcDbEntity> build(int element)
    {
        // Must match the codes written by load, or the lookup misses the element.
        const std::wstring key = L"970-3.970_02-" + std::to_wstring(element);
        AcDbEntity* entity = nullptr;
        int next = 0;
        Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
        // A false result is how a refused record shows up here, so tests compare build with
        // nullptr and then read the reason from the log.
        if (!createGestaltBaustein(entity, next, nullptr, table(m_set, key.c_str()), creation, L"Test", nullptr))
            return nullptr;
        return std::unique_ptr<AcDbEntity>(entity);
    }

    // Set by load and read by build, so load has to run first. The fixture does not delete it.
    CMatTable* m_set = nullptr;
};

TEST_F(Vdi3805BodiesTest, PrimitivesStartAtTheOriginAlongX)
{
    // The first field is the length along X for the shapes that have one. Its sign chooses the
    // side of the origin, and the volume stays positive.
    load("Primitives", {
                           {1, "QUAD", {"-100", "50", "20"}},
                           {2, "KEGL", {"300", "0", "50"}},
                           {3, "KEGL", {"-300", "20", "50"}},
                           {4, "VKNT", {"70", "10", "4"}},
                           {5, "ZYLI", {"-80", "15"}},
                           {6, "DREI", {"40", "30", "20"}},
                           {7, "EBEN", {}},
                       });
    AcDbExtents e;
    auto quad = build(1);
    EXPECT_NEAR(volumeOf(quad.get(), &e), occtVolume(BRepPrimAPI_MakeBox(100, 50, 20).Shape()), 1e-6);
    // Only X follows the negative length: the box runs from -100 to 0, while Y and Z still start
    // at 0.
    expectExtents(e, {-100, 0, 0}, {0, 50, 20});

    auto cone = build(2);
    EXPECT_NEAR(volumeOf(cone.get(), &e), M_PI * 2500 * 300 / 3, 1e-3);
    // This reference cone has its wide end at the start, the reverse of the record. Volumes cannot
    // tell the two apart, hence the separate check of the apex below.
    EXPECT_NEAR(volumeOf(cone.get()), occtVolume(BRepPrimAPI_MakeCone(50, 0, 300).Shape()), 1e-3);
    expectExtents(e, {0, -50, -50}, {300, 50, 50});
    // The apex is at the origin: the first tenth of the length holds a thousandth of the volume.
    {
        auto* slab = new AcDb3dSolid;
        // createBox centres the box on the origin, so a 30 long slab has to move by 15 to cover X
        // from 0 to 30.
        ASSERT_EQ(slab->createBox(30, 200, 200), Acad::eOk);
        slab->transformBy(AcGeMatrix3d::translation({15, 0, 0}));
        // booleanOper writes its result into the solid it is called on, so the cut is made on a
        // copy and the cone stays whole.
        auto* tip = static_cast<AcDb3dSolid*>(cone->clone());
        ASSERT_EQ(tip->booleanOper(AcDb::kBoolIntersect, slab), Acad::eOk);
        // Volume grows with the cube of the length: 0.1 cubed is 0.001. With the wide end at the
        // origin the share would be 1 - 0.9 cubed, or 0.271.
        EXPECT_NEAR(volumeOf(tip) / (M_PI * 2500 * 300 / 3), 0.001, 1e-6);
        delete tip;
        delete slab;
    }

    auto backwards = build(3);
    // Frustum formula with radii 20 and 50: r1 squared + r1 * r2 + r2 squared = 400 + 1000 + 2500
    // = 3900, times pi * 300 / 3.
    EXPECT_NEAR(volumeOf(backwards.get(), &e), M_PI * 300 / 3 * (400 + 20 * 50 + 2500), 1e-3);
    expectExtents(e, {-300, -50, -50}, {0, 50, 50});

    auto square = build(4);
    // The radius 10 reaches the flat sides, not the corners: the square has side 20 and area 400.
    // With corners at distance 10 the area would be only 200.
    EXPECT_NEAR(volumeOf(square.get(), &e), 20 * 20 * 70, 1e-6);
    expectExtents(e, {0, -10, -10}, {70, 10, 10});

    auto cylinder = build(5);
    EXPECT_NEAR(volumeOf(cylinder.get(), &e), occtVolume(BRepPrimAPI_MakeCylinder(15, 80).Shape()), 1e-3);
    expectExtents(e, {-80, -15, -15}, {0, 15, 15});

    auto prism = build(6);
    // The cross-section is a triangle 30 wide in Y and 20 high in Z, area 300, drawn out over 40
    // to give 12000.
    EXPECT_NEAR(volumeOf(prism.get(), &e), 30 * 20 / 2.0 * 40, 1e-6);
    expectExtents(e, {0, 0, 0}, {40, 30, 20});

    auto half = build(7);
    // Called only for the extents; the volume is dropped. The record has no fields, so the size
    // comes from the routine: X starts at 0 and Y is centred. The tolerance is wider because the
    // coordinates are near 1e8.
    volumeOf(half.get(), &e);
    EXPECT_NEAR(e.minPoint().x, 0, 1e-3);
    EXPECT_NEAR(e.maxPoint().x, 99999999.0, 1e-1);
    EXPECT_NEAR(e.minPoint().y, -99999999.0 / 2, 1e-1);
}

TEST_F(Vdi3805BodiesTest, ToriAndTheirCorrections)
{
    load("Tori", {
                     {1, "TOBU", {"360", "200", "40", "60"}},
                     {2, "TOBO", {"400", "200", "40"}},
                     {3, "KUGL", {"25"}},
                     {4, "KEGL", {"0", "10", "10"}},
                     {5, "VKNT", {"10", "5", "2"}},
                 });
    // Created before the first build so that the messages of all the builds below can be searched.
    const LogCapture log;
    AcDbExtents e;
    auto segment = build(1);
    // A full turn is expected to be built as 359.9964 degrees. The volume tolerance is tight
    // enough to tell this from a body made with the uncorrected 360.
    std::unique_ptr<AcDb3dSolid> expected(createTOBU(360 * 0.99999, 200, 40, 60));
    ASSERT_NE(expected, nullptr);
    EXPECT_NEAR(volumeOf(segment.get()), volumeOf(expected.get()), 1e-6);

    auto torus = build(2);
    // The ring's centre lies at Y = 200, equal to its main radius, so the tube passes through the
    // origin. That gives Y from -40 to 440 and X from -240 to 240.
    EXPECT_NEAR(volumeOf(torus.get(), &e),
                occtVolume(BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 200, 0), gp_Dir(0, 0, 1)), 200, 40).Shape()), 1e-2);
    expectExtents(e, {-240, -40, -40}, {240, 440, 40}, 1e-2);
    // Although logged as ERROR, the angle is corrected and the body is still built, unlike the
    // refused elements 4 and 5.
    EXPECT_NE(log.text().find("  ERROR TOBO (id =     2): correcting opening angle from 400 to 360\n"),
              std::string::npos)
        << log.text();

    auto sphere = build(3);
    EXPECT_NEAR(volumeOf(sphere.get(), &e), 4.0 / 3 * M_PI * 25 * 25 * 25, 1e-2);
    expectExtents(e, {-25, -25, -25}, {25, 25, 25}, 1e-3);

    EXPECT_EQ(build(4), nullptr);
    EXPECT_EQ(build(5), nullptr);
    EXPECT_NE(log.text().find("  WARNING KEGL (id =     4): length = 0 => skipping\n"), std::string::npos);
    EXPECT_NE(log.text().find("  INFO VKNT (id =     5): number of edges < 3 => skipping\n"), std::string::npos);
}

TEST_F(Vdi3805BodiesTest, RectangularDuctsAndPipes)
{
    // REKA fields are wall, length, width and height; RURO fields are wall, length and radius. The
    // walls are chosen to give hollow, full and refused bodies.
    load("Ducts", {
                      {1, "REKA", {"30", "400", "100", "50"}},
                      {2, "REKA", {"5", "400", "-100", "50"}},
                      {3, "RURO", {"5", "300", "50"}},
                      {4, "RURO", {"50", "300", "50"}},
                      {5, "RURO", {"5", "-300", "50"}},
                      {6, "REKA", {"0", "400", "100", "50"}},
                      {7, "RURB", {"5", "90", "200", "200", "50"}},
                      {8, "RURR", {"5", "100", "0", "30", "100"}},
                  });
    const LogCapture log;
    AcDbExtents e;
    auto full = build(1);
    // Two walls of 30 need 60 but the height is 50, so no gap remains and the duct becomes a full
    // block instead of being refused.
    EXPECT_NEAR(volumeOf(full.get(), &e), 400 * 100 * 50, 1e-6);
    expectExtents(e, {0, 0, 0}, {400, 100, 50});

    auto hollow = build(2);
    // The wall of 5 is taken off on both sides: 100 x 50 outside and 90 x 40 inside leave an area
    // of 1400, times 400 is 560000.
    const double hollowVolume = 400 * (100 * 50 - 90 * 40);
    EXPECT_NEAR(volumeOf(hollow.get(), &e), hollowVolume, 1e-4);
    // The inner box is as long as the outer one, so both ends are open. The reference lies on the
    // positive Y side, which does not matter for a volume.
    EXPECT_NEAR(volumeOf(hollow.get()),
                occtVolume(BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(400, 100, 50).Shape(),
                                           BRepPrimAPI_MakeBox(gp_Pnt(0, 5, 5), 400, 90, 40).Shape())
                               .Shape()),
                1e-4);
    expectExtents(e, {0, -100, 0}, {400, 0, 50});

    auto pipe = build(3);
    // Outer radius 50 less the wall 5 gives an inner radius of 45, so the ring factor is 2500 -
    // 2025 = 475.
    EXPECT_NEAR(volumeOf(pipe.get(), &e), M_PI * 300 * (2500 - 45 * 45), 1e-2);
    expectExtents(e, {0, -50, -50}, {300, 50, 50});
    // The wall equals the radius, which leaves no bore: a full cylinder.
    auto solidPipe = build(4);
    EXPECT_NEAR(volumeOf(solidPipe.get()), M_PI * 300 * 2500, 1e-2);
    auto backwards = build(5);
    volumeOf(backwards.get(), &e);
    expectExtents(e, {-300, -50, -50}, {0, 50, 50});

    EXPECT_EQ(build(6), nullptr);
    EXPECT_NE(log.text().find("  WARNING REKA (id =     6): wandStaerke <= 0 => skipping\n"), std::string::npos);

    // Start radius equal to the mid-circle radius: built with R - 0.0001 after a warning.
    auto bend = build(7);
    // The record has the wall first, while createRURB takes it last.
    std::unique_ptr<AcDb3dSolid> expected(createRURB(90, 200, 200 - 0.0001, 50, 5));
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_NEAR(volumeOf(bend.get()), volumeOf(expected.get()), 1e-6);
    EXPECT_NE(log.text().find("  WARNING RURB (id =     7): midCircleRadius (200.000000) <= startRadius (200.000000)\n"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(build(8), nullptr);
    EXPECT_NE(log.text().find("  WARNING RURR (id =     8): radius1 = 0 => skipping\n"), std::string::npos);
}

TEST_F(Vdi3805BodiesTest, OvalAndTrapezoidalDucts)
{
    // OVKU lists wall, length, both widths, then both heights. TRKA lists wall, length, bottom
    // width, top width, height and the sideways offset of the top.
    load("Ovals", {
                      {1, "OVKB", {"5", "90", "300", "200", "100", "250"}},
                      {2, "OVKU", {"5", "300", "-200", "-150", "100", "80", "0", "0"}},
                      {3, "OVKU", {"5", "300", "200", "150", "100", "80", "0", "0"}},
                      {4, "OVKU", {"5", "300", "-200", "150", "100", "80", "0", "0"}},
                      {5, "OVRU", {"5", "300", "200", "100", "-100", "0", "0"}},
                      {6, "OVKU", {"5", "300", "200", "200", "100", "200", "0", "0"}},
                      {7, "TRKA", {"10", "100", "100", "20", "50", "40"}},
                      {8, "TRKA", {"10", "100", "30", "0", "50", "0"}},
                      {9, "TRKA", {"10", "100", "20", "20", "50", "0"}},
                  });
    const LogCapture log;
    AcDbExtents e;
    // OVKB: the width is cut to 0.99 of the radius before the bodies are made.
    auto bend = build(1);
    ASSERT_NE(bend, nullptr);
    // Width 300 exceeds the limit for radius 250, so it becomes 0.99 * 250 = 247.5. The inner body
    // then loses two walls in width and height (237.5 and 90) and one wall in radius (245).
    std::unique_ptr<AcDb3dSolid> outer(createOvalBendSolid(90, 247.5, 100, 250));
    std::unique_ptr<AcDb3dSolid> inner(createOvalBendSolid(90, 237.5, 90, 245));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // The inner body has to be centred in the outer one before the subtraction, so it moves by one
    // wall in Y and Z.
    inner->transformBy(AcGeMatrix3d::translation({0, 5, 5}));
    ASSERT_EQ(outer->booleanOper(AcDb::kBoolSubtract, inner.get()), Acad::eOk);
    EXPECT_NEAR(volumeOf(bend.get()), volumeOf(outer.get()), 1e-3);

    // Both widths negative: the positive body mirrored in Y; one negative: refused.
    auto mirrored = build(2);
    auto plain = build(3);
    ASSERT_NE(mirrored, nullptr);
    ASSERT_NE(plain, nullptr);
    AcDbExtents p;
    EXPECT_NEAR(volumeOf(mirrored.get(), &e), volumeOf(plain.get(), &p), 1e-3);
    // Mirroring swaps the ends of the Y range, so each minimum is compared with the negated
    // maximum of the other body.
    EXPECT_NEAR(e.minPoint().y, -p.maxPoint().y, 1e-3);
    EXPECT_NEAR(e.maxPoint().y, -p.minPoint().y, 1e-3);
    EXPECT_EQ(build(4), nullptr);
    EXPECT_NE(log.text().find("  ERROR in createSolidOVKU: widths have different signs\n"), std::string::npos);

    // OVRU with outlet radius -100: the outlet is 200 wide and high.
    auto round = build(5);
    auto same = build(6);
    ASSERT_NE(round, nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_NEAR(volumeOf(round.get()), volumeOf(same.get()), 1e-3);

    // TRKA: quadrilateral inner section; then top width 0 (a triangle inside a triangle); then an
    // inner top that closes to a point.
    auto trapeze = build(7);
    ASSERT_NE(trapeze, nullptr);
    volumeOf(trapeze.get(), &e);
    expectExtents(e, {0, 0, 0}, {100, 100, 50});
    // Trapezoid area is (100 + 20) / 2 * 50 = 3000. The hollow volume is only bounded: below the
    // full body, which proves a gap, and above zero.
    const double outerArea = (100 + 20) / 2.0 * 50;
    EXPECT_LT(volumeOf(trapeze.get()), outerArea * 100);
    EXPECT_GT(volumeOf(trapeze.get()), 0);
    // The triangle with sides 30, 50 and about 58.3 has an inscribed circle of radius about 10.8,
    // so a wall of 10 leaves just a small gap.
    auto triangle = build(8);
    ASSERT_NE(triangle, nullptr) << log.text();
    volumeOf(triangle.get(), &e);
    expectExtents(e, {0, 0, 0}, {100, 30, 50});
    EXPECT_LT(volumeOf(triangle.get()), 30 * 50 / 2.0 * 100);
    EXPECT_GT(volumeOf(triangle.get()), 0);
    // Width 20 less two walls of 10 leaves 0. This shape is refused here, whereas REKA with too
    // thick a wall becomes a full block.
    EXPECT_EQ(build(9), nullptr);
    EXPECT_NE(log.text().find("  ERROR TRKA (id =     9): Too squished, no tunnel gap left\n"), std::string::npos)
        << log.text();
}

TEST_F(Vdi3805BodiesTest, TrapezoidalTransitions)
{
    load("Trku", {
                     {1, "TRKU", {"5", "300", "100", "100", "100", "50", "50", "0", "0", "0"}},
                     {2, "TRKU", {"5", "300", "0", "100", "100", "50", "50", "0", "0", "0"}},
                     {3, "TRKU", {"30", "300", "100", "100", "100", "50", "50", "0", "0", "0"}},
                 });
    const LogCapture log;
    AcDbExtents e;
    auto hollow = build(1);
    ASSERT_NE(hollow, nullptr) << log.text();
    // This build also writes the INFO line for element 3 that is checked at the end of the test.
    // The temporary body lives until the whole statement is done.
    const double full = volumeOf(build(3).get());
    EXPECT_NEAR(full, 300 * 100 * 50, 1.0) << "a wall above half the height: a full body";
    EXPECT_NEAR(volumeOf(hollow.get(), &e), 300 * (100 * 50 - 90 * 40), 1.0);
    expectExtents(e, {0, 0, 0}, {300, 100, 50}, 1e-2);
    EXPECT_EQ(build(2), nullptr);
    EXPECT_NE(log.text().find("  INFO TRKU (id =     2): widthBottomInlet1 == 0; skipping\n"), std::string::npos);
    // The comparison is 50 < 60; the number in the last brackets is the single wall thickness, 30.
    EXPECT_NE(log.text().find("  INFO TRKU (id =     3): heightInlet1 (50.000000) < 2 * wallThickness (30.000000)\n"),
              std::string::npos)
        << log.text();
}

// Every body of the oval bend and the inner body of the trapezoidal transition is checked: one
// the shape functions cannot make fails the element with an ERROR line.
TEST_F(Vdi3805BodiesTest, MissingBodiesOfBendsAndTransitionsFailTheElement)
{
    load("Missing", {
                        // Inner height 1e-9: no inner oval.
                        {1, "OVKB", {"5", "90", "300", "200", "10.000000001", "250"}},
                        // A bend of 1e-9 degrees: no outer body.
                        {2, "OVKB", {"5", "0.000000001", "300", "200", "100", "250"}},
                        // Heights of exactly twice the wall: the inner body shrinks to nothing.
                        {3, "TRKU", {"25", "300", "100", "100", "100", "50", "50", "0", "0", "0"}},
                        // A wall above half the height: a full body, no inner one.
                        {4, "TRKU", {"26", "300", "100", "100", "100", "50", "50", "0", "0", "0"}},
                    });
    const LogCapture log;
    EXPECT_EQ(build(1), nullptr);
    // Width 237.5 and radius 245 show that the inner oval failed, after the outer one was made.
    // Its height of 1e-9 prints as zero with six decimals.
    EXPECT_NE(log.text().find("  ERROR OVKB (id =     1): createOvalBendSolid(angle=90.000000, width=237.500000, "
                              "height=0.000000, outerRadius=245.000000) failed\n"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(build(2), nullptr);
    // Here width 247.5 and height 100 are the outer sizes, so the routine stopped at the first
    // body.
    EXPECT_NE(log.text().find("  ERROR OVKB (id =     2): createOvalBendSolid(angle=0.000000, width=247.500000, "
                              "height=100.000000, outerRadius=250.000000) failed\n"),
              std::string::npos)
        << log.text();
    // 50 < 2 * 25 is false, so the record does not count as full and the inner body is tried with
    // height 0. The message shows the sizes from the record, not the reduced ones.
    EXPECT_EQ(build(3), nullptr);
    EXPECT_NE(log.text().find("  ERROR TRKU (id =     3): createSolidTRKU(lengthX=300.000000, "
                              "widthBottomInlet1=100.000000, widthTopInlet1=100.000000, heightInlet1=50.000000, "
                              "trapezeOffset=0.000000, widthBottomInlet2=100.000000, heightInlet2=50.000000, "
                              "sideOffsetY=0.000000, heightOffsetZ=0.000000) failed\n"),
              std::string::npos)
        << log.text();
    // With a wall of 26, 50 < 52 holds and no inner body is tried. The outer sizes match element
    // 3, so that failure must come from its inner body.
    EXPECT_NEAR(volumeOf(build(4).get()), 300 * 100 * 50, 1.0) << "the same outer body builds";
}

}  // namespace
