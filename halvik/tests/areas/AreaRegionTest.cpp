// Regions of areas: validity, measures, retries for far-off and spiked contours, point tests
// and the conversion of regions back into areas.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenFlaechenUtil.h"

#include "AreaTestSupport.h"

#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbRegion.h>

#include <gtest/gtest.h>

#include <memory>

using areatest::points;
using areatest::rect;

namespace {

// Fault settings are made through static calls, so they outlive the test that made them. TearDown
// resets them after a test, even when an ASSERT has ended its body early; without it the limits
// set for the far-off contours would make regions fail in the tests that follow.
class AreaRegion : public ::testing::Test {
protected:
    void TearDown() override { AcDbFaultInjection::reset(); }
};

}  // namespace

TEST_F(AreaRegion, TwoPointsAreInvalid)
{
    const qenFlaecheMitPunkten area(points({{1, 1, 0}, {5, 1, 0}}));
    EXPECT_FALSE(area.isValid());
    EXPECT_EQ(area.getArea(true), 0.0);
    EXPECT_TRUE(area.getCenterPoint(true).isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(area.getNormal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(area.getLowerLeftCorner().isEqualTo(AcGePoint3d::kOrigin));
    // Both start at 1, so the zeros checked below prove that the call clears its outputs even when
    // it returns false.
    double w = 1, h = 1;
    EXPECT_FALSE(area.getSizeLocalXY(w, h));
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(h, 0.0);
}

TEST_F(AreaRegion, MeasuresOfARectangleInAnInclinedPlane)
{
    // The rectangle 4 x 2 at (1, 1) in the plane x = 3, seen through the plane's system.
    const qenFlaecheMitPunkten area(points({{3, 1, 1}, {3, 5, 1}, {3, 5, 3}, {3, 1, 3}}));
    ASSERT_TRUE(area.isValid());
    EXPECT_NEAR(area.getArea(false), 8.0, 1e-9);
    // The centre is the middle of the ranges: y from 1 to 5 gives 3, z from 1 to 3 gives 2, and x
    // is 3 throughout.
    EXPECT_TRUE(area.getCenterPoint(false).isEqualTo({3, 3, 2}, AcGeTol(1e-9, 1e-9)));
    // isParallelTo accepts both directions, so the sign of the normal is left open here.
    EXPECT_TRUE(area.getNormal().isParallelTo(AcGeVector3d::kXAxis));
    double w = 0, h = 0;
    ASSERT_TRUE(area.getSizeLocalXY(w, h));
    EXPECT_NEAR(w, 4.0, 1e-9);
    EXPECT_NEAR(h, 2.0, 1e-9);
    EXPECT_TRUE(area.getLowerLeftCorner().isEqualTo({3, 1, 1}, AcGeTol(1e-9, 1e-9)));
    AcGePoint3d hit;
    // The ray from (0, 2, 2) along X meets the plane x = 3 at (3, 2, 2), inside y 1 to 5 and z 1
    // to 3. With y = 9 it meets the plane outside the contour, and along Y it runs parallel to the
    // plane and has no hit at all.
    EXPECT_TRUE(area.getPointInFlaeche(hit, {0, 2, 2}, AcGeVector3d::kXAxis, true));
    EXPECT_TRUE(hit.isEqualTo({3, 2, 2}));
    EXPECT_FALSE(area.getPointInFlaeche(hit, {0, 9, 2}, AcGeVector3d::kXAxis, true));
    EXPECT_FALSE(area.getPointInFlaeche(hit, {0, 2, 2}, AcGeVector3d::kYAxis, false));
}

TEST_F(AreaRegion, ClosedAndOpenContourGiveTheSameRegion)
{
    AcGePoint3dArray closed = rect(0, 0, 3, 2);
    // The first corner is repeated at the end, so this list has five points for the same
    // rectangle.
    closed.append(closed.first());
    const qenFlaecheMitPunkten a(rect(0, 0, 3, 2));
    const qenFlaecheMitPunkten b(closed);
    EXPECT_NEAR(a.getArea(false), b.getArea(false), 1e-12);
    // Comparing a with b alone would also pass if both had no region and area 0; the value 3 x 2 =
    // 6 rules that out.
    EXPECT_NEAR(b.getArea(false), 6.0, 1e-9);
}

TEST_F(AreaRegion, FarOffContourIsBuiltScaledDownAndScaledBack)
{
    // The contour lies at x = 2e7, beyond the limit of 1e7, so the first attempt fails and the
    // region has to come from the scaled retry. The extents then show that it was moved back to
    // its real place and size.
    AcDbFaultInjection::failRegionsBeyond(1e7);
    const qenFlaecheMitPunkten area(rect(2e7, 0, 100, 50));
    ASSERT_TRUE(area.isValid());
    EXPECT_NEAR(area.getArea(false), 5000.0, 1e-3);
    AcDbExtents extents;
    ASSERT_EQ(area.getRegion(false)->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.minPoint().x, 2e7, 1e-3);
    EXPECT_NEAR(extents.maxPoint().x, 2e7 + 100, 1e-3);

    // Below the threshold of the retry a failing contour stays without region.
    AcDbFaultInjection::failRegionsBeyond(1e6);
    // With the limit at 1e6 a contour at 5e6 fails as well, but it gets no retry. The two cases
    // together put the threshold of the retry above the coordinates here and below those of the
    // first contour.
    EXPECT_FALSE(qenFlaecheMitPunkten(rect(5e6, 0, 100, 50)).isValid());
}

TEST_F(AreaRegion, SpikeIsDroppedFromFivePointsButFourAreNotRetried)
{
    // (4, 8) is a spike: the contour runs up to it and straight back.
    const qenFlaecheMitPunkten spiked(points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 8, 0}, {4, 2, 0}, {0, 4, 0}}));
    // createRegion hands its result to the caller, who must delete it, while the pointer from
    // getRegion belongs to the area and must not be deleted.
    std::unique_ptr<AcDbRegion> plain(qenFlaechenUtil::createRegion(spiked.getKonturPoints()));
    ASSERT_TRUE(plain);
    double area = 0;
    plain->getArea(area);
    // What remains is a trapezoid with the side from 0 to 2 at x = 4, the side from 0 to 4 at x =
    // 0 and width 4: (2 + 4) / 2 * 4 = 12.
    EXPECT_NEAR(area, 12.0, 1e-9) << "the region of (0,0), (4,0), (4,4), (4,2), (0,4) ... without the spike";

    // Here (4, 4) is the tip of the spike. Dropping it would leave a proper triangle, yet a
    // contour of four points is given up without that attempt.
    const qenFlaecheMitPunkten four(points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 2, 0}}));
    EXPECT_FALSE(four.isValid());
}

TEST_F(AreaRegion, KonturPointIndexes)
{
    const qenFlaecheMitPunkten area(rect(0, 0, 2, 1));
    // An index may run over by one at either end: -1 gives the last corner and 4, the number of
    // corners, gives the first. Anything further out gives the origin instead of an error.
    EXPECT_TRUE(area.getKonturPoint(-1).isEqualTo({0, 1, 0}));
    EXPECT_TRUE(area.getKonturPoint(4).isEqualTo({0, 0, 0}));
    EXPECT_TRUE(area.getKonturPoint(5).isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(area.getKonturPoint(7, 0).isEqualTo(AcGePoint3d::kOrigin));
    AcGePoint3d s, e;
    // Edge -1 is the closing edge from the last corner back to the first. Edges are stricter than
    // points at the upper end: index 4 is refused, although getKonturPoint accepts it.
    EXPECT_TRUE(area.getKonturKante(s, e, -1));
    EXPECT_TRUE(s.isEqualTo({0, 1, 0}) && e.isEqualTo({0, 0, 0}));
    EXPECT_FALSE(area.getKonturKante(s, e, 4));
    EXPECT_EQ(area.getKonturKanten().length(), 4);
}

TEST_F(AreaRegion, PointInsideAHoleDependsOnTheFlags)
{
    qenFlaecheMitPunkten area(rect(0, 0, 10, 10));
    area.addLoch(rect(4, 4, 2, 2));
    const AcGePoint3d inHole(5, 5, 0), onHoleEdge(4, 5, 0), inArea(1, 1, 0), onOuterEdge(0, 5, 0);
    // The cases fix the three flags. The first, when false, takes out points strictly inside a
    // hole but leaves the hole's edge in. The second decides whether the outer contour counts as
    // inside. The third, when false, takes out the hole together with its edge, even if the first
    // is true.
    EXPECT_TRUE(area.isPointInside(inHole, true, true, true));
    EXPECT_FALSE(area.isPointInside(inHole, true, true, false));
    EXPECT_FALSE(area.isPointInside(onHoleEdge, true, true, false));
    EXPECT_TRUE(area.isPointInside(onHoleEdge, false, true, true)) << "only points strictly inside a hole are out";
    EXPECT_FALSE(area.isPointInside(inHole, false, true, true));
    EXPECT_TRUE(area.isPointInside(inArea, true, true, false));
    EXPECT_TRUE(area.isPointInside(onOuterEdge, true, true, true));
    EXPECT_FALSE(area.isPointInside(onOuterEdge, true, false, true));
    EXPECT_FALSE(area.isPointInside({20, 5, 0}, true, true, true));
    // With true the hole is deducted, 100 - 2 * 2 = 96; with false only the outer contour counts.
    EXPECT_NEAR(area.getArea(true), 96.0, 1e-9);
    EXPECT_NEAR(area.getArea(false), 100.0, 1e-9);
}

TEST_F(AreaRegion, RegionOfSeveralFacesGivesAsManyAreas)
{
    std::unique_ptr<AcDbRegion> a(qenFlaechenUtil::createRegion(rect(0, 0, 1, 1)));
    std::unique_ptr<AcDbRegion> b(qenFlaechenUtil::createRegion(rect(5, 0, 2, 1)));
    // The rectangles span x 0 to 1 and x 5 to 7 and do not touch, so the union is one region with
    // two separate faces.
    ASSERT_EQ(a->booleanOper(AcDb::kBoolUnite, b.get()), Acad::eOk);
    qenFlaecheMitPunktenArray areas;
    areas.Add(qenFlaecheMitPunkten(rect(9, 9, 1, 1)));
    ASSERT_TRUE(qenFlaechenUtil::regionToFlaechen(areas, a.get()));
    ASSERT_EQ(areas.GetSize(), 2) << "the list is emptied first";
    // The sum 1 + 2 = 3 does not depend on the order in which the faces are returned.
    EXPECT_NEAR(areas[0].getArea(true) + areas[1].getArea(true), 3.0, 1e-9);
    EXPECT_EQ(areas[0].getKonturPoints().length(), 4);

    // With a hole: the interior loop becomes a hole of the area.
    qenFlaecheMitPunkten holed(rect(0, 0, 10, 10));
    holed.addLoch(rect(4, 4, 2, 2));
    ASSERT_TRUE(qenFlaechenUtil::regionToFlaechen(areas, holed.getRegion(true)));
    ASSERT_EQ(areas.GetSize(), 1);
    ASSERT_EQ(areas[0].getLoecher().length(), 1);
    EXPECT_NEAR(areas[0].getArea(true), 96.0, 1e-9);
    EXPECT_FALSE(qenFlaechenUtil::regionToFlaechen(areas, nullptr));
}

TEST_F(AreaRegion, CopiesTakeNoCachesAndChangesDropThem)
{
    qenFlaecheMitPunkten area(rect(0, 0, 2, 2));
    const AcDbRegion* before = area.getRegion(false);
    ASSERT_NE(before, nullptr);
    qenFlaecheMitPunkten copy(area);
    // A copy has to build a region of its own; sharing the cached pointer would leave two owners
    // for one object.
    EXPECT_NE(copy.getRegion(false), before);
    // The new corner adds a triangle of base 2 and height 1 to the square, so the area grows from
    // 4 to 5. A cache that survived the change would still give 4. The pointer in before must not
    // be used from here on.
    area.appendKonturPoint({-1, 1, 0});
    EXPECT_NEAR(area.getArea(false), 5.0, 1e-9);
    EXPECT_NEAR(copy.getArea(false), 4.0, 1e-9);
    area.cleanAll();
    EXPECT_FALSE(area.isValid());
    EXPECT_EQ(area.getFixOrigin().x, DBL_MAX);
}

TEST_F(AreaRegion, ModuleToleranceStartsAsTheGlobalOne)
{
    EXPECT_EQ(qenFlaechenUtil::getTol().equalPoint(), AcGeContext::gTol.equalPoint());
    // Equal addresses show that getTol returns a reference to one lasting object and not a fresh
    // copy per call.
    EXPECT_EQ(&qenFlaechenUtil::getTol(), &qenFlaechenUtil::getTol());
}

TEST_F(AreaRegion, BecomingOneOfItsOwnHolesKeepsThatHole)
{
    qenFlaecheMitPunkten area(rect(0, 0, 10, 10));
    area.addLoch(rect(4, 4, 2, 2));
    area.getLoecher()[0]->addLoch(rect(4.5, 4.5, 1, 1));
    // The source is owned by the target. set must take over the source's contour and holes before
    // it releases its own, or it would read a deleted object. The result is the 2 x 2 hole with
    // its nested 1 x 1 hole: 4 without deduction, 3 with it.
    area.set(*area.getLoecher()[0]);
    EXPECT_NEAR(area.getArea(false), 4.0, 1e-9);
    EXPECT_EQ(area.getLoecher().length(), 1);
    EXPECT_NEAR(area.getArea(true), 3.0, 1e-9);
}

TEST_F(AreaRegion, InsideWithGapKeepsClearOfEdgesAndHoles)
{
    qenFlaecheMitPunkten area(rect(0, 0, 10, 10));
    area.addLoch(rect(4, 4, 2, 2));
    // This rectangle ends at x = 3 and y = 3, so it keeps a distance of 1 from both the contour
    // and the hole.
    EXPECT_TRUE(area.isInsideWithGap(rect(1, 1, 2, 2), 1e-6));
    EXPECT_FALSE(area.isInsideWithGap(rect(0, 1, 2, 2), 1e-6)) << "on the contour";
    EXPECT_FALSE(area.isInsideWithGap(rect(5e-7, 1, 2, 2), 1e-6)) << "within the gap of the contour";
    EXPECT_TRUE(area.isInsideWithGap(rect(2e-6, 1, 2, 2), 1e-6));
    EXPECT_FALSE(area.isInsideWithGap(rect(3, 3, 2, 2), 1e-6)) << "over the hole";
    // The right side lies at 3.9 + 0.1 = 4, on the left edge of the hole, so touching already
    // counts as too close.
    EXPECT_FALSE(area.isInsideWithGap(rect(3.9, 4, 0.1, 1), 1e-6)) << "touching the hole";
    EXPECT_FALSE(area.isInsideWithGap(rect(4.5, 4.5, 1, 1), 1e-6)) << "inside the hole";
    EXPECT_FALSE(area.isInsideWithGap(rect(8, 8, 4, 1), 1e-6)) << "across the contour";
    // An area of two points has no valid region, so nothing can lie inside it.
    EXPECT_FALSE(qenFlaecheMitPunkten(points({{0, 0, 0}, {4, 0, 0}})).isInsideWithGap(rect(1, 1, 1, 1), 1e-6));
}
