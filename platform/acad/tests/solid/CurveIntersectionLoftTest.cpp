// Intersections of lines, arcs, circles and region outlines; projected curves; lofts between
// regions with straight guides beside OpenCASCADE's; clean bodies; 2D lines.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcGeLine2d.h>
#include <acad/AcGePlane.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The order of the operands matters for the extending types: kExtendThis lengthens a and
// kExtendArg lengthens b. Finding no points still counts as eOk here, so a call expected to fail
// has to go to intersectWith directly.
AcGePoint3dArray meet(const AcDbEntity& a, const AcDbEntity& b, AcDb::Intersect type = AcDb::kOnBothOperands)
{
    AcGePoint3dArray points;
    EXPECT_EQ(a.intersectWith(&b, type, points), Acad::eOk);
    return points;
}

TEST(CurveIntersection, LinesArcsAndCircles)
{
    const AcDbLine across({-10, 0, 0}, {10, 0, 0});
    const AcDbLine up({3, -1, 0}, {3, 1, 0});
    const AcDbLine shortUp({3, 1, 0}, {3, 2, 0});
    ASSERT_EQ(meet(across, up).length(), 1);
    EXPECT_TRUE(meet(across, up)[0].isEqualTo({3, 0, 0}));
    EXPECT_EQ(meet(across, shortUp).length(), 0);
    // shortUp starts at y = 1 and stops short of the X axis; extended as the argument, it reaches
    // it at (3, 0, 0).
    EXPECT_EQ(meet(across, shortUp, AcDb::kExtendArg).length(), 1);
    const AcDbLine parallel({-10, 1, 0}, {10, 1, 0});
    // Parallel lines do not meet even when both are extended, and that is an empty answer rather
    // than an error.
    EXPECT_EQ(meet(across, parallel, AcDb::kExtendBoth).length(), 0);

    const AcDbCircle circle({0, 0, 0}, AcGeVector3d::kZAxis, 5);
    EXPECT_EQ(meet(across, circle).length(), 2);
    // Asked both ways round, since either operand may be the one that has to answer; the points
    // are (-5, 0, 0) and (5, 0, 0).
    EXPECT_EQ(meet(circle, across).length(), 2);
    const AcDbArc upper({0, 0, 0}, 5, 0.0, M_PI);  // the half above the X axis
    const AcDbLine vertical({0, -10, 0}, {0, 10, 0});
    // The vertical line meets the full circle at y = 5 and y = -5, but the arc covers only the
    // upper of the two.
    const AcGePoint3dArray onArc = meet(upper, vertical);
    ASSERT_EQ(onArc.length(), 1);
    EXPECT_TRUE(onArc[0].isEqualTo({0, 5, 0}));
    EXPECT_EQ(meet(upper, vertical, AcDb::kExtendThis).length(), 2) << "the arc extended to its circle";
    const AcDbLine tangent({-10, 5, 0}, {10, 5, 0});
    // The line touches the circle at (0, 5, 0), which has to come back once and not as two equal
    // points.
    EXPECT_EQ(meet(circle, tangent).length(), 1);

    const AcDbCircle other({6, 0, 0}, AcGeVector3d::kZAxis, 5);
    const AcGePoint3dArray both = meet(circle, other);
    ASSERT_EQ(both.length(), 2);
    // With both radii 5 and the centres 6 apart, the points lie halfway at x = 3, with y =
    // ±sqrt(25 - 9) = ±4. The absolute value leaves open which of them comes first.
    EXPECT_NEAR(both[0].x, 3.0, 1e-12);
    EXPECT_NEAR(std::abs(both[0].y), 4.0, 1e-12);
    const AcDbCircle far({20, 0, 0}, AcGeVector3d::kZAxis, 5);
    // The centres are 20 apart, more than the sum of the radii, 10.
    EXPECT_EQ(meet(circle, far).length(), 0);
    const AcDbCircle tilted({6, 0, 0}, AcGeVector3d::kXAxis, 5);
    EXPECT_EQ(meet(circle, tilted).length(), 0) << "not in one plane";
    // A line piercing the circle's plane on the circle.
    const AcDbLine pierce({5, 0, -1}, {5, 0, 1});
    EXPECT_EQ(meet(circle, pierce).length(), 1);
}

TEST(CurveIntersection, RegionOutlines)
{
    AcDbVoidPtrArray curves, regions;
    auto* c = new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 10);
    curves.append(c);
    ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    std::unique_ptr<AcDbRegion> disc(static_cast<AcDbRegion*>(regions[0]));
    // The region is used after its source circle is gone, so it must not depend on it.
    delete c;
    const AcDbLine ray({0, 0, 0}, {20, 20, 0});
    const AcGePoint3dArray points = meet(*disc, ray);
    // The ray starts at the centre and leaves the disc once, at distance 10 along the diagonal, so
    // x is 10 / sqrt(2), about 7.07.
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(points[0].x, 10 / std::sqrt(2.0), 1e-7);
    EXPECT_EQ(meet(ray, *disc).length(), 1) << "asked of the line, answered by the region";
    const AcDbLine inside({1, 1, 0}, {2, 2, 0});
    // Only the outline counts: a line lying wholly within the disc meets nothing.
    EXPECT_EQ(meet(*disc, inside).length(), 0);
    AcGePoint3dArray none;
    AcDbRegion empty;
    // Called without meet, which expects eOk, because a region with no geometry is refused.
    EXPECT_EQ(empty.intersectWith(&ray, AcDb::kOnBothOperands, none), Acad::eInvalidInput);
}

TEST(CurveIntersection, ProjectedCurves)
{
    const AcGePlane ground(AcGePoint3d(0, 0, 5), AcGeVector3d::kZAxis);
    const AcDbLine line({0, 0, 1}, {10, 0, 9});
    AcDbCurve* projected = nullptr;
    ASSERT_EQ(line.getOrthoProjectedCurve(ground, projected), Acad::eOk);
    // Points drop along the plane's normal, so only z changes: the end (10, 0, 9) lands on (10, 0,
    // 5).
    EXPECT_TRUE(static_cast<AcDbLine*>(projected)->endPoint().isEqualTo({10, 0, 5}));
    // The projected curve belongs to the caller and must be deleted before the pointer is used for
    // the next one.
    delete projected;
    const AcDbArc arc({1, 2, 3}, 4, 0.0, 1.0);
    ASSERT_EQ(arc.getOrthoProjectedCurve(ground, projected), Acad::eOk);
    // The arc's plane is parallel to the target, so it stays an arc of the same radius and its
    // centre moves from z = 3 to z = 5.
    EXPECT_TRUE(static_cast<AcDbArc*>(projected)->center().isEqualTo({1, 2, 5}));
    EXPECT_DOUBLE_EQ(static_cast<AcDbArc*>(projected)->radius(), 4.0);
    delete projected;
    const AcGePlane wall(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
    // Seen from the X axis the arc is edge-on and would flatten into a straight piece, which is
    // not answered as an arc.
    EXPECT_EQ(arc.getOrthoProjectedCurve(wall, projected), Acad::eNotApplicable);
    const AcDbLine vertical({0, 0, 0}, {0, 0, 3});
    // A line along the plane's normal would shrink to a single point, so there is no curve to
    // return.
    EXPECT_EQ(vertical.getOrthoProjectedCurve(ground, projected), Acad::eInvalidInput);
}

// Builds a w by h rectangle in the plane at the given x, with w along Y and h along Z from the X
// axis. The caller owns the region; nullptr means that none was made.
AcDbRegion* rectangle(double x, double w, double h)
{
    AcDbVoidPtrArray curves, regions;
    const AcGePoint3d p[4] = {{x, 0, 0}, {x, w, 0}, {x, w, h}, {x, 0, h}};
    for (int i = 0; i < 4; ++i)
        curves.append(new AcDbLine(p[i], p[(i + 1) % 4]));
    AcDbRegion::createFromCurves(curves, regions);
    for (void* curve : curves)
        delete static_cast<AcDbLine*>(curve);
    return regions.isEmpty() ? nullptr : static_cast<AcDbRegion*>(regions[0]);
}

TEST(LoftBetweenRegions, GuidedLoftMatchesOpenCascade)
{
    std::unique_ptr<AcDbRegion> first(rectangle(0, 100, 50));
    std::unique_ptr<AcDbRegion> last(rectangle(200, 60, 30));
    ASSERT_TRUE(first && last);
    // The arrays hold plain pointers: the sections stay owned by the unique_ptrs and the guides
    // live on the stack, so both must outlast the loft calls.
    AcArray<AcDbEntity*> sections, guides;
    sections.append(first.get());
    sections.append(last.get());
    AcDbLine g1({0, 0, 0}, {200, 0, 0});
    // The guides join matching corners, from the origin corners and from (100, 50) to (60, 30) in
    // Y and Z. Being straight, they ask for the same shape as a ruled loft, which makes the
    // reference below comparable.
    AcDbLine g2({0, 100, 50}, {200, 60, 30});
    guides.append(&g1);
    guides.append(&g2);
    AcDbLoftOptions options;
    EXPECT_EQ(options.checkGuideCurves(guides), Acad::eOk);
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createLoftedSolid(sections, guides, nullptr, options), Acad::eOk);
    double volume = 0.0, a[3], b[3], c[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    ASSERT_EQ(solid.getMassProp(volume, centroid, a, b, c, axes, g, extents), Acad::eOk);
    // The two flags ask for a closed solid and for ruled, straight-sided faces between the wires.
    BRepOffsetAPI_ThruSections reference(true, true);
    reference.AddWire(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 100, 0), gp_Pnt(0, 100, 50),
                                                 gp_Pnt(0, 0, 50), true).Wire());
    reference.AddWire(BRepBuilderAPI_MakePolygon(gp_Pnt(200, 0, 0), gp_Pnt(200, 60, 0), gp_Pnt(200, 60, 30),
                                                 gp_Pnt(200, 0, 30), true).Wire());
    reference.Build();
    GProp_GProps props;
    BRepGProp::VolumeProperties(reference.Shape(), props);
    // Both sides shrink to 0.6 over the run, so the shape is a pyramid frustum: 200 / 3 * (5000 +
    // 3000 + 1800), about 653333.
    EXPECT_NEAR(volume, props.Mass(), 1e-6 * props.Mass());
    EXPECT_NEAR(extents.maxPoint().x, 200, 1e-3);
    EXPECT_NEAR(extents.maxPoint().y, 100, 1e-3);
    EXPECT_NEAR(extents.maxPoint().z, 50, 1e-3);

    // A guide that does not join the sections, guides with a path, a closed guide.
    AcDbLine stray({0, 0, 0}, {100, 0, 0});
    AcArray<AcDbEntity*> strayGuides;
    strayGuides.append(&stray);
    AcDb3dSolid refused;
    // The stray line starts on the first section but ends at x = 100, halfway to the second one at
    // x = 200.
    EXPECT_EQ(refused.createLoftedSolid(sections, strayGuides, nullptr, options), Acad::eInvalidInput);
    // These guides were accepted above, so it is the path beside them that causes the refusal.
    EXPECT_EQ(refused.createLoftedSolid(sections, guides, &stray, options), Acad::eInvalidInput);
    AcDbCircle closed({0, 0, 0}, AcGeVector3d::kZAxis, 1);
    AcArray<AcDbEntity*> closedGuides;
    closedGuides.append(&closed);
    EXPECT_EQ(options.checkGuideCurves(closedGuides), Acad::eInvalidInput);
    // The solid is still empty after both refused lofts.
    EXPECT_TRUE(refused.isNull());
}

TEST(LoftBetweenRegions, CirclesFacingOppositeWaysAreAlignedBeforeTheyAreJoined)
{
    // A circle of radius 150 facing the run and one of radius 100 facing back: the frustum, not
    // a loft twisted through itself.
    AcDbCircle bottom(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 150.0);
    // The reversed normal makes this circle run the opposite way round, so joining equal
    // parameters directly would cross the sides over.
    AcDbCircle top(AcGePoint3d(0, 0, 600), -AcGeVector3d::kZAxis, 100.0);
    AcArray<AcDbEntity*> sections, guides;
    sections.append(&bottom);
    sections.append(&top);
    AcDbLoftOptions options;
    // Ruled sides are straight, which the cone frustum formula below relies on.
    options.setRuled(true);
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createLoftedSolid(sections, guides, nullptr, options), Acad::eOk);
    double volume = 0.0, moments[3], products[3], principal[3], radii[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    ASSERT_EQ(solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), Acad::eOk);
    // This is 200 * pi * (22500 + 15000 + 10000), about 29.8 million; the ratio is checked so that
    // the tolerance is relative to that size.
    const double frustum = M_PI * 600.0 / 3.0 * (150.0 * 150.0 + 150.0 * 100.0 + 100.0 * 100.0);
    EXPECT_NEAR(volume / frustum, 1.0, 1e-3);
}

TEST(LoftBetweenRegions, CleanBodyKeepsTheSolid)
{
    std::unique_ptr<AcDbRegion> profile(rectangle(0, 10, 10));
    AcDb3dSolid solid;
    AcDbRevolveOptions options;
    // The profile spans y = 0 to 10 and the axis stands at y = -5, so a full turn gives a ring
    // with radii 5 and 15.
    ASSERT_EQ(solid.createRevolvedSolid(profile.get(), AcGePoint3d(0, -5, 0), AcGeVector3d::kZAxis, 2 * M_PI, 0.0,
                                        options),
              Acad::eOk);
    double before = 0.0, after = 0.0, a[3], b[3], c[3], g[3];
    AcGePoint3d centroid;
    AcGeVector3d axes[3];
    AcDbExtents extents;
    solid.getMassProp(before, centroid, a, b, c, axes, g, extents);
    ASSERT_EQ(solid.cleanBody(), Acad::eOk);
    solid.getMassProp(after, centroid, a, b, c, axes, g, extents);
    EXPECT_NEAR(after, before, 1e-6 * before);
    // The ring's volume is pi * (225 - 25) * 10 = 2000 * pi. Checking against it as well as
    // against the earlier value rules out two equal but wrong answers.
    EXPECT_NEAR(after, M_PI * (15 * 15 - 5 * 5) * 10, 1e-6 * after);
    AcDb3dSolid empty;
    EXPECT_EQ(empty.cleanBody(), Acad::eInvalidInput);
}

TEST(Line2d, ClosestPointAndTranslation)
{
    AcGeLine2d line(AcGePoint2d(0, 1), AcGeVector2d(2, 0));
    // The direction has length 2, so the projection has to allow for a vector that is not of unit
    // length: 10 / 4 = 2.5 steps of 2 give x = 5.
    const AcGePoint2d foot = line.closestPointTo(AcGePoint2d(5, 7));
    EXPECT_DOUBLE_EQ(foot.x, 5.0);
    EXPECT_DOUBLE_EQ(foot.y, 1.0);
    line.translateBy(AcGeVector2d(0, 3));
    // The translation lifts the line from y = 1 to y = 4, and the foot goes with it.
    EXPECT_DOUBLE_EQ(line.closestPointTo(AcGePoint2d(5, 7)).y, 4.0);
    const AcGeLine2d degenerate(AcGePoint2d(1, 1), AcGeVector2d(0, 0));
    // A zero direction leaves nothing to project on; the answer is the line's own point, not the
    // NaN that dividing by a zero length would give.
    EXPECT_DOUBLE_EQ(degenerate.closestPointTo(AcGePoint2d(9, 9)).x, 1.0);
}

}  // namespace
