/*
 * Checks planes built from points, normals, axes and coefficients, then their distances,
 * projections and intersections. A plane carries an origin and perpendicular unit axes U and V,
 * with the normal equal to U x V, and several tests read these back through getCoordSystem.
 * Constructors answer degenerate input with an exception, while set answers with an error code and
 * keeps the old plane. Intersections return whether there is a hit and deliver the point or line
 * through an output argument.
 */
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>

#include "GeTestSupport.h"

#include <stdexcept>

namespace {

TEST(AcGePlane, ThreePointPlaneHasOrthonormalRightHandedSystem) {
  const AcGePoint3d origin(1, 1, 1);
  // The origin is the middle argument. The first point gives U = (2, 0, 0); the third gives (1, 0,
  // 3), whose part along U is removed to leave (0, 0, 3), the direction of V.
  const AcGePlane plane(AcGePoint3d(3, 1, 1), origin, AcGePoint3d(2, 1, 4));  // U towards +X, V in XZ
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  EXPECT_TRUE(near3(o, origin));
  EXPECT_TRUE(near3(u, AcGeVector3d::kXAxis));
  EXPECT_TRUE(near3(v, AcGeVector3d::kZAxis));  // made perpendicular to U on the side of the third point
  // X x Z is -Y, so the order of the three points decides which way the normal looks.
  EXPECT_TRUE(near3(plane.normal(), -AcGeVector3d::kYAxis));
  EXPECT_TRUE(plane.isOn(AcGePoint3d(2, 1, 4)));
}

TEST(AcGePlane, NormalFormUsesThePerpendicularVectorAsUAxis) {
  const AcGeVector3d n(0.2, 0.3, 1);
  const AcGePlane plane(AcGePoint3d(0, 0, 5), n);
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  EXPECT_TRUE(near3(u, n.perpVector().normal()));
  EXPECT_TRUE(near3(plane.normal(), n.normal()));
  EXPECT_TRUE(near3(u.crossProduct(v), plane.normal()));
}

TEST(AcGePlane, DegenerateInputIsRefused) {
  const AcGePoint3d a(0, 0, 0), b(1, 0, 0), c(2, 0, 0);
  EXPECT_THROW(AcGePlane(b, a, c), std::invalid_argument);
  EXPECT_THROW(AcGePlane(a, AcGeVector3d()), std::invalid_argument);

  AcGePlane plane;
  // The three points are distinct but lie on one line, so they fix no plane. The next two calls
  // repeat a point instead, and the code names which arguments coincide.
  EXPECT_EQ(plane.set(b, a, c), AcGe::kLinearlyDependentArg1Arg2Arg3);
  EXPECT_EQ(plane.set(a, a, c), AcGe::kEqualArg1Arg2);
  EXPECT_EQ(plane.set(b, a, b), AcGe::kEqualArg1Arg3);
  // Opposite axes are as dependent as equal ones.
  EXPECT_EQ(plane.set(a, AcGeVector3d::kXAxis, AcGeVector3d(-3, 0, 0)), AcGe::kLinearlyDependentArg1Arg2Arg3);
  // With a, b and c all zero there is no normal, whatever d is.
  EXPECT_EQ(plane.set(0, 0, 0, 1), AcGe::k0Arg1);
  // A refused set leaves the plane as it was: the XY plane.
  EXPECT_TRUE(near3(plane.normal(), AcGeVector3d::kZAxis));
  EXPECT_TRUE(near3(plane.pointOnPlane(), AcGePoint3d::kOrigin));
}

TEST(AcGePlane, DistancesAndClosestPoint) {
  const AcGePlane plane(0, 0, 2, -4);  // z = 2
  EXPECT_TRUE(near3(plane.normal(), AcGeVector3d::kZAxis));
  EXPECT_NEAR(plane.distanceTo(AcGePoint3d(7, 8, -1)), 3.0, 1e-15);
  // The point lies on the side the normal points away from: -1 - 2 = -3.
  EXPECT_NEAR(plane.signedDistanceTo(AcGePoint3d(7, 8, -1)), -3.0, 1e-15);
  EXPECT_TRUE(near3(plane.closestPointTo(AcGePoint3d(7, 8, -1)), AcGePoint3d(7, 8, 2)));
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  // The coefficients come back divided by the normal's length of 2, so (0, 0, 2, -4) is read as
  // (0, 0, 1, -2). With a unit normal, d is the negated distance along it.
  EXPECT_DOUBLE_EQ(c, 1.0);
  EXPECT_DOUBLE_EQ(d, -2.0);
  EXPECT_TRUE(near3(AcGePoint3d(plane, AcGePoint2d(1, 2)), plane.evalPoint(AcGePoint2d(1, 2))));
}

TEST(AcGePlane, IntersectionWithLinesAndSegments) {
  const AcGePlane plane(AcGePoint3d(0, 0, 1), AcGeVector3d(0, 0, 1));
  AcGePoint3d hit;

  ASSERT_TRUE(plane.intersectWith(AcGeLine3d(AcGePoint3d(1, 1, 5), AcGeVector3d(1, 0, -1)), hit));
  // From z = 5 the line needs 4 steps down to z = 1, which take x from 1 to 5.
  EXPECT_TRUE(near3(hit, AcGePoint3d(5, 1, 1)));

  // Parallel lines miss, whether in the plane or beside it.
  EXPECT_FALSE(plane.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 3), AcGeVector3d::kXAxis), hit));
  EXPECT_FALSE(plane.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 1), AcGeVector3d::kYAxis), hit));

  // A segment hits only when the crossing lies on it; an end on the plane counts.
  EXPECT_TRUE(plane.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 2)), hit));
  EXPECT_FALSE(plane.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 2), AcGePoint3d(0, 0, 3)), hit));
  ASSERT_TRUE(plane.intersectWith(AcGeLineSeg3d(AcGePoint3d(4, 0, 1), AcGePoint3d(4, 0, 3)), hit));
  EXPECT_TRUE(near3(hit, AcGePoint3d(4, 0, 1)));
}

TEST(AcGePlane, IntersectionOfTwoPlanes) {
  const AcGePlane a(AcGePoint3d(0, 0, 2), AcGeVector3d::kZAxis);
  const AcGePlane b(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 0));
  AcGeLine3d line;
  ASSERT_TRUE(a.intersectWith(b, line));
  // The direction follows from Z x (1, 1, 0) = (-1, 1, 0). The parallel test accepts either sense,
  // so the test does not depend on the order of the planes.
  EXPECT_TRUE(line.direction().isParallelTo(AcGeVector3d(1, -1, 0)));
  for (double t : {-10.0, 0.0, 7.5}) {
    const AcGePoint3d p = line.evalPoint(t);
    EXPECT_TRUE(a.isOn(p)) << p;
    EXPECT_TRUE(b.isOn(p)) << p;
  }
  // Opposite normals still mean parallel planes, so there is no common line.
  EXPECT_FALSE(a.intersectWith(AcGePlane(AcGePoint3d(0, 0, 9), -AcGeVector3d::kZAxis), line));
}

TEST(AcGePlane, ReverseNormalKeepsOriginAndUAxis) {
  AcGePlane plane(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
  // With U and the origin kept, V has to flip for U x V to give the new normal: X x -Y = -Z.
  plane.reverseNormal();
  EXPECT_TRUE(near3(plane.normal(), -AcGeVector3d::kZAxis));
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  EXPECT_TRUE(near3(u, AcGeVector3d::kXAxis));
  EXPECT_TRUE(near3(o, AcGePoint3d(1, 2, 3)));
}

}  // namespace
