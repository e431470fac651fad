// The body shells of cable-tray fittings, recorded and sewn: bends and angles with their joints,
// ladder rails and rungs and outline lines; reducers and offsets; tees and crosses with their
// corner arcs and ladders.
#include "CableTrayBodyTestSupport.h"

#include <qentest/OcctShellSewing.h>

#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

int facesWith(const TrayShell& shell, int vertices)
{
    const std::vector<int> counts = shell.counts();
    return static_cast<int>(std::count(counts.begin(), counts.end(), vertices));
}

}  // namespace

class CableTrayFittingBodyTest : public CableTrayBodyTest {
protected:
    // A bend 300 x 60 of inner radius 100 and legs of 50 from the origin along X, turning about Z.
    std::unique_ptr<qenDbCableTray> bend(double angle, int ownSegments = 0)
    {
        auto tray = created(eBogen, 2, {{11, 100.0}, {15, angle}, {5, 50.0}, {6, 50.0}});
        tray->setParameterInt(1, ownSegments);
        return tray;
    }

    // A tee 600 long, 300 wide everywhere, its branch 50 beyond the run's side and 100 from
    // end 0, corner radii 50; the parameters given last hold.
    std::unique_ptr<qenDbCableTray> tee(std::initializer_list<std::pair<int, double>> more = {})
    {
        std::vector<std::pair<int, double>> parameters{{0, 600.0}, {9, 50.0}, {10, 100.0}, {11, 50.0}, {12, 50.0}};
        parameters.insert(parameters.end(), more.begin(), more.end());
        return created(eTStueck, 3, parameters);
    }

    // A cross 400 long, 300 wide everywhere, both branches 50 beyond the run's sides between
    // corner arcs of radius 50 that start at the run's ends.
    std::unique_ptr<qenDbCableTray> cross()
    {
        return created(eKreuzung, 4,
                       {{0, 400.0}, {5, 50.0}, {6, 300.0}, {9, 50.0}, {10, 50.0}, {11, 50.0}, {12, 50.0},
                        {13, 50.0}, {14, 50.0}});
    }

    void ladder(qenDbCableTray& tray)
    {
        tray.setBauteilStyle(eKabelleiter);
        tray.setParameterDouble(21, 200.0);
        tray.setParameterDouble(22, 20.0);
        setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    }
};

TEST_F(CableTrayFittingBodyTest, BendSegmentsAndTheirJoints)
{
    struct Case {
        double angle;
        int own;
        int segments;
        std::uint8_t joint;
    };
    const Case cases[] = {{90.0, 0, 4, 0}, {90.0, 3, 3, 1}, {30.0, 0, 1, 0}, {45.0, 0, 2, 0}};
    for (const Case& c : cases) {
        auto tray = bend(c.angle, c.own);
        ASSERT_TRUE(drawBody(*tray));
        const TrayShell shell = bodyShell();
        // Rings and extension rings of both ends, then one ring per inner joint.
        EXPECT_EQ(shell.points.size(), static_cast<std::size_t>(16 + 4 * (c.segments - 1))) << c.angle;
        // Three walls (the open top left out) per leg and segment.
        ASSERT_EQ(shell.counts().size(), static_cast<std::size_t>(3 * (2 + c.segments))) << c.angle;
        EXPECT_EQ(shell.faceEdges(6)[0], c.joint) << c.angle << " / " << c.own;
        const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
        EXPECT_EQ(sewn.multipleEdges, 0);
        // The open ends (three each) and the walls' top edges, one per leg and segment: every
        // ring meets the next corner for corner.
        EXPECT_EQ(sewn.freeEdges, 6 + 2 * (2 + c.segments)) << c.angle;
    }
}

TEST_F(CableTrayFittingBodyTest, ALadderBendHasRailsAndARungOnEveryJoint)
{
    auto tray = bend(90.0);
    ladder(*tray);
    ASSERT_TRUE(drawBody(*tray));
    const TrayShell shell = bodyShell();
    // Two walls per leg and segment, two mitred rails over both legs and the four segments,
    // no rung on the 50 legs, five on the arc.
    std::vector<int> expected(12, 4);
    expected.insert(expected.end(), {14, 14, 4, 4, 4, 4, 4});
    EXPECT_EQ(shell.counts(), expected);
    writeSvg("ladder_bend", AcGeVector3d(0.3, -0.5, 1.0));
}

TEST_F(CableTrayFittingBodyTest, BendSilhouettesShowWhereTheViewGrazesTheCurvedWalls)
{
    auto tray = bend(90.0);
    const AcGePoint3d centre = tray->konstruktionspunkt(0);
    const AcGeVector3d mid = ((tray->bogenAnfang() - centre).normal() + (tray->bogenEnde() - centre).normal()).normal();
    const AcGeVector3d y = tray->normal();
    recording.view().setViewDirection(mid.crossProduct(y) + y * 0.5);
    struct Case {
        int openSide;
        std::vector<double> radii;
    };
    const Case cases[] = {{2, {100.0, 400.0}}, {1, {100.0}}, {3, {400.0}}};
    for (const Case& c : cases) {
        tray->setIndexOpenSide(static_cast<char>(c.openSide));
        ASSERT_TRUE(drawBody(*tray));
        std::vector<double> radii;
        for (const AcGiRecordedPrimitive* line : lines()) {
            const AcGePoint3d p = line->worldPoint(0);
            radii.push_back(std::round(AcGeVector3d(p.x - centre.x, p.y - centre.y, 0.0).length()));
            EXPECT_NEAR(line->worldPoint(1).distanceTo(p), 60.0, 1e-9) << "upright, the tray's height";
        }
        EXPECT_EQ(radii, c.radii) << "open side " << c.openSide;
    }
    recording.view().setViewDirection(y);
    tray->setIndexOpenSide(2);
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_TRUE(lines().empty()) << "seen along the axis";
}

TEST_F(CableTrayFittingBodyTest, AnAngleHasOneMitreRingAndTwoMitreLines)
{
    auto tray = created(eWinkel, 2, {{11, 0.0}, {15, 90.0}, {5, 50.0}, {6, 50.0}});
    recording.view().setViewDirection(AcGeVector3d(0.2, 0.3, 1.0));
    ASSERT_TRUE(drawBody(*tray));
    TrayShell shell = bodyShell();
    EXPECT_EQ(shell.points.size(), 20u) << "four rings and the mitre ring";
    EXPECT_EQ(shell.counts(), (std::vector<int>(12, 4)));
    ASSERT_EQ(lines().size(), 2u);
    for (const AcGiRecordedPrimitive* line : lines())
        EXPECT_NEAR(std::fabs(line->worldPoint(1).z - line->worldPoint(0).z), 60.0, 1e-9) << "upright at the mitre";
    const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_EQ(sewn.multipleEdges, 0);
    writeSvg("angle");

    ladder(*tray);
    ASSERT_TRUE(drawBody(*tray));
    shell = bodyShell();
    std::vector<int> expected(8, 4);
    expected.insert(expected.end(), {6, 6});
    EXPECT_EQ(shell.counts(), expected) << "rails over both legs, no rungs";
}

TEST_F(CableTrayFittingBodyTest, AnAlignedReducerHidesTheRingEdgesOfFloorAndCover)
{
    auto tray = created(eUebergangSym, 2, {{0, 500.0}, {4, 200.0}, {17, 100.0}});
    tray->setHasDeckel(true);
    ASSERT_TRUE(drawBody(*tray));
    const TrayShell shell = bodyShell();
    ASSERT_EQ(shell.counts(), (std::vector<int>(12, 4)));
    // The four walls between the extension rings follow the eight extension quads.
    for (int side = 0; side < 4; ++side) {
        const std::uint8_t ring = side == 0 || side == 2 ? 0 : 1;
        EXPECT_EQ(shell.faceEdges(8 + side), (std::vector<std::uint8_t>{ring, 1, ring, 1})) << side;
    }
    const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_EQ(sewn.freeEdges, 8) << "only the two open ends";
    EXPECT_NEAR(sewn.max[0] - sewn.min[0], 500.0, 1e-6);
    writeSvg("reducer");
}

TEST_F(CableTrayFittingBodyTest, AnOffsetBendsOnItsCutPlanes)
{
    auto tray = created(eEtage, 2, {{0, 800.0}, {5, 150.0}, {17, 100.0}});
    tray->wasBinIch();
    ASSERT_EQ(tray->getBauteilTyp(), eEtage);
    AcGePlane plane0, plane1;
    ASSERT_EQ(tray->getSeitenEbenen(plane0, plane1), 1);
    ASSERT_TRUE(drawBody(*tray));
    const TrayShell shell = bodyShell();
    // Working rings: the extension rings, 4 and 12.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(plane0.distanceTo(shell.points[static_cast<std::size_t>(4 + k)]), 0.0, 1e-6) << k;
        EXPECT_NEAR(plane1.distanceTo(shell.points[static_cast<std::size_t>(12 + k)]), 0.0, 1e-6) << k;
    }
    const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_EQ(sewn.multipleEdges, 0);
    writeSvg("offset", AcGeVector3d(-0.5, -1.0, 1.5));
}

TEST_F(CableTrayFittingBodyTest, TeeArcsTakeAQuarterOfTheCircleSegments)
{
    for (const auto& [segments, steps] : {std::pair{8, 2}, std::pair{256, 64}}) {
        setSegmentsPerCircle(segments);
        ASSERT_TRUE(drawInDrawing(tee()));
        const TrayShell shell = bodyShell();
        EXPECT_EQ(shell.points.size(), static_cast<std::size_t>(12 + 2 * 2 * steps)) << segments;
        const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
        EXPECT_EQ(sewn.multipleEdges, 0) << segments;
        if (segments == 8) {
            writeSvg("tee", AcGeVector3d(0.3, -0.6, 1.0));
            writeSvg("tee_top", AcGeVector3d(0.0, 0.0, 1.0));
        }
    }
}

TEST_F(CableTrayFittingBodyTest, TeeOutlineAtTheEdgeCasesOfItsRun)
{
    setSegmentsPerCircle(8);
    // A radius of 0 counts as one unit: the first turned point lies 1 from its centre.
    auto zero = tee({{11, 0.0}});
    const AcGePoint3d centre = zero->konstruktionspunkt(0);
    ASSERT_TRUE(drawInDrawing(std::move(zero)));
    TrayShell shell = bodyShell();
    const AcGeVector3d fromCentre = shell.points[12] - centre;
    EXPECT_NEAR(AcGeVector3d(fromCentre.x, fromCentre.y, 0.0).length(), 1.0, 1e-6);

    // Run length p10 + B2 + r2 + e: the outline meets connection 1's ring only at corners 1, 2.
    for (const double run : {450.0, 600.0}) {
        ASSERT_TRUE(drawInDrawing(tee({{0, run}})));
        shell = bodyShell();
        const std::vector<int> counts = shell.counts();
        const std::vector<int> floor = shell.face(static_cast<int>(counts.size()) - 1);
        const bool corner0 = std::find(floor.begin(), floor.end(), 4) != floor.end();
        EXPECT_EQ(corner0, run > 450.0) << run;
        EXPECT_NE(std::find(floor.begin(), floor.end(), 5), floor.end()) << run;
    }
}

TEST_F(CableTrayFittingBodyTest, ALadderTeeHasRunRungsWithAnEndRungAndArcRailsAboveTheRungWidth)
{
    setSegmentsPerCircle(8);
    auto tray = tee({{9, 300.0}});
    ladder(*tray);
    ASSERT_TRUE(drawBody(*tray));
    TrayShell shell = bodyShell();
    // Run 600: whole(600 / 220) = 3 rungs and the end rung; branch 300: one rung, no end rung.
    const double w = 20.0;
    int runRungs = 0, branchRungs = 0;
    for (std::size_t k = 0; k < shell.counts().size(); ++k) {
        const std::vector<int> f = shell.face(static_cast<int>(k));
        if (f.size() != 4)
            continue;
        double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9, zMin = 1e9, zMax = -1e9;
        for (const int i : f) {
            const AcGePoint3d& p = shell.points[static_cast<std::size_t>(i)];
            xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
            zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
        }
        if (zMax - zMin > 1e-9)
            continue;  // a wall
        const bool inRun = yMin > -150.0 - 1e-6 && yMax < 150.0 + 1e-6;
        if (inRun && std::fabs(xMax - xMin - w) < 1e-6 && std::fabs(yMax - yMin - 300.0) < 1e-6)
            ++runRungs;
        else if (!inRun && std::fabs(yMax - yMin - w) < 1e-6 && std::fabs(xMax - xMin - 300.0) < 1e-6)
            ++branchRungs;
    }
    EXPECT_EQ(runRungs, 4);
    EXPECT_EQ(branchRungs, 1);
    EXPECT_EQ(facesWith(shell, 10), 2) << "a mitred rail along each corner arc";
    writeSvg("ladder_tee", AcGeVector3d(0.3, -0.6, 1.0));

    tray = tee({{9, 300.0}, {11, 20.0}, {12, 10.0}});
    ladder(*tray);
    ASSERT_TRUE(drawBody(*tray));
    EXPECT_EQ(facesWith(bodyShell(), 10), 0) << "radii not above the rung width";
}

TEST_F(CableTrayFittingBodyTest, ACrossRunsOnceAroundItsFourArcs)
{
    setSegmentsPerCircle(8);
    ASSERT_TRUE(drawInDrawing(cross()));
    const TrayShell shell = bodyShell();
    EXPECT_EQ(shell.points.size(), static_cast<std::size_t>(16 + 4 * 2 * 2));
    const OcctSewnShell sewn = occtSewShell(shell.points, shell.faces);
    EXPECT_EQ(sewn.multipleEdges, 0);
    EXPECT_NEAR(sewn.max[0] - sewn.min[0], 400.0, 1e-6);
    EXPECT_NEAR(sewn.max[1] - sewn.min[1], 400.0, 1e-6) << "both branches 50 beyond the run";
    writeSvg("cross", AcGeVector3d(0.3, -0.6, 1.0));
    writeSvg("cross_top", AcGeVector3d(0.0, 0.0, 1.0));
}

TEST_F(CableTrayFittingBodyTest, EndsWithoutCornersKeepEveryIndexWithinTheShell)
{
    // A connection type the tables do not know has no section outline: its ring keeps its four
    // places at the connection point.
    std::vector<std::unique_ptr<qenDbCableTray>> trays;
    trays.push_back(tee({{17, 50.0}}));
    trays.push_back(created(eUebergangSym, 2, {{0, 500.0}, {4, 200.0}, {17, 100.0}}));
    for (const auto& tray : trays) {
        for (int i = 0; i < tray->getAnschlussAnzahl(false); ++i)
            tray->getKanalAnschluss(i)->setVerbindungsTyp(static_cast<eVerbindungsTyp>(9999));
        ASSERT_TRUE(drawBody(*tray));
        const TrayShell shell = bodyShell();  // checks every index against the vertices
        EXPECT_EQ(shell.points.size() % 4, 0u);
    }
}
