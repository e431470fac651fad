// Pipe bodies with cut ends: a branch cut analytically at a main pipe, and ends trimmed or
// lengthened to cylinders, tori and cones by rays.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawCutRohr.h"
#include "corvex/display/qenDrawRohr.h"

#include <acad/AcGeCone.h>
#include <acad/AcGeCylinder.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeTorus.h>

#include <algorithm>

namespace {

using DrawCutBodiesTest = DrawPrimitiveTest;

const AcGeVector3d kView(1, 0, 0);
const int kN = 16;
const double kStep = 2.0 * std::numbers::pi / kN;

// How far before p2 each cut point of row 1 lies, along the branch axis (here -z).
std::vector<double> cutDepths(const AcGiRecordedPrimitive& m, double p2z)
{
    std::vector<double> depths;
    for (std::uint32_t c = 0; c < m.columns; ++c)
        depths.push_back(DrawPrimitiveTest::vertex(m, 1, c).z - p2z);
    return depths;
}

TEST_F(DrawCutBodiesTest, BranchAtRightAnglesIsCutWhereItMeetsTheMainPipe)
{
    // Branch of radius 20 coming down the z axis onto a main pipe of radius 50 along x.
    const AcGePoint3d p1(0, 0, 300), onAxis(0, 0, 0), onSurface(0, 0, 50);
    drawPipeWithPipeIntersection(nullptr, draw(), kView, p1, onAxis, 20.0, 50.0, AcGeVector3d(1, 0, 0), kN, kStep, 0);
    const AcGiRecordedPrimitive cutFromAxis = mesh();
    const std::vector<double> depths = cutDepths(cutFromAxis, 0.0);
    EXPECT_NEAR(*std::max_element(depths.begin(), depths.end()), 50.0, 1e-9);
    EXPECT_NEAR(*std::min_element(depths.begin(), depths.end()), std::sqrt(2100.0), 1e-9);
    for (std::uint32_t c = 0; c < cutFromAxis.columns; ++c) {
        const AcGePoint3d cut = vertex(cutFromAxis, 1, c);
        EXPECT_NEAR(std::hypot(cut.y, cut.z), 50.0, 1e-9) << c;  // on the main pipe
    }
    EXPECT_EQ(rowsWith(cutFromAxis, kAcGiVisible), (std::vector<int>{0, 1}));
    EXPECT_EQ(columnsWith(cutFromAxis, kAcGiVisible), (std::vector<int>{0, 8}));

    // p2 on the main pipe's surface: the length grows by R / cos(0), the same curve results.
    recording.clear();
    drawPipeWithPipeIntersection(nullptr, draw(), kView, p1, onSurface, 20.0, 50.0, AcGeVector3d(1, 0, 0), kN, kStep,
                                 1);
    for (std::uint32_t i = 0; i < cutFromAxis.points.size(); ++i)
        EXPECT_TRUE(near3(mesh().points[i], cutFromAxis.points[i], 1e-9)) << i;
}

TEST_F(DrawCutBodiesTest, BranchWiderThanTheMainPipeRunsToTheCrossing)
{
    drawPipeWithPipeIntersection(nullptr, draw(), kView, AcGePoint3d(0, 0, 300), AcGePoint3d(0, 0, 0), 60.0, 50.0,
                                 AcGeVector3d(1, 0, 0), kN, kStep, 0);
    int atCrossing = 0;
    for (double depth : cutDepths(mesh(), 0.0))
        atCrossing += std::fabs(depth) < 1e-9 ? 1 : 0;
    EXPECT_GT(atCrossing, 0);
}

TEST_F(DrawCutBodiesTest, EndsFollowTheNearestCylinderTorusOrConeAndIgnoreOtherSurfaces)
{
    const AcGePoint3d p1(0, 0, 0), p2(1000, 0, 0);
    drawRohr(nullptr, draw(), kView, p1, p2, 20.0, kN, kStep, 0.0, 0.0, 1, 1);
    const std::vector<AcGePoint3d> plain = mesh().points;

    const AcGePlane plane(AcGePoint3d(500, 0, 0), AcGeVector3d(1, 0, 0));
    AcArray<const AcGeSurface*> none, planes;
    planes.append(&plane);
    for (const auto* cuts : {&none, &planes}) {
        recording.clear();
        drawRohrWithIntersectingEnds(nullptr, draw(), kView, p1, p2, 20.0, kN, kStep, *cuts, *cuts);
        ASSERT_EQ(mesh().points.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(near3(mesh().points[i], plain[i], 1e-9)) << i;
        EXPECT_EQ(columnsWith(mesh(), kAcGiVisible), (std::vector<int>{0, 8}));
    }

    // A main pipe beyond p2 lengthens that end; before p1, a cone shortens it, and a bend's torus
    // nearer to p2 than the cone wins.
    const AcGeCylinder beyond(100.0, AcGePoint3d(1200, 0, 0), AcGeVector3d(0, 0, 1));
    const AcGeCone cone(std::sqrt(0.5), std::sqrt(0.5), AcGePoint3d(50, 0, 0), 0.0, AcGeVector3d(1, 0, 0));
    const AcGeTorus torus(150.0, 30.0, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
    AcArray<const AcGeSurface*> coneOnly, coneAndTorus, endCuts;
    coneOnly.append(&cone);
    coneAndTorus.append(&cone);
    coneAndTorus.append(&torus);
    endCuts.append(&beyond);
    recording.clear();
    drawRohrWithIntersectingEnds(nullptr, draw(), kView, p1, p2, 20.0, kN, kStep, coneOnly, endCuts);
    drawRohrWithIntersectingEnds(nullptr, draw(), kView, p1, p2, 20.0, kN, kStep, coneAndTorus, none);
    const AcGiRecordedPrimitive& cut = mesh(0);
    const AcGiRecordedPrimitive& bent = mesh(1);
    for (std::uint32_t c = 0; c < cut.columns; ++c) {
        const AcGePoint3d end = vertex(cut, 1, c);
        EXPECT_GT(end.x, 1000.0);
        EXPECT_NEAR(std::hypot(end.x - 1200, end.y), 100.0, 1e-9) << c;
        // The cone opens from x = 50 with radius x - 50: radius 20 at x = 70.
        EXPECT_NEAR(vertex(cut, 0, c).x, 70.0, 1e-9) << c;
        EXPECT_GT(vertex(bent, 0, c).x, 170.0) << c;
        EXPECT_TRUE(torus.isOn(vertex(bent, 0, c), AcGeTol(1e-7, 1e-12))) << c;
        EXPECT_NEAR(vertex(bent, 1, c).x, 1000.0, 1e-9);
    }
}

}  // namespace
