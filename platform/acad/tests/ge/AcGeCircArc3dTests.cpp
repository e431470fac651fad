/*
 * Checks circular arcs in space: building them from three points or from centre, normal and
 * angles, then measuring, transforming and intersecting them. An arc runs counterclockwise about
 * its normal from its start angle to its end angle, and the expected values follow from that rule.
 * Constructors and transforms throw on geometry they cannot represent, while the setters return a
 * status. Tables of cases cover the three-point construction and the projected intersections.
 */
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeScale3d.h>

#include "GeTestSupport.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(AcGeCircArc3d, ThreePointArcs) {
  struct Case {
    AcGePoint3d start, mid, end;
    AcGePoint3d center;
    double radius;
    AcGeVector3d normal;
    // Equals the sweep, since a three-point arc starts at angle 0. In the third case the arc
    // passes (-1, 0) at half a turn and ends at (0, -1), which is 3/4 of a turn.
    double endAngle;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, 1.0, {0, 0, 1}, kPi},
      // the same points run the other way: clockwise about Z
      {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1.0, {0, 0, -1}, kPi},
      // more than half a turn
      {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 0}, 1.0, {0, 0, 1}, 3 * kPi / 2},
      // off the origin, in a vertical plane
      {{5, 2, 3}, {5, 4, 5}, {5, 6, 3}, {5, 4, 3}, 2.0, {-1, 0, 0}, kPi},
  };
  for (const Case& c : cases) {
    const AcGeCircArc3d arc(c.start, c.mid, c.end);
    EXPECT_TRUE(near3(arc.center(), c.center)) << c.start;
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_TRUE(near3(arc.normal(), c.normal)) << c.start;
    // The reference vector points at the start point, whatever direction that is.
    EXPECT_DOUBLE_EQ(arc.startAng(), 0.0);
    EXPECT_NEAR(arc.endAng(), c.endAngle, 1e-12);
    EXPECT_TRUE(near3(arc.startPoint(), c.start));
    EXPECT_TRUE(near3(arc.endPoint(), c.end));
    EXPECT_TRUE(arc.isOn(c.mid));
    EXPECT_NEAR(arc.length(), c.radius * c.endAngle, 1e-12);
  }
}

TEST(AcGeCircArc3d, SkewThreePointArcPassesThroughItsPoints) {
  const AcGePoint3d a(1, 2, 3), b(4, -1, 2), c(0, 5, -2);
  const AcGeCircArc3d arc(a, b, c);
  // The centre has no round coordinates here, so the test checks equal distance to the three
  // points instead.
  EXPECT_NEAR(arc.center().distanceTo(a), arc.radius(), 1e-9);
  EXPECT_NEAR(arc.center().distanceTo(b), arc.radius(), 1e-9);
  EXPECT_NEAR(arc.center().distanceTo(c), arc.radius(), 1e-9);
  EXPECT_TRUE(near3(arc.startPoint(), a));
  EXPECT_TRUE(near3(arc.endPoint(), c));
  const double mid = arc.paramOf(b);
  // The second point has to lie strictly inside the sweep; an arc running the other way round
  // would pass the distance checks but fail here.
  EXPECT_GT(mid, arc.startAng());
  EXPECT_LT(mid, arc.endAng());
}

TEST(AcGeCircArc3d, DegenerateThreePointsAreRefused) {
  const AcGePoint3d a(0, 0, 0), b(1, 1, 1), c(2, 2, 2);
  EXPECT_THROW(AcGeCircArc3d(a, b, c), std::invalid_argument);
  AcGeCircArc3d arc;
  EXPECT_EQ(arc.set(a, b, c), AcGe::kLinearlyDependentArg1Arg2Arg3);
  EXPECT_EQ(arc.set(a, a, c), AcGe::kEqualArg1Arg2);
  EXPECT_EQ(arc.set(a, b, a), AcGe::kEqualArg1Arg3);
  // Still the radius of the default arc, as the three failed calls changed nothing.
  EXPECT_DOUBLE_EQ(arc.radius(), 1.0);  // unchanged
}

TEST(AcGeCircArc3d, ClosestPointAndParameters) {
  // Quarter arc from +X to +Y about the origin, radius 2.
  const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.0, kPi / 2);
  // The point is dropped to the arc's plane, losing z = 7, and then pulled to radius 2 along the
  // diagonal: 2 / sqrt(2) = sqrt(2) for x and y.
  EXPECT_TRUE(near3(arc.closestPointTo(AcGePoint3d(3, 3, 7)), AcGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0)));
  // Outside the arc's sweep the nearer end wins.
  EXPECT_TRUE(near3(arc.closestPointTo(AcGePoint3d(1, -3, 0)), AcGePoint3d(2, 0, 0)));
  // The end (0, 2) is sqrt(10) away, the start (2, 0) sqrt(26).
  EXPECT_TRUE(near3(arc.closestPointTo(AcGePoint3d(-3, 1, 0)), AcGePoint3d(0, 2, 0)));
  // The parameter is the plain angle of the point and is not clamped to the sweep, which ends at
  // pi / 2.
  EXPECT_NEAR(arc.paramOf(AcGePoint3d(0, -5, 0)), 3 * kPi / 2, 1e-12);
  // On the full circle, but outside the sweep.
  EXPECT_FALSE(arc.isOn(AcGePoint3d(-2, 0, 0)));
  EXPECT_FALSE(arc.isClosed());
  EXPECT_TRUE(AcGeCircArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0).isClosed());
}

TEST(AcGeCircArc3d, IsInsideTheFullCircle) {
  const AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0);
  EXPECT_TRUE(circle.isInside(AcGePoint3d(0.5, 0.5, 0)));
  EXPECT_TRUE(circle.isInside(AcGePoint3d(-0.9, 0, 0)));
  EXPECT_FALSE(circle.isInside(AcGePoint3d(1, 0, 0)));  // on the circle
  // Within the circle's bounding square, yet 0.64 + 0.64 = 1.28 exceeds the squared radius of 1.
  EXPECT_FALSE(circle.isInside(AcGePoint3d(0.8, 0.8, 0)));
}

TEST(AcGeCircArc3d, AnglesAreNormalisedAboveTheStart) {
  AcGeCircArc3d arc;
  arc.setAngles(kPi, kPi / 2);
  // The end pi / 2 lies below the start pi, so a full turn is added: pi / 2 + 2 pi = 2.5 pi.
  EXPECT_NEAR(arc.endAng(), 2.5 * kPi, 1e-12);
  arc.setAngles(0.0, 10.0);
  // A sweep of 10 exceeds a full turn (about 6.28) and is cut to one, not wrapped to the
  // remainder.
  EXPECT_NEAR(arc.endAng(), 2 * kPi, 1e-12);
  // The reference vector is made perpendicular to the normal.
  arc.set(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 1), 1.0);
  EXPECT_TRUE(near3(arc.refVec(), AcGeVector3d::kXAxis));
  // A reference vector parallel to the normal has no perpendicular part left to use.
  EXPECT_EQ(arc.setAxes(AcGeVector3d::kZAxis, AcGeVector3d(0, 0, 3)), AcGe::kDegenerateGeometry);
}

TEST(AcGeCircArc3d, MirrorKeepsEndsOnTheImages) {
  AcGeCircArc3d arc(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 1, 0), AcGePoint3d(3, 0, 0));
  const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
  arc.transformBy(mirror);
  // A reflection reverses the sense of rotation, yet start and end must not trade places: x = 1
  // maps to -1 and x = 3 to -3.
  EXPECT_TRUE(near3(arc.startPoint(), AcGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(near3(arc.endPoint(), AcGePoint3d(-3, 0, 0)));
  EXPECT_TRUE(arc.isOn(AcGePoint3d(-2, 1, 0)));
  const AcGeCircArc3d before = arc;
  // Unequal scaling would turn the circle into an ellipse, so it is refused and the arc stays as
  // it was.
  EXPECT_THROW(arc.transformBy(AcGeMatrix3d(AcGeScale3d(1, 2, 1))), std::invalid_argument);
  EXPECT_TRUE(near3(arc.center(), before.center()));
}

// Projections along a direction: a line above the plane meets the circle where its shadow does.
TEST(AcGeCircArc3d, ProjectedIntersections) {
  const AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
  struct Case {
    const char* what;
    AcGePoint3d from, to;
    bool segment;
    AcGeVector3d dir;
    int count;
    // The x of the first meeting, first in the direction the line runs. In the slanted case the
    // line at y = 1, z = 1 slides along (0, 1, 1) to y = 0, so its shadow passes through the
    // centre and enters at x = -2.
    double firstX;
  };
  const Case cases[] = {
      {"straight down through the centre", {-5, 0, 3}, {5, 0, 3}, false, {0, 0, 1}, 2, -2.0},
      {"slanted projection shifts the shadow", {-5, 1, 1}, {5, 1, 1}, false, {0, 1, 1}, 2, -2.0},
      {"a tangent counts once", {-5, 2, 4}, {5, 2, 4}, false, {0, 0, 1}, 1, 0.0},
      {"a miss", {-5, 3, 4}, {5, 3, 4}, false, {0, 0, 1}, 0, 0.0},
      {"a segment ending inside meets once", {-5, 0, 1}, {0, 0, 1}, true, {0, 0, 1}, 1, -2.0},
      {"a direction in the plane gives nothing", {-5, 0, 1}, {5, 0, 1}, false, {1, 0, 0}, 0, 0.0},
  };
  for (const Case& c : cases) {
    // Starts at an impossible count, so the call must write it even for a miss.
    int n = -1;
    AcGePoint3d a1, a2, l1, l2;
    bool hit = false;
    if (c.segment)
      hit = circle.projIntersectWith(AcGeLineSeg3d(c.from, c.to), c.dir, n, a1, a2, l1, l2);
    else
      hit = circle.projIntersectWith(AcGeLine3d(c.from, c.to), c.dir, n, a1, a2, l1, l2);
    EXPECT_EQ(n, c.count) << c.what;
    EXPECT_EQ(hit, c.count > 0) << c.what;
    // Without a meeting the output points carry no result to check.
    if (n > 0) {
      EXPECT_NEAR(a1.x, c.firstX, 1e-6) << c.what;
      EXPECT_NEAR(a1.z, 0.0, 1e-9) << c.what;
      // A zero cross product means the step from the arc point to the line point is parallel to
      // the projection direction.
      EXPECT_NEAR((l1 - a1).crossProduct(c.dir).length(), 0.0, 1e-9) << c.what << ": the line point projects there";
    }
  }
  // A half arc keeps only the crossing within its angles.
  const AcGeCircArc3d upper(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.0, kPi);
  int n = 0;
  AcGePoint3d a1, a2, l1, l2;
  EXPECT_TRUE(upper.projIntersectWith(AcGeLine3d(AcGePoint3d(1, -5, 2), AcGePoint3d(1, 5, 2)), AcGeVector3d::kZAxis,
                                      n, a1, a2, l1, l2));
  EXPECT_EQ(n, 1);
  // The shadow x = 1 crosses the full circle at y = ±sqrt(3); the half arc has only the positive
  // one.
  EXPECT_GT(a1.y, 0.0);
}

}  // namespace
