// The pipe layout of the heating-circuit area: which way lays the pipe, what Lorvane is handed
// (outline with bridged holes, supply and return, wall offset, printout) and how its route is
// cut, the feed line with its lead, the module layout, the first layout's choices, fixed layouts
// and the failures that keep the old points.
#include "ZandorTestFixture.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcDbLine.h>
#include <acad/acutPrint.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <lorvane/CAusleger.h>

#include <array>
#include <cmath>
#include <vector>

using namespace zandortest;

namespace {

// A new area over the rectangle with the pattern and spacing, connections of pair 1 at their
// default places.
std::unique_ptr<qenDbPipeArea> laidArea(enVerlegeMuster pattern, double spacing = 200.0,
                                        const AcGePoint3dArray& contour = rectangle(0, 0, 4000, 3000))
{
    // Contour and spacing go in before the defaults, which depend on them: on the standard
    // rectangle with spacing 200, connection 0 lands 100 along the first edge. No layout is run
    // here, so each test calls recalc itself.
    auto area = std::make_unique<qenDbPipeArea>();
    area->setKontur(contour);
    area->setVerlegeMuster(pattern);
    area->setVerlegeAbstand(spacing);
    area->setDefaultAnschlussPosOnKontur(0);
    area->setDefaultAnschlussPosOnKontur(1);
    return area;
}

// Passes on the success flag of the layout. The failure tests rely on false here together with
// unchanged points.
bool recalc(qenDbPipeArea& area) { return area.recalcVerlegung(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, true); }

// Heights 3, 6 and 9 set these points apart from the flat contours at z = 0, so a test can tell
// whether a layout replaced the list or left it alone.
AcGePoint3dArray marker() { return points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}); }

}  // namespace

// Each test starts with the variable defaults and an empty Lorvane call record, so call counts
// refer to that test alone. The block and variable helpers work on the drawing opened by the base
// fixture.
class PipeLayoutTest : public ZandorTest {
protected:
    void SetUp() override
    {
        ZandorTest::SetUp();
        // An ASSERT in the base SetUp leaves just that function, so the failure has to be checked
        // here before the drawing is used.
        if (HasFatalFailure())
            return;
        // The drawing gets the module's variable defaults.
        ASSERT_TRUE(GetQeNtarVarsPtr()->initDwg());
        // The call record is static and would otherwise carry the counts of the previous test into
        // this one.
        CAusleger::resetCalls();
    }

    void TearDown() override
    {
        // The variables sit in a singleton that outlives the test, so a changed switch such as
        // FLHK_OLD_LAYOUT would leak into the next one.
        CQeNtarVarsMgr::GetInstance()->resetVars();
        ZandorTest::TearDown();
    }

    // A block definition of the polylines (each a list of (x, y, bulge)) and one line.
    AcDbObjectId addBlock(const wchar_t* name, const std::vector<std::vector<std::array<double, 3>>>& lines)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId blockId;
        EXPECT_EQ(table->add(blockId, block), Acad::eOk);
        // The line is there even when no polylines are given, so the block is not empty but holds
        // an entity the module layout can't use as a route.
        std::vector<AcDbEntity*> entities{new AcDbLine({0, 0, 0}, {1, 1, 0})};
        for (const auto& vertices : lines) {
            auto* line = new AcDbPolyline();
            // The index numVerts() appends at the end. The bulge belongs to the segment that
            // starts at this vertex.
            for (const auto& [x, y, bulge] : vertices)
                line->addVertexAt(line->numVerts(), AcGePoint2d(x, y), bulge);
            entities.push_back(line);
        }
        // Once appended, the entities belong to the database; they are closed, not deleted, so
        // that the layout can open them later.
        for (AcDbEntity* e : entities) {
            AcDbObjectId id;
            EXPECT_EQ(block->appendAcDbEntity(id, e), Acad::eOk);
            e->close();
        }
        block->close();
        table->close();
        return blockId;
    }

    // The literal picks the overload: 1 stores an int, 150.0 a double. A failed ASSERT leaves this
    // helper but not the calling test.
    void setVar(const wchar_t* name, int value) { ASSERT_TRUE(GetQeNtarVarsPtr()->set(name, value, eVarSaveDwg)); }
    void setVar(const wchar_t* name, double value) { ASSERT_TRUE(GetQeNtarVarsPtr()->set(name, value, eVarSaveDwg)); }
};

TEST_F(PipeLayoutTest, ThePatternAndTheOldLayoutSwitchChooseLorvaneOrTheRaster)
{
    struct Case {
        enVerlegeMuster pattern;
        int oldLayout;
        int lorvaneCalls;
    };
    // The old-layout switch diverts the spiral to the raster but not the meander, which goes to
    // Lorvane even with the switch at 1. The double meander goes to the raster with the switch at
    // 0.
    for (const Case c : {Case{eDoppeltMaeanderfoermig, 0, 0}, Case{eSchneckenfoermig, 0, 1},
                         Case{eSchneckenfoermig, 1, 0}, Case{eMaeanderfoermig, 1, 1}}) {
        setVar(L"FLHK_OLD_LAYOUT", c.oldLayout);
        CAusleger::resetCalls();
        auto area = laidArea(c.pattern);
        EXPECT_TRUE(recalc(*area)) << c.pattern;
        EXPECT_EQ(CAusleger::callCount(), c.lorvaneCalls) << c.pattern << " " << c.oldLayout;
        EXPECT_GT(area->getRohrPunkte(0).length(), 4) << c.pattern;
    }
    // No pipe: both lists empty.
    auto none = laidArea(eOhneRohr);
    // Filled beforehand, so that an empty list afterwards proves the layout cleared it.
    none->setRohrPunkte(0, marker());
    EXPECT_TRUE(recalc(*none));
    EXPECT_TRUE(none->getRohrPunkte(0).isEmpty());
    EXPECT_TRUE(none->getRohrPunkte(1).isEmpty());
    // The one call is left over from the last case of the loop; laying no pipe added none.
    EXPECT_EQ(CAusleger::callCount(), 1);
}

TEST_F(PipeLayoutTest, LorvaneWithoutARouteLeavesTheLayoutToTheRaster)
{
    // Too narrow for the spiral's wall offset: Lorvane gives nothing, the raster lays the spiral.
    const AcGePoint3dArray strip = rectangle(0, 0, 3000, 90);
    // Half the spacing of 100 is 50 from each wall, 100 in all, which does not fit into the
    // strip's height of 90.
    setVar(L"FLHK_OLD_LAYOUT", 0);
    auto viaLorvane = laidArea(eSchneckenfoermig, 100.0, strip);
    const bool laid = recalc(*viaLorvane);
    EXPECT_EQ(CAusleger::callCount(), 1);
    setVar(L"FLHK_OLD_LAYOUT", 1);
    auto viaRaster = laidArea(eSchneckenfoermig, 100.0, strip);
    // The result is compared with the first one instead of being expected true: what counts is
    // that the fallback and the direct raster run agree.
    EXPECT_EQ(recalc(*viaRaster), laid);
    EXPECT_EQ(CAusleger::callCount(), 1);
    EXPECT_EQ(viaLorvane->getRohrPunkte(0), viaRaster->getRohrPunkte(0));
}

TEST_F(PipeLayoutTest, TheWallOffsetIsHalfTheSpacingAtMostTheVariable)
{
    // Half of 800 is 400, which the default limit cuts to 300. Half of 400 is 200 and stays below
    // the limit.
    for (const auto& [spacing, offset] : {std::pair{800.0, 300.0}, std::pair{400.0, 200.0}}) {
        auto area = laidArea(eMaeanderfoermig, spacing, rectangle(0, 0, 8000, 6000));
        ASSERT_TRUE(recalc(*area));
        EXPECT_DOUBLE_EQ(CAusleger::lastCall().wallOffset, offset) << spacing;
        EXPECT_DOUBLE_EQ(CAusleger::lastCall().abstand, spacing);
        EXPECT_EQ(CAusleger::lastCall().art, 1);
        EXPECT_EQ(CAusleger::lastCall().system, 2);
        EXPECT_TRUE(CAusleger::lastCall().holes.empty());
    }
    // With the limit lowered, the smaller of 400 and 150 is taken, which shows that the variable
    // is read at layout time.
    setVar(L"MAX_FLHK_PIPE2WALL_OFFSET", 150.0);
    auto area = laidArea(eMaeanderfoermig, 800.0, rectangle(0, 0, 8000, 6000));
    ASSERT_TRUE(recalc(*area));
    EXPECT_DOUBLE_EQ(CAusleger::lastCall().wallOffset, 150.0);
}

TEST_F(PipeLayoutTest, HolesOfAQuarterSquareMetreOrMoreAreBridgedWithASlit)
{
    struct Case {
        double holeHeight;  // 600 wide: 0.2 and 0.3 m²
        std::size_t outlinePoints;
    };
    // The eleven points are the four corners, the four hole vertices, the two slit ends on the
    // edge and the slit's inner end. The smaller hole leaves the plain rectangle of four.
    for (const Case c : {Case{1000.0 / 3.0, 4u}, Case{500.0, 11u}}) {
        auto area = laidArea(eMaeanderfoermig);
        ASSERT_TRUE(area->addLoch(rectangle(1000, 1000, 1600, 1000 + c.holeHeight)));
        ASSERT_TRUE(recalc(*area));
        const auto& outline = CAusleger::lastCall().contour;
        // Has to be an ASSERT, because the checks below index the outline up to point 8.
        ASSERT_EQ(outline.size(), c.outlinePoints) << c.holeHeight;
        if (c.outlinePoints == 4u)
            continue;
        // Q on edge 0 below the nearest hole vertex, the hole, then back 10 mm along the edge.
        EXPECT_DOUBLE_EQ(outline[1].x, 1000.0);
        EXPECT_DOUBLE_EQ(outline[1].y, 0.0);
        EXPECT_DOUBLE_EQ(outline[2].x, 1000.0);
        EXPECT_DOUBLE_EQ(outline[2].y, 1000.0);
        // Point 1 is where the slit leaves the edge and point 7 where it comes back, at x = 1010.
        // The gap keeps the way in and the way out from coinciding.
        EXPECT_DOUBLE_EQ(outline[7].x - outline[1].x, 10.0);
        EXPECT_DOUBLE_EQ(outline[7].y, 0.0);
        // The last hole vertex moved by the slit, then the slit's inner end 3 mm short of the
        // first hole vertex (moved by the slit).
        EXPECT_DOUBLE_EQ(outline[5].x, 1610.0);
        // The hole is walked so that (1600, 1000) comes last; shifted by the slit width of 10 it
        // gives x = 1610.
        EXPECT_DOUBLE_EQ(outline[5].y, 1000.0);
        // Measured as a distance from (1010, 1000), so the check does not depend on the direction
        // in which the slit end was pulled back.
        EXPECT_NEAR(std::hypot(outline[6].x - 1010.0, outline[6].y - 1000.0), 3.0, 1e-9);
        EXPECT_DOUBLE_EQ(outline[8].x, 4000.0);
    }
}

TEST_F(PipeLayoutTest, AnticlockwiseHandsTheReturnAsSupplyAndReversesTheRoute)
{
    auto area = laidArea(eMaeanderfoermig);
    ASSERT_TRUE(recalc(*area));
    // Copied before the direction changes, so the second run can be compared with the entry points
    // of the first.
    const AcGePoint3d p0 = area->getEinAusTrittsPunkt(0), p1 = area->getEinAusTrittsPunkt(1);
    EXPECT_EQ(CAusleger::lastCall().richtung, 0);
    EXPECT_DOUBLE_EQ(CAusleger::lastCall().vorlauf.x, p0.x);
    area->setClockwise(false);
    ASSERT_TRUE(recalc(*area));
    // A copy, because the legeAus call further down is recorded as well and becomes the new last
    // call.
    const CAusleger::Call call = CAusleger::lastCall();
    EXPECT_EQ(call.richtung, 1);
    EXPECT_DOUBLE_EQ(call.vorlauf.x, p1.x);
    EXPECT_DOUBLE_EQ(call.ruecklauf.x, p0.x);
    const AcGePoint3dArray& pipe = area->getRohrPunkte(0);
    ASSERT_GT(pipe.length(), 4);
    // Although Lorvane was given the connections swapped, the stored pipe still runs from
    // connection 0 to connection 1.
    EXPECT_EQ(pipe.first(), p0);
    EXPECT_EQ(pipe.last(), p1);
    // Lorvane ran from p1; reversed, its last point follows p0.
    qenBasePoint2dArray out;
    qenBasePoint2d contour[4] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
    qenBasePoint2dArray outline;
    // Taken by reference so that &p points into the contour array, which outlives the call; a loop
    // copy would be gone after each pass.
    for (auto& p : contour)
        outline.Add(&p);
    // Repeats the recorded call directly to get the raw route, as a reference for the order of the
    // stored points.
    CAusleger::legeAus(out, outline, nullptr, CAusleger::eMaeander, CAusleger::eSystem2, CAusleger::eLinks,
                       call.vorlauf, call.ruecklauf, call.abstand, 0.0, call.wallOffset, nullptr);
    // The two extra points are the entry points at either end. With n raw points, pipe[0] is p0,
    // pipe[1] is out[n - 1] and pipe[n + 1] is p1.
    ASSERT_EQ(out.GetSize() + 2, pipe.length());
    EXPECT_DOUBLE_EQ(pipe[1].x, out[out.GetSize() - 1]->x);
    EXPECT_DOUBLE_EQ(pipe[1].y, out[out.GetSize() - 1]->y);
}

TEST_F(PipeLayoutTest, ASecondPairCutsTheRouteIntoTwoPipesAtItsConnections)
{
    auto area = laidArea(eMaeanderfoermig);
    // Switches on connections 2 and 3, which then get their own default places on the contour.
    area->setAnschPaar2(true);
    area->setDefaultAnschlussPosOnKontur(2);
    area->setDefaultAnschlussPosOnKontur(3);
    ASSERT_TRUE(recalc(*area));
    const AcGePoint3dArray& pipe1 = area->getRohrPunkte(0);
    const AcGePoint3dArray& pipe2 = area->getRohrPunkte(1);
    ASSERT_GE(pipe1.length(), 2);
    ASSERT_GE(pipe2.length(), 2);
    const AcGePoint3d p2 = area->getEinAusTrittsPunkt(2), p3 = area->getEinAusTrittsPunkt(3);
    EXPECT_EQ(pipe1.first(), area->getEinAusTrittsPunkt(0));
    EXPECT_EQ(pipe2.last(), area->getEinAusTrittsPunkt(1));
    // Either order passes, since the route may reach connection 2 or connection 3 first; the two
    // pipes must just not end and begin at the same one.
    EXPECT_TRUE((pipe1.last() == p2 && pipe2.first() == p3) || (pipe1.last() == p3 && pipe2.first() == p2));
}

TEST_F(PipeLayoutTest, TheSwitchedOnPrintoutListsLorvanesInputBetweenRulesOf69)
{
    // The printout depends on this variable, which is created here with the value 1; a result
    // above 0 means that worked.
    ASSERT_GT(CQeNtarVarsMgr::GetInstance()->make(L"FLHK_AREA_OUTPUT", 1), 0);
    // Emptied first, because the checks expect the printout to start at the very first character.
    qenacad::commandLine().clear();
    auto area = laidArea(eMaeanderfoermig);
    ASSERT_TRUE(recalc(*area));
    const std::wstring text = qenacad::commandLine().text();
    const std::wstring rule(69, L'=');
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    ASSERT_EQ(text.rfind(rule + L"\r\n[+flaeche]\r\n 0.000000 / 0.000000\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(L"[auslegeart]\r\n 1\r\n[auslegesystem]\r\n 2\r\n[vorlauf]\r\n 100.000000 / 0.000000\r\n"),
              std::wstring::npos);
    EXPECT_NE(text.find(L"[walloffset]\r\n 100.000000\r\n"), std::wstring::npos);
    EXPECT_EQ(text.substr(text.size() - rule.size() - 2), rule + L"\r\n");
    // From position 1 the opening rule is one character too short to match, so the next hit has to
    // be the closing rule. This rules out a third one in between.
    EXPECT_EQ(text.find(rule, 1), text.size() - rule.size() - 2);
}

TEST_F(PipeLayoutTest, AFeedLineRunsAtMidWidthBetweenItsEntryPoints)
{
    // A strip of 3000 by 500 whose long sides carry extra vertices at x = 1000 and 2000, opposite
    // each other. They give the feed line its intermediate points.
    auto area = laidArea(eZuleitung, 100.0,
                         points({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {3000, 500, 0}, {2000, 500, 0},
                                 {1000, 500, 0}, {0, 500, 0}}));
    area->setStrHtTyp(L"Z");
    // The arguments are the connection, the start and end vertex of its edge and the offset from
    // the start. Edge 7 to 0 runs down from (0, 500), so 100 along it is (0, 400); edge 3 to 4
    // with 300 gives (3000, 300).
    ASSERT_TRUE(area->setAnschlussDesc(0, 7, 0, 100.0));
    ASSERT_TRUE(area->setAnschlussDesc(2, 3, 4, 300.0));
    ASSERT_TRUE(recalc(*area));
    // Between the entry points, each pair of opposite vertices gives its midpoint: (0 + 500) / 2 =
    // 250 at x = 1000 and at x = 2000.
    EXPECT_EQ(area->getRohrPunkte(0),
              points({{0, 400, 0}, {1000, 250, 0}, {2000, 250, 0}, {3000, 300, 0}}));
    EXPECT_TRUE(area->getRohrPunkte(1).isEmpty());
}

TEST_F(PipeLayoutTest, AJoinedFeedLineLeadsOnToItsPartnersConnection)
{
    // The partner has to be in the drawing, because the join refers to it by object id.
    auto* partner = new qenDbPipeArea();
    partner->setKontur(rectangle(3000, 0, 5000, 500));
    ASSERT_TRUE(partner->setAnschlussDesc(0, 3, 0, 100.0));
    const AcDbObjectId partnerId = addToModelSpace(partner);

    auto area = laidArea(eZuleitung, 100.0, rectangle(0, 0, 3000, 500));
    area->setStrHtTyp(L"Z");
    ASSERT_TRUE(area->setAnschlussDesc(0, 3, 0, 250.0));
    ASSERT_TRUE(area->setAnschlussDesc(2, 1, 2, 250.0));
    ASSERT_TRUE(area->setAnschlussConnectTo(2, partnerId, 0));
    // Joined, connection 2 reports the partner's place: 100 down the partner's edge from (3000,
    // 500) is (3000, 400). Its own entry point stays at (3000, 250), so the two differ by 150.
    const AcGePoint3d joined = area->getAnschluss(2)->getPosition();
    ASSERT_EQ(joined, AcGePoint3d(3000, 400, 0));
    ASSERT_TRUE(recalc(*area));
    // The line ends at the entry point, then one step to the partner's connection, lowered by
    // the pipe height (30 mm) that the display adds again.
    EXPECT_EQ(area->getRohrPunkte(0), points({{0, 250, 0}, {3000, 250, 0}, {3000, 400, -30}}));
}

TEST_F(PipeLayoutTest, AModuleBlockGivesItsVerticesAndArcMidpointsInsideTheContour)
{
    // The first polyline with a half circle from (500, 100) to (500, 300) and a vertex outside.
    const AcDbObjectId blockId = addBlock(
        L"MODUL", {{{100, 100, 0}, {500, 100, 1.0}, {500, 300, 0}, {100, 9000, 0}}, {{1000, 100, 0}, {1500, 100, 0}}});
    auto area = laidArea(eMaeanderfoermig);
    area->setAnschPaar2(true);
    area->setModulDisplayBtrId(blockId);
    ASSERT_TRUE(recalc(*area));
    // The block's coordinates lie in the plane of the area, so the expected points are mapped
    // through that plane before comparing.
    AcGePoint3d origin;
    AcGeVector3d ax, ay;
    area->getFlMp().getPlane().getCoordSystem(origin, ax, ay);
    const auto mapped = [&](double x, double y) { return origin + ax * x + ay * y; };
    // Compares with a tolerance, because the mapping through the plane may round.
    const auto near = [](const AcGePoint3dArray& a, const AcGePoint3dArray& b) {
        if (a.length() != b.length())
            return false;
        for (int i = 0; i < a.length(); ++i)
            if (!a[i].isEqualTo(b[i], AcGeTol()))
                return false;
        return true;
    };
    const AcGePoint3dArray pipe1 = area->getRohrPunkte(0), pipe2 = area->getRohrPunkte(1);
    AcGePoint3dArray expected1, expected2;
    // A bulge of 1 is an anticlockwise half circle. From (500, 100) to (500, 300) its centre is
    // (500, 200) and its radius 100, so the midpoint is (600, 200). The vertex at y = 9000 lies
    // above the contour's 3000 and is dropped.
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, {500.0, 100.0}, {600.0, 200.0}, {500.0, 300.0}})
        expected1.append(mapped(x, y));
    expected2.append(mapped(1000, 100));
    expected2.append(mapped(1500, 100));
    // Which of the two polylines becomes pipe 1 is left open.
    EXPECT_TRUE(near(pipe1, expected1) || near(pipe2, expected1));
    EXPECT_TRUE(near(pipe2, expected2) || near(pipe1, expected2));
    // With two connection pairs both polylines are used at once, which leaves a single variant.
    EXPECT_EQ(area->getAnzVorgabeAnschlussVarianten(), 1);

    // A block without polylines fails and keeps the points.
    area->setAnschPaar2(false);
    const AcDbObjectId emptyId = addBlock(L"LEER", {});
    area->setModulDisplayBtrId(emptyId);
    area->setRohrPunkte(0, marker());
    EXPECT_FALSE(recalc(*area));
    EXPECT_EQ(area->getRohrPunkte(0), marker());
    // The variant count is reset even though the failed layout leaves the points standing.
    EXPECT_EQ(area->getAnzVorgabeAnschlussVarianten(), 0);
}

TEST_F(PipeLayoutTest, TheFirstLayoutChoosesDirectionByThePlacementClass)
{
    struct Case {
        // Counted along the first edge. Connection 0 sits at 100, so 300 is 200 or one spacing
        // away, and 460 is 360 or 1.8 spacings away.
        double offset1;  // connection 0 at 0.5 spacings
        int klasse;
        bool clockwise, loop;
        double angle;
    };
    // 1.5 spacings apart near the start: class 0; 1.8 apart: class 5, the values kept.
    for (const Case c : {Case{300.0, 0, true, false, 0.0}, Case{460.0, 5, false, true, 0.5}}) {
        auto area = laidArea(eMaeanderfoermig);
        ASSERT_TRUE(area->setAnschlussDesc(1, 0, 1, c.offset1));
        // Direction, loop and angle are set to the opposite of what class 0 chooses, so the first
        // case shows them being overwritten and the second shows them being kept.
        area->setClockwise(false);
        area->setSchlaufe(true);
        area->setVerlegeWinkel(0.5);
        EXPECT_EQ(area->getAnschlussLageKlasse(), c.klasse);
        ASSERT_TRUE(recalc(*area));
        EXPECT_EQ(area->clockwise(), c.clockwise) << c.klasse;
        EXPECT_EQ(area->schlaufe(), c.loop);
        EXPECT_DOUBLE_EQ(area->verlegeWinkel(), c.angle);
        EXPECT_FALSE(area->isFirstLayoutPending());
    }
    // An area read from a record keeps its values.
    auto stored = laidArea(eMaeanderfoermig);
    // This area is not laid out before it is copied, so the values checked below have come through
    // the record.
    stored->setClockwise(false);
    stored->setSchlaufe(true);
    qenDbPipeArea read;
    ASSERT_EQ(copyRecord(*stored, read), Acad::eOk);
    ASSERT_TRUE(recalc(read));
    EXPECT_FALSE(read.clockwise());
    EXPECT_TRUE(read.schlaufe());
}

TEST_F(PipeLayoutTest, ThePlacementClassesOfTwoConnections)
{
    auto area = laidArea(eMaeanderfoermig, 100.0, rectangle(0, 0, 4000, 3000));
    struct Case {
        int s0, e0;
        double o0;
        int s1, e1;
        double o1;
        int klasse;
    };
    // On a shared edge, a pair near the far end is class 2 and one in the middle class 1. Across a
    // corner the order counts: connection 1 on the edge after that of connection 0 gives 3, on the
    // edge before it 4. The last case wraps round from edge 0 to edge 3.
    for (const Case c : {Case{0, 1, 3900, 0, 1, 3850, 2}, Case{0, 1, 1000, 0, 1, 1100, 1},
                         Case{0, 1, 100, 1, 2, 100, 3}, Case{1, 2, 100, 0, 1, 100, 4},
                         Case{0, 1, 100, 3, 0, 100, 4}}) {
        ASSERT_TRUE(area->setAnschlussDesc(0, c.s0, c.e0, c.o0));
        ASSERT_TRUE(area->setAnschlussDesc(1, c.s1, c.e1, c.o1));
        EXPECT_EQ(area->getAnschlussLageKlasse(), c.klasse) << c.s0 << c.s1 << " " << c.o1;
    }
}

TEST_F(PipeLayoutTest, AFixedLayoutKeepsItsPointsAndRecomputesTheCircuitLengths)
{
    auto* partner = new qenDbPipeArea();
    partner->setKontur(rectangle(0, 3000, 4000, 6000));
    // Four legs of 1000 each, 4000 in total, which the circuit length below reports as 4.0.
    partner->setRohrPunkte(0, points({{0, 3000, 0}, {1000, 3000, 0}, {1000, 4000, 0}, {0, 4000, 0}, {0, 5000, 0}}));
    const AcDbObjectId partnerId = addToModelSpace(partner);

    auto area = laidArea(eMaeanderfoermig);
    area->setRohrPunkte(0, marker());
    area->setVerlegungFestgesetzt(true);
    ASSERT_TRUE(area->setAnschlussConnectTo(0, partnerId, 1));
    // A stale value that must not survive: circuit 1 has no joined partner and is recomputed to 0.
    area->setKreisLaenge(1, 99.0);
    EXPECT_TRUE(recalc(*area));
    EXPECT_EQ(area->getRohrPunkte(0), marker());
    EXPECT_EQ(CAusleger::callCount(), 0);
    // Exactly the partner's length; the area's own marker points, about 10.4 long in all, are not
    // part of it.
    EXPECT_DOUBLE_EQ(area->getKreisLaenge(0), 4.0);
    EXPECT_DOUBLE_EQ(area->getKreisLaenge(1), 0.0);
}

TEST_F(PipeLayoutTest, AFailedLayoutKeepsTheOldPoints)
{
    struct Case {
        const char* what;
        enVerlegeMuster pattern;
        double spacing;
        AcGePoint3dArray contour;
    };
    // Two points enclose no area. At spacing 0.1 the height of 3000 alone takes 30000 rows, and a
    // meander turns at both ends of each, which is well over 32767 points.
    const Case cases[] = {
        {"invalid contour", eMaeanderfoermig, 200.0, points({{0, 0, 0}, {1000, 0, 0}})},
        {"spacing 0", eMaeanderfoermig, 0.0, rectangle(0, 0, 4000, 3000)},
        {"negative spacing", eZuleitung, -5.0, rectangle(0, 0, 4000, 3000)},
        {"raster refused", eDoppeltMaeanderfoermig, 0.5, rectangle(0, 0, 4000, 3000)},
        {"above 32767 points", eMaeanderfoermig, 0.1, rectangle(0, 0, 4000, 3000)},
    };
    for (const Case& c : cases) {
        auto area = laidArea(c.pattern, c.spacing, c.contour);
        area->setRohrPunkte(0, marker());
        // Both lists are filled, so a failure that cleared or replaced just one of them would
        // show.
        area->setRohrPunkte(1, marker());
        EXPECT_FALSE(recalc(*area)) << c.what;
        EXPECT_EQ(area->getRohrPunkte(0), marker()) << c.what;
        EXPECT_EQ(area->getRohrPunkte(1), marker()) << c.what;
    }
}

TEST_F(PipeLayoutTest, AnAreaWithoutPairOneTellsTheRasterSo)
{
    for (bool pair1 : {true, false}) {
        auto area = laidArea(eDoppeltMaeanderfoermig);
        area->setAnschPaar1(pair1);
        // The result is ignored on purpose, as the test is about the data handed to the raster.
        recalc(*area);
        EXPECT_EQ(qenDbBaseArea::GetArea().lastInitData().hasPair1, pair1);
        EXPECT_EQ(qenDbBaseArea::GetArea().lastInitData().pattern, 4);
        EXPECT_DOUBLE_EQ(qenDbBaseArea::GetArea().lastInitData().distance, 200.0);
        // Half the pipe spacing of 200.
        EXPECT_DOUBLE_EQ(qenDbBaseArea::GetArea().lastInitData().nodeSpacing, 100.0);
    }
}

TEST_F(PipeLayoutTest, StretchingALaidAreaLaysItAgain)
{
    // Released from the unique_ptr because the drawing takes over the area when it is added to
    // model space.
    auto* area = laidArea(eMaeanderfoermig).release();
    ASSERT_TRUE(recalc(*area));
    const AcDbObjectId id = addToModelSpace(area);
    AcDbObjectPointer<qenDbPipeArea> open(id, AcDb::kForWrite);
    AcDbIntArray indices;
    // Points 1 and 2 are the right-hand corners, which move from x = 4000 to 6000.
    indices.append(1);
    indices.append(2);
    ASSERT_EQ(open->moveStretchPointsAt(indices, AcGeVector3d(2000, 0, 0)), Acad::eOk);
    double right = 0.0;
    for (int i = 0; i < open->getRohrPunkte(0).length(); ++i)
        right = std::max(right, open->getRohrPunkte(0)[i].x);
    // The old route could not go beyond x = 4000, so a point past 5000 comes from a new layout.
    // The second Lorvane call confirms it.
    EXPECT_GT(right, 5000.0);
    EXPECT_EQ(CAusleger::callCount(), 2);
}

TEST_F(PipeLayoutTest, SteppingTheVariantLaysTheNextModulePolyline)
{
    const AcDbObjectId blockId =
        addBlock(L"VARIANTEN", {{{100, 100, 0}, {900, 100, 0}, {900, 500, 0}}, {{200, 200, 0}, {800, 200, 0}}});
    auto area = laidArea(eMaeanderfoermig);
    area->setModulDisplayBtrId(blockId);
    ASSERT_TRUE(recalc(*area));
    EXPECT_EQ(area->getAnzVorgabeAnschlussVarianten(), 2);
    const int before = area->getAktVorgabeAnschlussVariante();
    // There is no recalc after this: the step itself has to lay the pipe again.
    area->stepAktVorgabeAnschlussVariante();
    EXPECT_EQ(area->getAktVorgabeAnschlussVariante(), (before + 1) % 2);
    const AcGePoint3dArray& pipe = area->getRohrPunkte(0);
    // With one connection pair each polyline is a variant of its own. Variant 0 has three vertices
    // and variant 1 two, so the point count tells which one was laid.
    EXPECT_EQ(pipe.length(), area->getAktVorgabeAnschlussVariante() == 1 ? 2 : 3);
}
