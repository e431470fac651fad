/*
 * Checks vector and point arithmetic: signed and unsigned angles, perpendicular vectors, direction
 * tests, normalising, rotation, projection and comparison. Many cases sit close to a limit, such
 * as a full turn, a vector of almost no length or a difference just beyond the tolerance. Where
 * the length of an axis or normal should not matter, the tests pass one that is not of unit
 * length.
 */
#include <acad/AcGePlane.h>
#include <acad/AcGeVector3d.h>

#include "GeTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(AcGeVector3d, AngleToWithReferenceIsSignedInFullTurn) {
  const AcGeVector3d x = AcGeVector3d::kXAxis, z = AcGeVector3d::kZAxis;
  const double tiny = 1e-9;
  // Each angle is measured from the X axis to the vector called to. The reference only decides the
  // sense of rotation: for (0, 1, 0) the cross product is +Z, and (5, 1, 0.1) has a positive part
  // along it, so the answer is a quarter turn and not three.
  struct Case {
    AcGeVector3d to;
    AcGeVector3d reference;
    double expected;
  } cases[] = {
      {x, z, 0.0},
      {AcGeVector3d(0, 3, 0), z, kPi / 2},
      {AcGeVector3d(-2, 0, 0), z, kPi},
      {AcGeVector3d(0, -1, 0), z, 3 * kPi / 2},
      {AcGeVector3d(std::cos(-tiny), std::sin(-tiny), 0), z, 2 * kPi - tiny},
      {AcGeVector3d(0, 1, 0), -z, 3 * kPi / 2},
      // a reference only needs to lie on the correct side of the plane of the two vectors
      {AcGeVector3d(0, 1, 0), AcGeVector3d(5, 1, 0.1), kPi / 2},
  };
  for (const Case& c : cases) {
    const double angle = x.angleTo(c.to, c.reference);
    EXPECT_NEAR(angle, c.expected, 1e-12) << c.to;
    EXPECT_GE(angle, 0.0);
    // The range is half open: a full turn has to come out as 0, never as 2 pi.
    EXPECT_LT(angle, 2 * kPi);
  }
  // Without a reference the angle is unsigned.
  EXPECT_NEAR(x.angleTo(AcGeVector3d(0, -1, 0)), kPi / 2, 1e-15);
  // So close to pi the cosine differs from -1 by about 5e-19, which a double cannot hold. An angle
  // taken from the dot product alone would therefore miss this tolerance.
  EXPECT_NEAR(x.angleTo(AcGeVector3d(-1, 1e-9, 0)), kPi - 1e-9, 1e-15);
}

TEST(AcGeVector3d, AngleToJustBelowFullTurnNeverReachesTwoPi) {
  // The raw angle is about -1e-17. Adding 2 pi to it rounds to exactly 2 pi, so the wrap into the
  // range needs care beyond the addition.
  const AcGeVector3d to(1.0, -1e-17, 0.0);
  const double angle = AcGeVector3d::kXAxis.angleTo(to, AcGeVector3d::kZAxis);
  EXPECT_LT(angle, 2 * kPi);
  EXPECT_GE(angle, 0.0);
}

TEST(AcGeVector3d, AngleOnPlaneMeasuresFromTheUAxis) {
  // A plane whose U axis is world Y and whose normal is world X.
  const AcGePlane plane(AcGePoint3d(5, 5, 5), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
  EXPECT_NEAR(AcGeVector3d(0, 1, 0).angleOnPlane(plane), 0.0, 1e-15);
  EXPECT_NEAR(AcGeVector3d(7, 0, 1).angleOnPlane(plane), kPi / 2, 1e-15);  // the X part is dropped
  // Against V, which is world Z, so three quarters of a turn from U.
  EXPECT_NEAR(AcGeVector3d(0, 0, -1).angleOnPlane(plane), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(AcGeVector3d(0, -1, 0).angleOnPlane(plane), kPi, 1e-15);
}

TEST(AcGeVector3d, PerpVectorFollowsTheArbitraryAxisRule) {
  // Near the Z axis: world Y x v; elsewhere world Z x v.
  EXPECT_TRUE(near3(AcGeVector3d::kZAxis.perpVector(), AcGeVector3d(1, 0, 0)));
  EXPECT_TRUE(near3(AcGeVector3d::kXAxis.perpVector(), AcGeVector3d(0, 1, 0)));
  // The result is not normalised: Y x (0, 0, -2) keeps the length 2. Callers that need a unit axis
  // must normalise it themselves.
  EXPECT_TRUE(near3(AcGeVector3d(0, 0, -2).perpVector(), AcGeVector3d(-2, 0, 0)));
  // The first two vectors lie on either side of the rule's 1/64 limit for being near Z, so both
  // branches are run.
  for (const AcGeVector3d& v : {AcGeVector3d(0.01, 0.01, 1), AcGeVector3d(0.02, 0, 1), AcGeVector3d(1, 2, 3)}) {
    const AcGeVector3d p = v.perpVector();
    EXPECT_FALSE(p.isZeroLength()) << v;
    EXPECT_NEAR(p.dotProduct(v), 0.0, 1e-15) << v;
  }
}

TEST(AcGeVector3d, DirectionTestsRespectToleranceAndRejectZeroVectors) {
  const AcGeVector3d v(1, 2, 3);
  EXPECT_TRUE(v.isParallelTo(v * -4));
  EXPECT_TRUE(v.isCodirectionalTo(v * 4));
  EXPECT_FALSE(v.isCodirectionalTo(v * -4));
  EXPECT_TRUE(v.isPerpendicularTo(v.perpVector()));
  EXPECT_FALSE(v.isParallelTo(v + AcGeVector3d(0, 1e-6, 0)));
  // The second tolerance value governs directions: 1e-5 accepts the deviation of 1e-6 that the
  // default refuses.
  EXPECT_TRUE(v.isParallelTo(v + AcGeVector3d(0, 1e-6, 0), AcGeTol(1e-10, 1e-5)));

  const AcGeVector3d zero;
  EXPECT_FALSE(zero.isParallelTo(v));
  EXPECT_FALSE(v.isPerpendicularTo(zero));
  // A zero vector has no direction, so it does not even agree with itself.
  EXPECT_FALSE(zero.isCodirectionalTo(zero));
}

TEST(AcGeVector3d, NormalizeLeavesZeroVectorAndReportsIt) {
  AcGeError flag = AcGe::kOk;
  // The length of 1e-14 is not exactly zero but falls below the tolerance, so it is treated as
  // zero instead of being blown up to a unit vector.
  AcGeVector3d zero(0, 0, 1e-14);
  zero.normalize(AcGeContext::gTol, flag);
  EXPECT_EQ(flag, AcGe::k0This);
  EXPECT_TRUE(zero.isZeroLength());

  AcGeVector3d v(3, 0, 4);
  // The flag still holds the earlier error, so the check for kOk proves that success writes it
  // too.
  v.normalize(AcGeContext::gTol, flag);
  EXPECT_EQ(flag, AcGe::kOk);
  EXPECT_TRUE(v.isUnitLength());
  EXPECT_TRUE(near3(v, AcGeVector3d(0.6, 0, 0.8)));
}

TEST(AcGeVector3d, RotationsAreCounterClockwiseAboutTheAxis) {
  AcGeVector3d v = AcGeVector3d::kXAxis;
  v.rotateBy(kPi / 2, AcGeVector3d(0, 0, 5));
  EXPECT_TRUE(near3(v, AcGeVector3d::kYAxis));

  AcGePoint3d p(2, 1, 7);
  p.rotateBy(kPi, AcGeVector3d::kZAxis, AcGePoint3d(1, 1, 0));
  // The offset from the centre in the XY plane is (1, 0); half a turn makes it (-1, 0), so x
  // becomes 0. Height along the axis is kept.
  EXPECT_TRUE(near3(p, AcGePoint3d(0, 1, 7)));
}

TEST(AcGeVector3d, ProjectionOntoPlane) {
  const AcGePlane plane(AcGePoint3d(0, 0, 2), AcGeVector3d::kZAxis);
  const AcGePoint3d p(1, 1, 5);
  EXPECT_TRUE(near3(p.orthoProject(plane), AcGePoint3d(1, 1, 2)));
  // Reaching z = 2 from z = 5 takes -3 steps along (1, 0, 1), so x goes from 1 to -2.
  EXPECT_TRUE(near3(p.project(plane, AcGeVector3d(1, 0, 1)), AcGePoint3d(-2, 1, 2)));
  // A direction within the plane cannot reach it: the point stays.
  EXPECT_TRUE(near3(p.project(plane, AcGeVector3d::kXAxis), p));

  // Only the normal's direction counts; its length of 9 must not scale the part removed.
  EXPECT_TRUE(near3(AcGeVector3d(1, 2, 3).orthoProject(AcGeVector3d(0, 0, 9)), AcGeVector3d(1, 2, 0)));
}

TEST(AcGeVector3d, EqualityUsesTheGlobalTolerance) {
  EXPECT_EQ(AcGePoint3d(1, 2, 3), AcGePoint3d(1, 2, 3 + 1e-12));
  // Together with the line above this brackets the default tolerance between 1e-12 and 1e-8.
  // Because of it, equality is not transitive: small differences can add up along a chain of equal
  // points.
  EXPECT_NE(AcGePoint3d(1, 2, 3), AcGePoint3d(1, 2, 3 + 1e-8));
  EXPECT_TRUE(AcGePoint3d(1, 2, 3).isEqualTo(AcGePoint3d(1, 2, 3.001), AcGeTol(0.01, 0.01)));
  EXPECT_EQ(AcGeVector3d(1, 0, 0), AcGeVector3d(1, 1e-13, 0));
}

}  // namespace
