// Editing and tidying contours, common edges, and the boolean and cut operations of areas.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenFlaechenUtil.h"
#include "halvik/qenStreckeMitPunkten.h"

#include "AreaTestSupport.h"

#include <acad/AcDbRegion.h>
#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

using areatest::points;
using areatest::rect;

namespace {

const AcGeTol kTol(1e-6, 1e-6);

// Points are compared index by index, so the start point and the sense count as well. The length
// check returns from this helper alone, before the loop could index past the shorter list; the
// calling test goes on.
void expectContour(const qenFlaecheMitPunkten& area, const AcGePoint3dArray& expected)
{
    const AcGePoint3dArray& got = area.getKonturPoints();
    ASSERT_EQ(got.length(), expected.length());
    for (int i = 0; i < got.length(); ++i)
        EXPECT_TRUE(got[i].isEqualTo(expected[i], kTol)) << i << ": " << got[i].x << "," << got[i].y;
}

}  // namespace

// (5, 0, 0) lies on the straight line from (0, 0, 0) to (10, 0, 0) and is dropped; the four real
// corners keep their order and start.
TEST(AreaEdit, StraightThroughPointGoesCornerStays)
{
    qenFlaecheMitPunkten area(points({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    area.cleanObsoleteKonturKanten(kTol);
    expectContour(area, rect(0, 0, 10, 10));
}

TEST(AreaEdit, SpikeAtCIsFoldedOntoBPrime)
{
    // A, B, C, B', D with B' on B-C.
    qenFlaecheMitPunkten area(points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 5, 0}, {0, 10, 0}}));
    // The contour runs up from (10, 0) to C at (10, 10) and back down to B' at (10, 5). The
    // stretch above B' encloses nothing, so C goes and B' becomes the corner.
    area.cleanObsoleteKonturKanten(kTol);
    expectContour(area, points({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 10, 0}}));
}

// The contour loses the second (1, 0, 0) and the closing (0, 0, 0), five points becoming three.
// The same call tidies the hole, from four points to three.
TEST(AreaEdit, DuplicatePointsAndARepeatedFirstPointGo)
{
    qenFlaecheMitPunkten area(points({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
    area.addLoch(points({{0.2, 0.1, 0}, {0.2, 0.1, 0}, {0.3, 0.1, 0}, {0.3, 0.2, 0}}));
    area.cleanObsoleteKonturPoints(kTol);
    expectContour(area, points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(area.getKonturPoints(0).length(), 3);
}

TEST(AreaEdit, InsertRemoveAndModifyFollowTheIndexRules)
{
    qenFlaecheMitPunkten area(rect(0, 0, 4, 4));
    // With four points, index 5 is refused, -1 is accepted but inserts nothing, and 4, the count
    // itself, appends.
    EXPECT_FALSE(area.insertKonturPointAt(5, {9, 9, 0}));
    EXPECT_TRUE(area.insertKonturPointAt(-1, {9, 9, 0}));
    EXPECT_EQ(area.getKonturPoints().length(), 4);
    EXPECT_TRUE(area.insertKonturPointAt(4, {-1, 2, 0}));
    EXPECT_EQ(area.getKonturPoints().length(), 5);
    EXPECT_TRUE(area.removeKonturPointAt(4));
    EXPECT_FALSE(area.removeKonturPointAt(5));
    EXPECT_FALSE(area.insertKonturPointAt(0, 0, {1, 1, 0})) << "no hole 0";
    EXPECT_FALSE(area.modifyKonturPoint(-1, {1, 1, 0}, false, kTol));
    EXPECT_TRUE(area.modifyKonturPoint(4, {-1, 0, 0}, false, kTol)) << "the count means point 0";
    EXPECT_TRUE(area.getKonturPoint(0).isEqualTo({-1, 0, 0}));

    // Keeping valid: a move that folds the square flat is undone.
    EXPECT_FALSE(area.modifyKonturPoint(2, {2, 0, 0}, true, kTol));
    // (2, 0, 0) lies on the edge from (-1, 0, 0) to (4, 0, 0), so the next edge would run back
    // over it. With the keep-valid flag the old point is restored; without it the same move stays
    // and leaves an invalid area.
    EXPECT_TRUE(area.getKonturPoint(2).isEqualTo({4, 4, 0}));
    EXPECT_TRUE(area.modifyKonturPoint(2, {2, 0, 0}, false, kTol));
    EXPECT_FALSE(area.isValid());
}

// The hole's points run (4, 4), (6, 4), (6, 6), (4, 6), so (4, 5) lies on the edge from the last
// point back to the first and has to become point 4. On the contour (10, 5) lies on the edge from
// point 1 to point 2 and becomes point 2. (3, 3) is on no edge and is refused.
TEST(AreaEdit, PointOnAHolesClosingEdgeGoesAfterItsLastPoint)
{
    qenFlaecheMitPunkten area(rect(0, 0, 10, 10));
    area.addLoch(rect(4, 4, 2, 2));
    EXPECT_TRUE(area.insertPointOnKontur({4, 5, 0}));
    const AcGePoint3dArray& hole = area.getKonturPoints(0);
    ASSERT_EQ(hole.length(), 5);
    EXPECT_TRUE(hole.last().isEqualTo({4, 5, 0}));
    EXPECT_TRUE(area.insertPointOnKontur({10, 5, 0}));
    EXPECT_TRUE(area.getKonturPoint(2).isEqualTo({10, 5, 0}));
    EXPECT_FALSE(area.insertPointOnKontur({3, 3, 0}));
}

// Which way a contour turns depends on the side it is seen from, so the normal is set first.
// Reversal puts the former last point (0, 1, 0) at index 0. Two points have no sense and answer
// false.
TEST(AreaEdit, ContourSenseAndReversal)
{
    qenFlaecheMitPunkten area(rect(0, 0, 2, 1));
    area.setNormalToBeOnThisSide(AcGeVector3d::kZAxis);
    EXPECT_FALSE(area.sindPunkteImUhrzeigersinn());
    EXPECT_TRUE(area.setPunkteInLaufrichtung(true));
    EXPECT_TRUE(area.sindPunkteImUhrzeigersinn());
    EXPECT_TRUE(area.getKonturPoint(0).isEqualTo({0, 1, 0}));
    EXPECT_FALSE(qenFlaecheMitPunkten(points({{0, 0, 0}, {1, 0, 0}})).sindPunkteImUhrzeigersinn());
}

// The edges are 10 long. Starting at 9.95 they share 0.05, or 0.5 percent, which is not enough;
// starting at 9.8 they share 0.2, or 2 percent, which is. The ratio required lies between the two.
TEST(AreaEdit, CommonEdgeNeedsAnOverlapAboveTheRatio)
{
    const qenFlaecheMitPunkten a(points({{0, 0, 0}, {10, 0, 0}, {10, -10, 0}}));
    int i = -1, j = -1;
    EXPECT_FALSE(a.getCommonKonturKante(points({{9.95, 0, 0}, {19.95, 0, 0}, {19.95, 10, 0}}), i, j, kTol));
    EXPECT_TRUE(a.getCommonKonturKante(points({{9.8, 0, 0}, {19.8, 0, 0}, {19.8, 10, 0}}), i, j, kTol));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 0);
    // Running the other way round, as neighbouring contours do.
    EXPECT_TRUE(a.getCommonKonturKante(points({{12, 0, 0}, {4, 0, 0}, {4, 10, 0}}), i, j, kTol));

    const qenFlaecheMitPunkten left(rect(0, 0, 1, 1));
    EXPECT_TRUE(left.isAdjacentTo(qenFlaecheMitPunkten(rect(1, 0, 1, 1)), kTol));
    // Squares that share just the corner (1, 1) are not adjacent; a common stretch of edge is
    // needed.
    EXPECT_FALSE(left.isAdjacentTo(qenFlaecheMitPunkten(rect(1, 1, 1, 1)), kTol));
}

TEST(AreaEdit, UnionOfNeighboursAndOfCornerTouchingSquares)
{
    qenFlaecheMitPunkten a(rect(0, 0, 1, 1));
    ASSERT_TRUE(a.unite(qenFlaecheMitPunkten(rect(1, 0, 1, 1)), false, kTol));
    EXPECT_NEAR(a.getArea(true), 2.0, 1e-9);

    qenFlaecheMitPunkten b(rect(0, 0, 1, 1));
    // Two squares meeting in one point do not form one simple outline, so the union fails and must
    // leave the area as it was.
    EXPECT_FALSE(b.unite(qenFlaecheMitPunkten(rect(1, 1, 1, 1)), false, kTol));
    expectContour(b, rect(0, 0, 1, 1));
}

// The gap of 0.0001 lies within the tolerance of 0.001. The expected area is 2.0 and not 1.9999,
// so the gap has to be closed, not just overlooked.
TEST(AreaEdit, UnionSnapsAnEdgeThatMissesItsNeighbourByAHair)
{
    qenFlaecheMitPunkten a(points({{0, 0, 0}, {0.9999, 0, 0}, {0.9999, 1, 0}, {0, 1, 0}}));
    ASSERT_TRUE(a.unite(qenFlaecheMitPunkten(rect(1, 0, 1, 1)), false, AcGeTol(0.001, 0.001)));
    EXPECT_NEAR(a.getArea(true), 2.0, 1e-9);
}

TEST(AreaEdit, IntersectionAfterProjectingOntoTheFirstPlane)
{
    qenFlaecheMitPunkten a(rect(0, 0, 2, 2));
    // The second square floats 0.00005 above the first and is brought down to z = 0, where the
    // overlap from 1 to 2 in both directions has area 1. At a height of 0.001 the operation is
    // refused and the first square keeps its area of 4.
    ASSERT_TRUE(a.intersect(qenFlaecheMitPunkten(rect(1, 1, 2, 2, 0.00005)), {1.5, 1.5, 0}, false));
    EXPECT_NEAR(a.getArea(true), 1.0, 1e-9);
    EXPECT_NEAR(a.getKonturPoint(0).z, 0.0, 1e-12);

    qenFlaecheMitPunkten b(rect(0, 0, 2, 2));
    EXPECT_FALSE(b.intersect(qenFlaecheMitPunkten(rect(1, 1, 2, 2, 0.001)), {1.5, 1.5, 0}, false));
    EXPECT_NEAR(b.getArea(true), 4.0, 1e-9);
}

TEST(AreaEdit, SubtractionLeavesAHoleOrKeepsThePieceWithThePoint)
{
    qenFlaecheMitPunkten a(rect(0, 0, 10, 10));
    a.setFixCoordSys({1, 2, 0}, AcGeVector3d::kYAxis);
    // The small square lies wholly inside and becomes a hole: 100 - 4 = 96.
    ASSERT_TRUE(a.substract(qenFlaecheMitPunkten(rect(4, 4, 2, 2)), {1, 1, 0}, false));
    EXPECT_EQ(a.getLoecher().length(), 1);
    EXPECT_NEAR(a.getArea(true), 96.0, 1e-9);
    EXPECT_TRUE(a.getFixOrigin().isEqualTo({1, 2, 0})) << "results keep A's fixed system";

    qenFlaecheMitPunkten b(rect(0, 0, 10, 10));
    // The strip from x = 4 to 6 splits the square into two pieces of 4 by 10. The point (8, 5)
    // selects the right one. In the next case (5, 5) lies in the strip that was removed, so no
    // piece holds it and the area stays at 100.
    ASSERT_TRUE(b.substract(qenFlaecheMitPunkten(rect(4, -1, 2, 12)), {8, 5, 0}, false));
    EXPECT_NEAR(b.getArea(true), 40.0, 1e-9);
    EXPECT_TRUE(b.isPointInside({8, 5, 0}, true, true, true));

    qenFlaecheMitPunkten c(rect(0, 0, 10, 10));
    EXPECT_FALSE(c.substract(qenFlaecheMitPunkten(rect(4, -1, 2, 12)), {5, 5, 0}, false));
    EXPECT_NEAR(c.getArea(true), 100.0, 1e-9);
}

TEST(AreaEdit, OuterOnlyOperationsGiveBackTheHoles)
{
    qenFlaecheMitPunkten a(rect(0, 0, 10, 10));
    a.addLoch(rect(1, 1, 1, 1));
    // With the outer-only flag the union is formed from the contour, 100 + 50, and the hole is put
    // back afterwards, which gives 149.
    ASSERT_TRUE(a.unite(qenFlaecheMitPunkten(rect(10, 0, 5, 10)), true, kTol));
    ASSERT_EQ(a.getLoecher().length(), 1);
    EXPECT_NEAR(a.getArea(true), 149.0, 1e-9);
}

TEST(AreaEdit, CuttingARectangleKeepsThePieceWithThePoint)
{
    const qenStreckeMitPunkten cut(points({{3, -1, 0}, {3, 5, 0}}));
    qenFlaecheMitPunkten a(rect(0, 0, 10, 4));
    // The cut at x = 3 leaves pieces of 12 and 28, and (8, 2) picks the larger. (20, 2) is in
    // neither piece, so the cut is refused and the contour is unchanged.
    ASSERT_TRUE(a.cutThrough(cut, {8, 2, 0}));
    EXPECT_NEAR(a.getArea(true), 28.0, 1e-9);

    qenFlaecheMitPunkten b(rect(0, 0, 10, 4));
    EXPECT_FALSE(b.cutThrough(cut, {20, 2, 0}));
    expectContour(b, rect(0, 0, 10, 4));

    // A path from edge to edge exactly, and the pieces as a list with the holes handed on.
    qenFlaecheMitPunkten holed(rect(0, 0, 10, 4));
    holed.addLoch(rect(7, 1, 1, 1));
    qenStreckeMitPunktenArray paths;
    paths.Add(qenStreckeMitPunkten(points({{3, 0, 0}, {3, 4, 0}})));
    qenFlaecheMitPunktenArray pieces;
    ASSERT_TRUE(qenFlaechenUtil::cutThrough(pieces, holed, paths));
    ASSERT_EQ(pieces.GetSize(), 2);
    // The hole at x = 7 to 8 lies right of the cut, so this also pins which piece comes first. The
    // areas below are taken without holes: 12 + 28 = 40.
    EXPECT_EQ(pieces[0].getLoecher().length(), 1);
    EXPECT_NEAR(pieces[0].getArea(false) + pieces[1].getArea(false), 40.0, 1e-9);
}

TEST(AreaEdit, TransformMovesPointsCachesAndSystem)
{
    qenFlaecheMitPunkten a(rect(0, 0, 2, 2));
    a.addLoch(rect(0.5, 0.5, 1, 1));
    a.setFixCoordSys({1, 1, 0}, {2, 0, 0});
    // Asked for before the transform, so that values already worked out have to follow the move.
    // The probe at (10.2, 0.2) lies between the moved contour and the moved hole, which starts at
    // 10.5.
    EXPECT_NEAR(a.getArea(true), 3.0, 1e-9);
    a.transformBy(AcGeMatrix3d::translation({10, 0, 0}));
    EXPECT_TRUE(a.getKonturPoint(0).isEqualTo({10, 0, 0}));
    EXPECT_TRUE(a.getKonturPoint(0, 0).isEqualTo({10.5, 0.5, 0}));
    EXPECT_TRUE(a.getFixOrigin().isEqualTo({11, 1, 0}));
    EXPECT_TRUE(a.getFixXAxis().isEqualTo(AcGeVector3d::kXAxis)) << "normalised";
    EXPECT_TRUE(a.isPointInside({10.2, 0.2, 0}, true, true, true)) << "the cached region moved along";
    AcDbExtents extents;
    ASSERT_TRUE(a.getGeomExtents(extents));
    EXPECT_NEAR(extents.minPoint().x, 10.0, 1e-12);
}

TEST(AreaEdit, ClosestAndOppositeQueries)
{
    qenFlaecheMitPunkten a(rect(0, 0, 10, 4));
    a.addLoch(rect(4, 1, 2, 2));
    EXPECT_EQ(a.getClosestPoint({9, 3, 0}), 2);
    EXPECT_EQ(qenFlaecheMitPunkten().getClosestPoint({0, 0, 0}), -1);
    int hole = 0, s = 0, e = 0;
    // The point is 0.1 from the hole's lower edge and 1.1 from the contour's. With holes included
    // hole 0 wins; without them the contour does, reported as hole -1.
    ASSERT_TRUE(a.getClosestKonturSegTo(hole, s, e, {5, 1.1, 0}, true));
    EXPECT_EQ(hole, 0);
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(a.getClosestKonturSegTo(hole, s, e, {5, 1.1, 0}, false));
    EXPECT_EQ(hole, -1);
    EXPECT_EQ(s, 0);
    // Points 2 and 3 are equally far from edge 0; the expected answer is the lower index.
    EXPECT_EQ(a.getOppositePointIndexFromKonturKante(0), 2);
}

TEST(AreaEdit, CutRegionsDropTheOuterBoundary)
{
    const qenFlaecheMitPunkten area(rect(0, 0, 10, 4));
    qenStreckeMitPunktenArray paths;
    paths.Add(qenStreckeMitPunkten(points({{3, -1, 0}, {3, 5, 0}})));
    AcArray<AcDbRegion*> regions;
    // The path starts and ends outside the area, yet just the two inner pieces, 12 and 28, are
    // returned.
    ASSERT_TRUE(qenFlaechenUtil::createRegions(regions, area, paths));
    ASSERT_EQ(regions.length(), 2);
    double total = 0.0;
    for (AcDbRegion* region : regions) {
        double a = 0.0;
        region->getArea(a);
        total += a;
        // The regions are not in a drawing, so the caller owns them and has to delete them.
        delete region;
    }
    EXPECT_NEAR(total, 40.0, 1e-9);
    EXPECT_EQ(area.getKonturPoints().length(), 4) << "the area itself is not changed";
}
