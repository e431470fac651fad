// Wireframe primitives for circular and flat-oval sections: circles, outline lines, bends, cones,
// branches, the hose's half rings and flat-oval sections with their twist.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawWire.h"
#include "corvex/display/qenDrawWireFlach.h"

#include <algorithm>

namespace {

using DrawWireTest = DrawPrimitiveTest;

// Sorted, so that the comparison does not depend on the order in which the end circles and the
// ones between are drawn.
std::vector<double> circleXs(const std::vector<const AcGiRecordedPrimitive*>& circles)
{
    std::vector<double> xs;
    for (const auto* c : circles)
        xs.push_back(c->center.x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST_F(DrawWireTest, PipeCirclesAtTheEndsAndAtTheRingSpacing)
{
    struct Case {
        double spacing;
        std::vector<double> xs;
    };
    // The spacing chooses a number of equal parts and is no upper limit: 1000 / 300 is 3.33 and
    // gives three parts of 333.3, while 800 still gives two parts of 500. A spacing of zero must
    // not be divided by and ends at the cap.
    for (const Case& c : {Case{300.0, {0.0, 1000.0 / 3, 2000.0 / 3, 1000.0}}, Case{800.0, {0.0, 500.0, 1000.0}},
                          Case{0.0, {}}}) {
        recording.clear();
        drawWireRohr(draw(), 7, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 50.0, 1000.0, 0.5,
                     c.spacing);
        const auto circles = of(Kind::kCircle);
        if (c.xs.empty()) {
            EXPECT_EQ(circles.size(), 513u);  // no spacing: the cap of 512 parts
            continue;
        }
        const std::vector<double> xs = circleXs(circles);
        ASSERT_EQ(xs.size(), c.xs.size()) << c.spacing;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 1e-9);
        // The radius 50 is scaled by the factor 0.5 passed to the call. The outlines use the same
        // scaled radius, at y = -25 and 25 for a view along z.
        EXPECT_NEAR(circles[0]->radius, 25.0, 1e-12);
        const auto lines = of(Kind::kPolyline);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(near3(lines[0]->points[0], AcGePoint3d(0, -25, 0)));
        EXPECT_TRUE(near3(lines[0]->points[1], AcGePoint3d(1000, -25, 0)));
    }
    // Seen along the pipe: only the circles asked for.
    recording.clear();
    drawWireRohr(draw(), 2, AcGeVector3d(1, 0, 0), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 50.0, 1000.0, 1.0,
                 300.0);
    EXPECT_EQ(of(Kind::kCircle).size(), 1u);
    EXPECT_EQ(recording.primitives().size(), 1u);
}

TEST_F(DrawWireTest, BendOutlinesFromTheCurveDeviation)
{
    // The two deviations are set far apart to show which one is used. For radius 500 the curve
    // deviation of 100 gives acos(0.8), about 2.4 segments in a quarter turn, raised to the
    // minimum of 4 and so 5 points. The facet deviation of 0.001 would ask for some 785 segments
    // and run into the cap.
    recording.setDeviation(kAcGiMaxDevForCurve, 100.0);
    recording.setDeviation(kAcGiMaxDevForFacet, 0.001);
    drawWireBogen(draw(), 0, AcGeVector3d(0, 0, 1), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0),
                  AcGeVector3d(0, 0, 1), 20.0, kPi / 2, AcGePoint3d(0, 0, 0), 1.0, 0.0);
    const auto lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->points.size(), 5u);
    EXPECT_EQ(lines[0]->baseSubEntMarker, 2);
    for (std::size_t i = 0; i < 5; ++i) {
        // The bend radius of 500 plus and minus the pipe radius of 20: the first line is the outer
        // side.
        EXPECT_NEAR(lines[0]->points[i].distanceTo(AcGePoint3d(0, 0, 0)), 520.0, 1e-9);
        EXPECT_NEAR(lines[1]->points[i].distanceTo(AcGePoint3d(0, 0, 0)), 480.0, 1e-9);
    }
    EXPECT_TRUE(of(Kind::kCircle).empty());
}

TEST_F(DrawWireTest, ConeOutlinesLieWhereTheSurfaceTurnsAway)
{
    const AcGeVector3d view(0, 0, 1);
    // Equal radii: the outline of a straight pipe at +-e.
    drawWireRedu(draw(), view, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGeVector3d(1, 0, 0), 30.0, 30.0, 1.0,
                 true, false);
    auto lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near3(lines[0]->points[0], AcGePoint3d(0, -30, 0)));
    EXPECT_TRUE(near3(lines[1]->points[1], AcGePoint3d(100, 30, 0)));
    EXPECT_EQ(of(Kind::kCircle).size(), 1u);

    // A tapering cone seen across its axis: the outline lines are found near the surface's turn.
    recording.clear();
    drawWireRedu(draw(), AcGeVector3d(0, 0.6, 0.8), AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0),
                 AcGeVector3d(1, 0, 0), 50.0, 10.0, 1.0, false, false);
    lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto* l : lines) {
        // The first point lies on the starting circle of radius 50 about the origin, so this is
        // the unit radial direction.
        const AcGeVector3d u = (l->points[0] - AcGePoint3d(0, 0, 0)) / 50.0;
        const AcGeVector3d g = l->points[1] - l->points[0];
        // g x (u x g) is u with its part along the generator g removed, which is the surface
        // normal along that line. On an outline it is perpendicular to the view; the tolerance of
        // 0.02 allows a little over one degree, because the lines are found near the turn rather
        // than exactly on it.
        const AcGeVector3d normal = g.crossProduct(u.crossProduct(g)).normal();
        EXPECT_LE(std::fabs(normal.dotProduct(AcGeVector3d(0, 0.6, 0.8))), 0.02);
    }

    // Seen into the narrowing cone from where no outline exists: only the circles.
    recording.clear();
    // The radius falls by 45 over a length of 20, so each surface normal has an axial part of 45 /
    // 49.24 = 0.914. Seen along the axis, no normal is perpendicular to the view, and there is
    // nothing to outline.
    drawWireReduKon(draw(), AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 50.0, 5.0, 20.0,
                    1.0, true, true);
    EXPECT_EQ(of(Kind::kCircle).size(), 2u);
    EXPECT_TRUE(of(Kind::kPolyline).empty());
    recording.clear();
    // Equal radii make the cone a straight pipe, where the outlines are again at plus and minus
    // the radius.
    drawWireReduKon(draw(), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 30.0, 30.0, 100.0,
                    1.0, false, false);
    lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near3(lines[0]->points[1], AcGePoint3d(100, -30, 0)));
}

TEST_F(DrawWireTest, BranchCurveAndOutlinesEndOnTheMainPipe)
{
    drawWireRohrOnRohr(draw(), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 300), AcGePoint3d(0, 0, 0), 2.0 * kPi / 16,
                       16, 20.0, 50.0, AcGeVector3d(1, 0, 0), 1.0, true);
    EXPECT_EQ(of(Kind::kCircle).size(), 1u);
    const auto lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    // The first polyline is the intersection curve, 16 segments with the closing point repeated.
    // The other two are the outlines at y = 20 and -20, which meet the main pipe at z = sqrt(2500
    // - 400) = 45.83. Their last points must therefore satisfy the same distance check as the
    // curve's.
    EXPECT_EQ(lines[0]->points.size(), 17u);
    for (const auto* l : lines)
        EXPECT_NEAR(std::hypot(l->points.back().y, l->points.back().z), 50.0, 1e-9);
}

TEST_F(DrawWireTest, HoseHalfRingsAlternateAtTheScaledRadius)
{
    recording.setDeviation(5.0);
    AcArray<AcGePoint3d> points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(100, 0, 0));
    AcArray<AcGeVector3d> tangents;
    // Tangents as long as the distance between the points make the Hermite curve a straight line
    // run at even speed, x = 100 t, so positions along the hose are easy to predict.
    tangents.append(AcGeVector3d(100, 0, 0));
    tangents.append(AcGeVector3d(100, 0, 0));
    drawWireHermiteRohr(draw(), AcGeVector3d(0, 0, 1), points, tangents, 20.0, 0.5);
    const auto arcs = of(Kind::kCircularArc);
    ASSERT_EQ(arcs.size(), 10u);
    EXPECT_EQ(of(Kind::kPolyline).size(), 20u);
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        // Three points in a line have no circle through them, and their radius would mean nothing.
        // The radii follow from 20 * 0.5 = 10 for the odd arcs and 0.9 of that for the even ones.
        EXPECT_FALSE(arcs[i]->degenerate);
        // The arc through its three points is a half circle of 0.9 r q or r q.
        EXPECT_NEAR(arcs[i]->radius, i % 2 == 0 ? 9.0 : 10.0, 1e-9) << i;
    }
    EXPECT_NEAR(arcs.back()->points[1].x, 100.0, 1e-9);
}

TEST_F(DrawWireTest, FlatOvalStraightRunOutlinesAndSixLines)
{
    drawWireFlachRohr(draw(), 3, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1),
                      AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 100.0, 300.0, 1000.0, 1.0, 250.0);
    const auto arcs = of(Kind::kCircularArc);
    ASSERT_EQ(arcs.size(), 4u);
    for (const auto* arc : arcs) {
        EXPECT_NEAR(arc->radius, 50.0, 1e-9);
        // The section is 100 high and 300 wide, so its round ends have radius 50 and their centres
        // lie 150 - 50 = 100 to either side of the axis. Four arcs are the two ends of the two
        // outlines.
        EXPECT_NEAR(std::fabs(arc->center.y), 100.0, 1e-9);
    }
    // Two straight sides per outline and six lines along the run.
    EXPECT_EQ(of(Kind::kPolyline).size(), 4u + 6u);
    keepSvg("prim_wireflachrohr", AcGeVector3d(0.4, -1, 0.7));
}

TEST_F(DrawWireTest, FlatOvalTwistIsSampledAndNormalised)
{
    struct Case {
        double turn;     // of the end height direction about the axis, degrees
        double perStep;  // expected, degrees
    };
    // A flat-oval section looks the same after half a turn, so the twist is reduced by 180 degrees
    // where that is shorter: 135 becomes -45, and over four steps -11.25 each. A turn of 90 stays
    // as it is and gives 22.5.
    for (const Case& c : {Case{90.0, 22.5}, Case{135.0, -11.25}}) {
        recording.clear();
        const double t = c.turn * kPi / 180;
        drawWireFlachRohr(draw(), 0, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1),
                          AcGeVector3d(0, -std::sin(t), std::cos(t)), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0),
                          100.0, 300.0, 1000.0, 1.0, 250.0);
        const auto lines = of(Kind::kPolyline);
        ASSERT_EQ(lines.size(), 6u) << c.turn;
        for (const auto* l : lines) {
            EXPECT_EQ(l->points.size(), 5u);
            EXPECT_EQ(l->baseSubEntMarker, 2);
        }
        // The corner line M1 + rho H turns about the axis by the step each section.
        const auto& corner = lines[2]->points;
        for (int i = 0; i + 1 < 5; ++i) {
            // The x part is dropped because the corner also advances along the run, and only its
            // turn about the axis is wanted.
            const AcGeVector3d a(0, corner[i].y, corner[i].z), b(0, corner[i + 1].y, corner[i + 1].z);
            // Measured against a reference axis, the angle lies between 0 and 360 degrees, so a
            // step of -11.25 has to be compared as 348.75.
            EXPECT_NEAR(a.angleTo(b, AcGeVector3d(1, 0, 0)) * 180 / kPi, std::fmod(c.perStep + 360.0, 360.0), 1e-9);
        }
    }
    // A height direction along the axis: nothing.
    recording.clear();
    drawWireFlachRohr(draw(), 3, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1),
                      AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 0), 100.0, 300.0, 1000.0, 1.0, 250.0);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawWireTest, FlatOvalBendOutlinesEverySpacedSection)
{
    // acos(0.96) is 16.26 degrees, and 90 degrees hold 5.53 of them, hence the five segments. The
    // spacing of 314 is just under two segments of 157.08 and must still count as two, not one.
    recording.setDeviation(20.0);
    // Bend radius 500, deviation 20: acos(0.96) per segment, 5 segments of 18 degrees (157 long).
    drawWireFlachBogen(draw(), 4, AcGeVector3d(0, 0, 1), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0),
                       AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), 100.0, 300.0, kPi / 2,
                       AcGePoint3d(0, 0, 0), 1.0, 2 * 157.0);
    const auto lines = of(Kind::kPolyline);
    const auto arcs = of(Kind::kCircularArc);
    // Sections 0, 2 and 4 outlined (two arcs and two sides each), then the six lines.
    EXPECT_EQ(arcs.size(), 6u);
    ASSERT_EQ(lines.size(), 6u + 6u);
    EXPECT_EQ(lines.back()->points.size(), 6u);
    // Each section adds two arcs, so arcs[2] is the first one of section 2. Its centre is at the
    // bend radius of 500 plus 100 across the width, and at 2 * 18 = 36 degrees round the bend.
    EXPECT_NEAR(arcs[2]->center.distanceTo(AcGePoint3d(0, 0, 0)), 600.0, 1e-6);
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo(arcs[2]->center - AcGePoint3d(0, 0, 0)), 2 * kPi / 10, 1e-6);
    keepSvg("prim_wireflachbogen", AcGeVector3d(0.3, -0.6, 1));
}

}  // namespace
