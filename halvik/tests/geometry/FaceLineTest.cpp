// 3D faces, line segments and turn angles.
#include "halvik/Face3d.h"
#include "halvik/qenLine3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The 1e-6 tolerance is far wider than the 1e-9 nudge used for one face point below and far
// narrower than the 1-unit offsets that must be refused.
const AcGeTol kTol(1e-6, 1e-6);

// A square with side 10 in the plane z = 0, its corners running counter-clockwise as seen from +Z.
// A failing set() is only recorded, since EXPECT does not stop the test, so the face comes back
// either way.
Face3d unitSquare()
{
    Face3d face;
    AcGePoint3dArray corners;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0),
                                 AcGePoint3d(0, 10, 0)})
        corners.append(p);
    EXPECT_EQ(face.set(corners), 1);
    return face;
}

}  // namespace

TEST(Face3d, PointsInsideOnEdgesAndOutside)
{
    const Face3d face = unitSquare();
    struct Case {
        AcGePoint3d point;
        int in;
    };
    // The border belongs to the face: the edge point (10, 5, 0) and the corner (0, 0, 0) both give
    // 1. (5, 5, 1) lies above the middle but 1 off the plane, so it gives 0. (-5, 10, 0) is level
    // with the top edge but beyond its end.
    for (const Case& c : {Case{{5, 5, 0}, 1}, Case{{10, 5, 0}, 1}, Case{{0, 0, 0}, 1}, Case{{5, 0, 0}, 1},
                          Case{{15, 5, 0}, 0}, Case{{5, 5, 1}, 0}, Case{{-5, 10, 0}, 0},
                          // The first test ray runs straight through the corner (10, 10).
                          Case{{10, 5 - 1e-9, 0}, 1}, Case{{5, -5, 0}, 0}})
        EXPECT_EQ(face.isIn(c.point, kTol), c.in) << c.point.x << "," << c.point.y << "," << c.point.z;
    // A face that never received corners contains nothing, not even the origin.
    EXPECT_EQ(Face3d().isIn({0, 0, 0}, kTol), 0);
}

// The first four corners lie in z = 0 and the fifth at z = 1. set() then reports 0, yet the face
// is not emptied, so a caller must look at the return value and not at the corner count.
TEST(Face3d, OffPlaneFifthCornerKeepsTheFirstFour)
{
    Face3d face;
    AcGePoint3dArray corners;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0),
                                 AcGePoint3d(0, 1, 0), AcGePoint3d(0.5, 0.5, 1)})
        corners.append(p);
    EXPECT_EQ(face.set(corners), 0);
    EXPECT_EQ(face.corners().GetSize(), 4);

    Face3d collinear;
    AcGePoint3dArray line;
    // Three points on the X axis define no plane, so set() refuses them although there are enough
    // points for a triangle.
    for (double x : {0.0, 1.0, 2.0})
        line.append(AcGePoint3d(x, 0, 0));
    EXPECT_EQ(collinear.set(line), 0);
}

TEST(Face3d, CornersFromSixPointsAndFromAChainOfLines)
{
    Face3d face;
    EXPECT_EQ(face.set({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), 1);
    EXPECT_EQ(face.corners().GetSize(), 4);
    qenLine3dCArray lines;
    // Each line starts where the one before it ends, and the last returns to the first start. The
    // eight end points therefore give four corners. The same face object held four corners
    // already, so a count of 4 also shows that set() replaces and does not append.
    lines.Add(qenLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)));
    lines.Add(qenLine3d(AcGePoint3d(4, 0, 0), AcGePoint3d(4, 4, 0)));
    lines.Add(qenLine3d(AcGePoint3d(4, 4, 0), AcGePoint3d(0, 4, 0)));
    lines.Add(qenLine3d(AcGePoint3d(0, 4, 0), AcGePoint3d(0, 0, 0)));
    EXPECT_EQ(face.set(lines), 1);
    EXPECT_EQ(face.corners().GetSize(), 4);
    EXPECT_EQ(face.isIn({2, 2, 0}, kTol), 1);
    // The line runs parallel to Z from z = -5 to z = 5 and pierces the face at (2, 2, 0).
    const qenLine3d through(AcGePoint3d(2, 2, -5), AcGePoint3d(2, 2, 5));
    EXPECT_EQ(face.intersectWith(through, kTol), 1);
    EXPECT_TRUE(face.getIntersection(through, kTol).isEqualTo({2, 2, 0}));
    // At x = 9 the line meets the plane but misses the 4 by 4 face. The miss is reported as
    // DBL_MAX in x, so callers have to test x before they use the point.
    EXPECT_EQ(face.getIntersection(qenLine3d(AcGePoint3d(9, 2, -5), AcGePoint3d(9, 2, 5)), kTol).x, DBL_MAX);
}

TEST(Line3d, SplittingAtTheEnds)
{
    qenLine3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    qenLine3d rest;
    // teilen() shortens the line to the part before the split point and puts the remainder into
    // rest. A split at the start point is accepted and leaves 0 and 10 as the two lengths.
    EXPECT_EQ(line.teilen({0, 0, 0}, rest, true), 1);
    EXPECT_DOUBLE_EQ(line.length(), 0.0);
    EXPECT_DOUBLE_EQ(rest.length(), 10.0);

    qenLine3d other(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // The end point is refused although the start point was accepted, and so is (5, 1, 0), which
    // lies 1 beside the line.
    EXPECT_EQ(other.teilen({10, 0, 0}, rest, true), 0);
    EXPECT_EQ(other.teilen({5, 1, 0}, rest, true), 0);
    EXPECT_EQ(other.teilen({4, 0, 0}, rest, true), 1);
    EXPECT_TRUE(other.endPoint().isEqualTo({4, 0, 0}));
    EXPECT_TRUE(rest.startPoint().isEqualTo({4, 0, 0}));
}

TEST(Line3d, SharedPointsTouchingAndOverlap)
{
    const qenLine3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // -1 means that both end points are shared, here with the direction reversed, 1 that one is
    // shared and 0 none. A plain test for non-zero would mix up the first two.
    EXPECT_EQ(a.gemeinsamerPunkt(qenLine3d(AcGePoint3d(10, 0, 0), AcGePoint3d(0, 0, 0)), 1e-6), -1);
    EXPECT_EQ(a.gemeinsamerPunkt(qenLine3d(AcGePoint3d(10, 0, 0), AcGePoint3d(20, 5, 0)), 1e-6), 1);
    EXPECT_EQ(a.gemeinsamerPunkt(qenLine3d(AcGePoint3d(3, 3, 0), AcGePoint3d(20, 5, 0)), 1e-6), 0);

    // An overlap needs a common stretch. This line leaves the shared point (0, 0, 0) in the
    // opposite direction, so it only touches. The next one shares x = 0 to 5 and counts.
    EXPECT_EQ(a.ueberlappt(qenLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(-5, 0, 0)), 1e-6), 0);
    EXPECT_EQ(a.ueberlappt(qenLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)), 1e-6), 1);
    EXPECT_EQ(a.ueberlappt(qenLine3d(AcGePoint3d(2, 0, 0), AcGePoint3d(5, 0, 0)), 1e-6), 1);
    EXPECT_EQ(a.ueberlappt(qenLine3d(AcGePoint3d(12, 0, 0), AcGePoint3d(15, 0, 0)), 1e-6), 0);
    EXPECT_EQ(a.ueberlappt(qenLine3d(AcGePoint3d(2, 1, 0), AcGePoint3d(5, 1, 0)), 1e-6), 0);

    // Touching is the end-to-end case: a common point at x = 10 is enough, while a gap of 1 is
    // not.
    EXPECT_EQ(a.beruehrt(qenLine3d(AcGePoint3d(10, 0, 0), AcGePoint3d(15, 0, 0)), 1e-6), 1);
    EXPECT_EQ(a.beruehrt(qenLine3d(AcGePoint3d(11, 0, 0), AcGePoint3d(15, 0, 0)), 1e-6), 0);
    // Both ends must lie on the containing line. An end at x = 15 is past 10, so the partial
    // overlap does not count.
    EXPECT_EQ(a.beinhaltet(qenLine3d(AcGePoint3d(2, 0, 0), AcGePoint3d(5, 0, 0)), 1e-6), 1);
    EXPECT_EQ(a.beinhaltet(qenLine3d(AcGePoint3d(2, 0, 0), AcGePoint3d(15, 0, 0)), 1e-6), 0);
}

TEST(Line3d, IntersectionsAndOffsets)
{
    const qenLine3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcGePoint3d p;
    EXPECT_EQ(a.intersectWith(qenLine3d(AcGePoint3d(5, -5, 0), AcGePoint3d(5, 5, 0)), p, 0.0, 1e-9), 1);
    EXPECT_TRUE(p.isEqualTo({5, 0, 0}));
    EXPECT_EQ(a.intersectWith(qenLine3d(AcGePoint3d(15, -5, 0), AcGePoint3d(15, 5, 0)), p, 0.0, 1e-9), 0);
    // The fourth argument lets the hit lie beyond the end of the line. x = 10.5 is 0.5 past the
    // end and passes with 1.0, while x = 15 above fails with 0.0.
    EXPECT_EQ(a.intersectWith(qenLine3d(AcGePoint3d(10.5, -5, 0), AcGePoint3d(10.5, 5, 0)), p, 1.0, 1e-9), 1);
    EXPECT_EQ(a.intersectWith(AcGePlane(AcGePoint3d(4, 0, 0), AcGeVector3d::kXAxis), p, kTol), 1);
    EXPECT_EQ(a.intersectWith(AcGePlane(AcGePoint3d(14, 0, 0), AcGeVector3d::kXAxis), p, kTol), 0);

    qenLine3d b(a);
    // With true the line moves towards the point, from y = 0 to y = 2. With false it moves away
    // again, which brings it back to y = 0 for the next step.
    b.versetz(2.0, AcGePoint3d(3, 5, 0), true);
    EXPECT_TRUE(b.startPoint().isEqualTo({0, 2, 0}));
    b.versetz(2.0, AcGePoint3d(3, 5, 0), false);
    EXPECT_TRUE(b.startPoint().isEqualTo({0, 0, 0}));
    // The vector gives only the direction: its length of 7 does not matter, and the line rises by
    // 3.
    b.versetz(3.0, AcGeVector3d(0, 0, 7));
    EXPECT_TRUE(b.endPoint().isEqualTo({10, 0, 3}));
    EXPECT_TRUE(b.midPoint().isEqualTo({5, 0, 3}));
    EXPECT_TRUE(b.umkehren().startPoint().isEqualTo({10, 0, 3}));
    EXPECT_TRUE(b.isEqualTo(qenLine3d(AcGePoint3d(0, 0, 3), AcGePoint3d(10, 0, 3)), kTol));
}

TEST(TurnAngle, StraightLeftAndRight)
{
    const AcGePlane& xy = AcGePlane::kXYPlane;
    const AcGePoint3d a(0, 0, 0), b(1, 0, 0);
    EXPECT_NEAR(getAnschlussWinkel(a, b, {2, 0, 0}, xy), 0.0, 1e-12);
    double angle = 0.0;
    // The path heads along +X and then turns to +Y. Left turns are negative and right turns
    // positive, so this gives -90 degrees.
    EXPECT_NEAR(getAnschlussWinkel(a, b, {1, 1, 0}, xy), -kPi / 2, 1e-12);
    // istRechts() answers 1 only for the right turn, and it also hands out the signed angle when a
    // pointer is given.
    EXPECT_EQ(istRechts(a, b, {1, 1, 0}, xy, &angle), 0);
    EXPECT_NEAR(angle, -kPi / 2, 1e-12);
    EXPECT_NEAR(getAnschlussWinkel(a, b, {1, -1, 0}, xy), kPi / 2, 1e-12);
    EXPECT_EQ(istRechts(a, b, {1, -1, 0}, xy), 1);

    // The member versions take the line's start and end as the first two points, so only the third
    // is passed.
    const qenLine3d line(a, b);
    EXPECT_NEAR(line.getAnschlussWinkel({1, -1, 0}, xy), kPi / 2, 1e-12);
    EXPECT_EQ(line.istRechts({1, 1, 0}, xy), 0);
    // Across the half turn: from angle 350 degrees to 10 degrees is a left turn of 20 degrees.
    const AcGePoint3d c(std::cos(-0.1745329), std::sin(-0.1745329), 0);
    // Subtracting the two directions would give 340 degrees, so the result has to be brought back
    // into the half turn: 20 degrees are 0.3490658, negative for left. The tolerance is 1e-6
    // because the angles are written with seven decimals.
    EXPECT_NEAR(getAnschlussWinkel(AcGePoint3d::kOrigin, c, c + AcGeVector3d(std::cos(0.1745329), std::sin(0.1745329), 0), xy),
                -0.3490658, 1e-6);
    EXPECT_NEAR(getAnschlussWinkel(a, b, {2, 0, 0}), 0.0, 1e-12) << "three points on a line span no plane";
}
