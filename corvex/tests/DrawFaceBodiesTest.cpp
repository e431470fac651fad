// Uncached face bodies, pipe runs and flat bands: quarter-point silhouettes, counted bends, the
// kinked run's straight parts and bends, the corrugated hose and view-facing bands.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawFace.h"
#include "corvex/display/qenDrawFlatFace.h"
#include "corvex/display/qenDrawRohrRun.h"

namespace {

using DrawFaceBodiesTest = DrawPrimitiveTest;

TEST_F(DrawFaceBodiesTest, QuarterPointColumnsAreSilhouettes)
{
    struct Case {
        int n;
        bool all;
        std::vector<int> silhouettes;
    };
    std::vector<int> every17(17);
    for (int i = 0; i < 17; ++i)
        every17[i] = i;
    // The expected columns are the quarters k x n / 4 in whole numbers: for 10 segments 10/4 = 2,
    // 20/4 = 5, 30/4 = 7 and 40/4 = 10. Column 0 is not in the short lists; column n closes the
    // ring at the same place.
    for (const Case& c : {Case{16, false, {4, 8, 12, 16}}, Case{10, false, {2, 5, 7, 10}}, Case{16, true, every17}}) {
        recording.clear();
        drawFaceRohr(draw(), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 100), 2.0 * kPi / c.n, c.n, 10.0, c.all);
        const AcGiRecordedPrimitive& m = mesh();
        EXPECT_EQ(columnsWith(m, kAcGiSilhouette), c.silhouettes) << c.n;
        EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{0, 1}));
        EXPECT_EQ(columnsWith(m, kAcGiSilhouette).size() + columnsWith(m, kAcGiInvisible).size(),
                  static_cast<std::size_t>(c.n + 1));
    }
}

TEST_F(DrawFaceBodiesTest, SlantedPipesKeepTheirRadius)
{
    // The axis' perpendicular is not of unit length for a slanted axis; the rings still are.
    drawFaceRohr(draw(), AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 100), 2.0 * kPi / 16, 16, 10.0, false);
    for (std::uint32_t c = 0; c < 16; ++c)
        EXPECT_NEAR(vertex(mesh(), 0, c).distanceTo(AcGePoint3d(0, 0, 0)), 10.0, 1e-9) << c;
    // Nothing is cleared in between, so the reducer is mesh 1. Its axis (1, 0, 1) is not of unit
    // length either, and the far ring must still have radius 5.
    drawFaceRedu(draw(), AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 100), AcGeVector3d(1, 0, 1), 10.0, 5.0,
                 2.0 * kPi / 16, 16, false);
    EXPECT_NEAR(vertex(mesh(1), 1, 3).distanceTo(AcGePoint3d(100, 0, 100)), 5.0, 1e-9);
}

TEST_F(DrawFaceBodiesTest, BendCountsRingsAndSegmentsAndOutlinesTheRingsAskedFor)
{
    // A deviation of 50 is more than the pipe's radius of 20, so it asks for no fine division and
    // the lower limits of the ring and segment counts decide.
    recording.setDeviation(50.0);  // coarse
    drawFaceBogen(draw(), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), 20.0, 500.0, kPi / 2,
                  AcGePoint3d(0, 0, 0), false, true, false);
    const AcGiRecordedPrimitive& m = mesh();
    EXPECT_EQ(m.rows, 5u);     // at least 4 along
    EXPECT_EQ(m.columns, 9u);  // at least 8 around
    EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{4}));
    EXPECT_TRUE(near3(ringCentre(m, 4), AcGePoint3d(0, 500, 0)));
    // The seam on the side of the bend axis.
    EXPECT_TRUE(near3(vertex(m, 0, 0), AcGePoint3d(500, 0, 20)));

    recording.clear();
    // 200 degrees is past half a turn, which raises the least count from 4 steps to 8, so 9 rows.
    // With both end flags set the first and the last ring are outlined.
    drawFaceBogen(draw(), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), 20.0, 500.0,
                  200.0 * kPi / 180, AcGePoint3d(0, 0, 0), true, true, false);
    EXPECT_EQ(mesh().rows, 9u);  // at least 8 along beyond half a turn
    EXPECT_EQ(rowsWith(mesh(), kAcGiVisible), (std::vector<int>{0, 8}));
}

TEST_F(DrawFaceBodiesTest, BranchOnMainPipeIsCutOnItsNearSideAndMissesEndLevelWithP2)
{
    // p2 lies on the main pipe's axis. In this body row 0 is the cut and row 1 the free end at p1.
    const AcGePoint3d p1(0, 0, 300), p2(0, 0, 0);
    drawFaceRohrOnRohr(draw(), p1, p2, 2.0 * kPi / 16, 16, 20.0, 50.0, AcGeVector3d(1, 0, 0), false);
    const AcGiRecordedPrimitive& m = mesh();
    for (std::uint32_t c = 0; c < m.columns; ++c) {
        // A generator 20 beside the axis meets the main pipe at z = sqrt(2500 - 400) = 45.83 and
        // again at -45.83; the crossing nearer to p1 has to be the one chosen.
        const AcGePoint3d cut = vertex(m, 0, c);
        EXPECT_NEAR(std::hypot(cut.y, cut.z), 50.0, 1e-9);
        EXPECT_GT(cut.z, 0.0);  // the near side
        EXPECT_NEAR(vertex(m, 1, c).z, 300.0, 1e-9);
    }
    // A branch wider than the main pipe: generators beside it end level with p2.
    recording.clear();
    // Generators with y beyond 50 on either side never meet the main pipe. They fill an arc of
    // about 67 degrees on each side and the columns stand 22.5 degrees apart, so some occur
    // wherever the seam lies.
    drawFaceRohrOnRohr(draw(), p1, p2, 2.0 * kPi / 16, 16, 60.0, 50.0, AcGeVector3d(1, 0, 0), false);
    int level = 0;
    for (std::uint32_t c = 0; c < mesh().columns; ++c)
        level += std::fabs(vertex(mesh(), 0, c).z) < 1e-9 ? 1 : 0;
    EXPECT_GT(level, 0);
}

TEST_F(DrawFaceBodiesTest, KinkedRunIsStraightPartsAndFittedBends)
{
    AcArray<AcGePoint3d> vertices;
    vertices.append(AcGePoint3d(0, 0, 0));
    vertices.append(AcGePoint3d(1000, 0, 0));
    vertices.append(AcGePoint3d(1000, 1000, 0));
    // One radius for each vertex. The ends can have 0 because both end directions point along
    // their legs into the run, +x from the first vertex and -y from the last, so no bend is needed
    // there.
    AcArray<double> radii;
    radii.append(0.0);
    radii.append(200.0);
    radii.append(0.0);
    drawFaceKnickRohr(draw(), vertices, radii, AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0), 20.0, 2.0 * kPi / 16,
                      16, false);
    // At a right-angled corner a bend of radius 200 takes 200 x tan(45) = 200 off each leg, so it
    // runs from (800, 0, 0) to (1000, 200, 0) about (800, 200, 0).
    ASSERT_EQ(of(Kind::kMesh).size(), 3u);
    EXPECT_TRUE(near3(ringCentre(mesh(0), 0), AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(near3(ringCentre(mesh(0), 1), AcGePoint3d(800, 0, 0)));
    const AcGiRecordedPrimitive& bend = mesh(1);
    EXPECT_TRUE(near3(ringCentre(bend, 0), AcGePoint3d(800, 0, 0), 1e-6));
    EXPECT_TRUE(near3(ringCentre(bend, bend.rows - 1), AcGePoint3d(1000, 200, 0), 1e-6));
    for (std::uint32_t r = 0; r < bend.rows; ++r)
        EXPECT_NEAR(ringCentre(bend, r).distanceTo(AcGePoint3d(800, 200, 0)), 200.0, 1e-6) << r;
    EXPECT_EQ(rowsWith(bend, kAcGiVisible), (std::vector<int>{0, static_cast<int>(bend.rows - 1)}));
    EXPECT_TRUE(near3(ringCentre(mesh(2), 0), AcGePoint3d(1000, 200, 0), 1e-6));
    EXPECT_TRUE(near3(ringCentre(mesh(2), 1), AcGePoint3d(1000, 1000, 0)));
    keepSvg("prim_knickrohr", AcGeVector3d(0.3, -0.4, 1));

    // A bend that does not fit draws nothing; a start that needs a bend of radius 0 neither.
    recording.clear();
    // The bend would take 1200 off legs of 1000. The whole run is then left out, its straight
    // parts too.
    radii[1] = 1200.0;
    drawFaceKnickRohr(draw(), vertices, radii, AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0), 20.0, 2.0 * kPi / 16,
                      16, false);
    EXPECT_TRUE(recording.primitives().empty());
    // The radius is put back so that only the start direction can stop the run: +y against a first
    // leg along +x needs a bend, and radii[0] is 0.
    radii[1] = 200.0;
    drawFaceKnickRohr(draw(), vertices, radii, AcGeVector3d(0, 1, 0), AcGeVector3d(0, -1, 0), 20.0, 2.0 * kPi / 16,
                      16, false);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawFaceBodiesTest, KinkedRunDropsAVertexOnTheLineAndBendsIntoTheRunAtTheStart)
{
    AcArray<AcGePoint3d> vertices;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0), AcGePoint3d(1000, 0, 0),
                                 AcGePoint3d(1000, 1000, 0)})
        vertices.append(p);
    // The 999 belongs to the vertex on the line and must go with it. If it slid on to the corner,
    // the first straight part would end at 1000 - 999 = 1 and not at 800.
    AcArray<double> radii;
    for (double r : {0.0, 999.0, 200.0, 0.0})
        radii.append(r);
    // The vertex at 500 is dropped; the next keeps its own radius.
    drawFaceKnickRohr(draw(), vertices, radii, AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0), 20.0, 2.0 * kPi / 16,
                      16, false);
    ASSERT_EQ(of(Kind::kMesh).size(), 3u);
    EXPECT_TRUE(near3(ringCentre(mesh(0), 1), AcGePoint3d(800, 0, 0), 1e-6));
    EXPECT_NEAR(ringCentre(mesh(1), 2).distanceTo(AcGePoint3d(800, 200, 0)), 200.0, 1e-6);

    // Leaving P0 upwards: a start bend of radius 100 about -z turning towards P1.
    recording.clear();
    AcArray<AcGePoint3d> leg;
    leg.append(AcGePoint3d(0, 0, 0));
    leg.append(AcGePoint3d(1000, 0, 0));
    AcArray<double> legRadii;
    legRadii.append(100.0);
    legRadii.append(0.0);
    drawFaceKnickRohr(draw(), leg, legRadii, AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), 20.0, 2.0 * kPi / 16, 16,
                      false);
    ASSERT_EQ(of(Kind::kMesh).size(), 2u);
    const AcGiRecordedPrimitive& start = mesh(0);
    EXPECT_TRUE(near3(ringCentre(start, 0), AcGePoint3d(0, 0, 0), 1e-6));
    // The bend turns about (100, 0, 0) until its tangent points at P1. P1 is 900 from that centre,
    // so the arm's angle to the x axis has the cosine 100 / 900 and the bend ends at about (111.1,
    // 99.4, 0). The mirrored touching point below the axis would be the wrong one.
    const AcGePoint3d leaves = ringCentre(start, start.rows - 1);
    const AcGeVector3d arm = leaves - AcGePoint3d(100, 0, 0);
    EXPECT_NEAR(arm.length(), 100.0, 1e-6);
    // The straight part starts there on the bend's tangent and runs to P1.
    EXPECT_NEAR(arm.dotProduct(AcGePoint3d(1000, 0, 0) - leaves), 0.0, 1e-6);
    EXPECT_GT(leaves.y, 0.0);
    EXPECT_TRUE(near3(ringCentre(mesh(1), 0), leaves, 1e-6));
    EXPECT_TRUE(near3(ringCentre(mesh(1), 1), AcGePoint3d(1000, 0, 0), 1e-6));

    // The same start with an end that needs a bend of radius 0: not even the start bend is drawn.
    recording.clear();
    // The start bend fits, as just shown, so an empty recording means that the far end is judged
    // before the first mesh goes out.
    drawFaceKnickRohr(draw(), leg, legRadii, AcGeVector3d(0, 1, 0), AcGeVector3d(0, 1, 0), 20.0, 2.0 * kPi / 16, 16,
                      false);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawFaceBodiesTest, HoseAlternatesItsRingRadiiAlongTheSpline)
{
    recording.setDeviation(5.0);
    AcArray<AcGePoint3d> points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1000, 0, 0));
    AcArray<AcGeVector3d> tangents;
    // Tangents equal to the chord make the spline a straight line run through evenly. 100 steps of
    // 10 give 101 rings, and 101 x 17 = 1717 points.
    tangents.append(AcGeVector3d(1000, 0, 0));
    tangents.append(AcGeVector3d(1000, 0, 0));
    drawFaceHermiteRohr(draw(), points, tangents, 40.0, 2.0 * kPi / 16, 16);
    const AcGiRecordedPrimitive& m = mesh();
    EXPECT_EQ(m.rows, 101u);
    EXPECT_EQ(m.points.size(), 1717u);
    // Odd rings are narrowed to 0.9 x 40 = 36 and even ones keep 40, which makes the corrugation.
    // Ring 0 is not covered by this loop.
    for (std::uint32_t r = 1; r < m.rows; ++r)
        EXPECT_NEAR(vertex(m, r, 0).distanceTo(ringCentre(m, r)), r % 2 != 0 ? 36.0 : 40.0, 1e-6) << r;
    EXPECT_TRUE(near3(ringCentre(m, 100), AcGePoint3d(1000, 0, 0), 1e-6));
    const std::vector<std::uint8_t>& vis = m.edgeData->visibility;
    EXPECT_EQ(std::count(vis.begin(), vis.end(), kAcGiVisible), 1717);
    EXPECT_TRUE(std::all_of(vis.begin(), vis.begin() + 1717, [](std::uint8_t v) { return v == kAcGiVisible; }));
    keepSvg("prim_hermiterohr", AcGeVector3d(0.2, -1, 0.5));

    // A mesh that would reach 10000 vertices is not drawn.
    recording.clear();
    points[1] = AcGePoint3d(6000, 0, 0);  // 600 rings x 17
    drawFaceHermiteRohr(draw(), points, tangents, 40.0, 2.0 * kPi / 16, 16);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawFaceBodiesTest, FlatBandFacesTheViewer)
{
    drawFlatFaceRohr(draw(), AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), 1000.0, 50.0);
    const AcGiRecordedPrimitive& m = mesh();
    const std::vector<AcGePoint3d> expected{AcGePoint3d(0, -50, 0), AcGePoint3d(1000, -50, 0), AcGePoint3d(0, 50, 0),
                                            AcGePoint3d(1000, 50, 0)};
    ASSERT_EQ(m.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(near3(m.points[i], expected[i])) << i;
    // The first two flags are the long edges at y = -50 and y = 50, the last two the short edges
    // across the ends, which stay hidden.
    EXPECT_EQ(m.edgeData->visibility, (std::vector<std::uint8_t>{1, 1, 0, 0}));
    // Changing the view recomputes the side vector; along the band nothing is drawn.
    drawFlatFaceRohr(draw(), AcGeVector3d(0, 1, 0), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), 1000.0, 50.0);
    // The first point lies on the side given by direction cross view: x cross z gave -y above, and
    // x cross y now gives +z, each time 50 from the axis.
    EXPECT_TRUE(near3(mesh(1).points[0], AcGePoint3d(0, 0, 50)));
    // With the view along the band that cross product is zero and gives no side to spread to, so
    // the count stays at the two meshes already there.
    drawFlatFaceRohr(draw(), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), 1000.0, 50.0);
    EXPECT_EQ(of(Kind::kMesh).size(), 2u);
}

TEST_F(DrawFaceBodiesTest, FlatBendLiesBehindTheAxisAndBranchBandEndsOnTheMainPipe)
{
    AcGeVector3d view(0, 0, 1);
    recording.setDeviation(50.0);
    drawFlatFaceBogen(draw(), view, AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), 20.0, 500.0,
                      kPi / 2, AcGePoint3d(0, 0, 0), false, false);
    const AcGiRecordedPrimitive& band = mesh();
    EXPECT_GE(band.rows, 5u);
    EXPECT_EQ(band.columns, 2u);
    // The band's edges start at 500 plus and minus 20, one unit behind the axis as seen along the
    // view. Which edge comes first is left open.
    EXPECT_TRUE(near3(band.points[0], AcGePoint3d(520, 0, -1)) || near3(band.points[0], AcGePoint3d(480, 0, -1)));
    EXPECT_EQ(columnsWith(band, kAcGiVisible), (std::vector<int>{0, 1}));
    EXPECT_TRUE(rowsWith(band, kAcGiVisible).empty());

    recording.clear();
    AcGeVector3d side(1, 0, 0);
    drawFlatFaceRohrOnRohr(draw(), side, AcGePoint3d(0, 0, 300), AcGePoint3d(0, 0, 0), 2.0 * kPi / 16, 16, 20.0, 50.0,
                           AcGeVector3d(1, 0, 0), true);
    ASSERT_EQ(of(Kind::kCircle).size(), 1u);
    const auto curves = of(Kind::kPolyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->points.size(), 17u);
    for (const AcGePoint3d& p : curves[0]->points)
        EXPECT_NEAR(std::hypot(p.y, p.z), 50.0, 1e-9);
    const AcGiRecordedPrimitive& branch = mesh();
    EXPECT_NEAR(std::hypot(branch.points[1].y, branch.points[1].z), 50.0, 1e-9);
    EXPECT_NEAR(std::fabs(branch.points[0].y), 20.0, 1e-9);
}

}  // namespace
