#include <acad/AcGeCone.h>
#include <acad/AcGeCylinder.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeTorus.h>

#include "GeTestSupport.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(AcGeSurfacesOfRevolution, KindsAreTheirOwn) {
  const AcGeCylinder cylinder;
  const AcGeCone cone;
  const AcGeTorus torus;
  const AcGePlane plane;
  EXPECT_EQ(cylinder.type(), AcGe::kCylinder);
  EXPECT_EQ(cone.type(), AcGe::kCone);
  EXPECT_EQ(torus.type(), AcGe::kTorus);
  EXPECT_TRUE(torus.isKindOf(AcGe::kSurface));
  EXPECT_FALSE(cylinder.isKindOf(AcGe::kCone));
  EXPECT_FALSE(plane.isKindOf(AcGe::kCylinder));
  EXPECT_THROW(AcGeCylinder(1.0, AcGePoint3d::kOrigin, AcGeVector3d()), std::invalid_argument);
  EXPECT_THROW(AcGeCone(0.0, 1.0, AcGePoint3d::kOrigin, 1.0, AcGeVector3d::kZAxis), std::invalid_argument);
}

TEST(AcGeSurfacesOfRevolution, CylinderMeetsLinesWithinItsOwnAndTheLinesBounds) {
  AcGeCylinder cylinder(50.0, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 2));
  int n = -1;
  AcGePoint3d a, b;
  // Across the axis, in the line's direction.
  ASSERT_TRUE(cylinder.intersectWith(AcGeLine3d(AcGePoint3d(100, 0, 7), AcGeVector3d(-1, 0, 0)), n, a, b));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(near3(a, AcGePoint3d(50, 0, 7)));
  EXPECT_TRUE(near3(b, AcGePoint3d(-50, 0, 7)));
  // An off-centre generator: 20 beside the axis cuts at sqrt(50^2 - 20^2).
  ASSERT_TRUE(cylinder.intersectWith(AcGeLine3d(AcGePoint3d(20, 0, 100), AcGeVector3d(0, 1, 0)), n, a, b));
  EXPECT_NEAR(b.y, std::sqrt(2100.0), 1e-9);
  // A segment that ends inside reaches one wall only; a line along the axis none.
  ASSERT_TRUE(cylinder.intersectWith(AcGeLineSeg3d(AcGePoint3d(100, 0, 0), AcGePoint3d(0, 0, 0)), n, a, b));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(cylinder.intersectWith(AcGeLine3d(AcGePoint3d(50, 0, 0), AcGeVector3d::kZAxis), n, a, b));
  EXPECT_EQ(n, 0);
  // Height and angle bounds: only the half at positive x between heights 0 and 10.
  cylinder.setHeight(AcGeInterval(0.0, 10.0)).setAngles(-kPi / 2, kPi / 2);
  ASSERT_TRUE(cylinder.intersectWith(AcGeLine3d(AcGePoint3d(100, 0, 7), AcGeVector3d(-1, 0, 0)), n, a, b));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(near3(a, AcGePoint3d(50, 0, 7)));
  EXPECT_FALSE(cylinder.intersectWith(AcGeLine3d(AcGePoint3d(100, 0, 11), AcGeVector3d(-1, 0, 0)), n, a, b));
}

TEST(AcGeSurfacesOfRevolution, CylinderClosestPointKeepsToTheBounds) {
  AcGeCylinder cylinder(10.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                        AcGeInterval(0.0, 5.0), 0.0, kPi / 2);
  EXPECT_TRUE(near3(cylinder.closestPointTo(AcGePoint3d(20, 20, 3)), AcGePoint3d(10 / std::sqrt(2.0), 10 / std::sqrt(2.0), 3)));
  EXPECT_TRUE(near3(cylinder.closestPointTo(AcGePoint3d(20, 0, 9)), AcGePoint3d(10, 0, 5)));
  // Outside the quarter: the nearer edge generator.
  EXPECT_TRUE(near3(cylinder.closestPointTo(AcGePoint3d(20, -1, 2)), AcGePoint3d(10, 0, 2)));
  EXPECT_TRUE(cylinder.isOn(AcGePoint3d(0, 10, 4)));
  EXPECT_FALSE(cylinder.isOn(AcGePoint3d(0, -10, 4)));
}

TEST(AcGeSurfacesOfRevolution, TransformsKeepPointsOnTheSurface) {
  const AcGeMatrix3d moves[] = {
      AcGeMatrix3d::translation(AcGeVector3d(5, 6, 7)) * AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3)) *
          AcGeMatrix3d::scaling(2.0),
      AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1, 0, 0), AcGeVector3d(1, 1, 0)))};
  for (const AcGeMatrix3d& m : moves) {
    AcGeCylinder cylinder(10.0, AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                          AcGeInterval(0.0, 5.0), 0.2, 1.4);
    AcGeCone cone(0.8, 0.6, AcGePoint3d(0, 0, 0), 4.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                  AcGeInterval(-2.0, 3.0), 0.5, 2.0);
    AcGeTorus torus(100.0, 20.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.1, 1.5, -1.0,
                    1.0);
    const AcGePoint3d onCylinder = AcGePoint3d(1, 2, 4) + AcGeVector3d(std::cos(1.0), std::sin(1.0), 0) * 10.0;
    const AcGePoint3d onCone = AcGePoint3d(1.0, 0, 0) + AcGeVector3d(0, std::cos(1.0), std::sin(1.0)) * 4.75;
    const AcGePoint3d onTorus(std::cos(1.0) * (100 + 20 * std::cos(0.5)), std::sin(1.0) * (100 + 20 * std::cos(0.5)),
                              20 * std::sin(0.5));
    ASSERT_TRUE(cylinder.isOn(onCylinder));
    ASSERT_TRUE(cone.isOn(onCone));
    ASSERT_TRUE(torus.isOn(onTorus));
    cylinder.transformBy(m);
    cone.transformBy(m);
    torus.transformBy(m);
    const AcGeTol loose(1e-8, 1e-12);
    EXPECT_TRUE(cylinder.isOn(m * onCylinder, loose));
    EXPECT_TRUE(cone.isOn(m * onCone, loose));
    EXPECT_TRUE(torus.isOn(m * onTorus, loose));
  }
  AcGeMatrix3d squash = AcGeMatrix3d::scaling(1.0);
  squash(0, 0) = 2.0;
  AcGeCylinder cylinder;
  EXPECT_THROW(cylinder.transformBy(squash), std::invalid_argument);
  EXPECT_DOUBLE_EQ(cylinder.radius(), 1.0);
}

TEST(AcGeSurfacesOfRevolution, ConeMeetsLinesOnItsOwnNappeOnly) {
  // Radius 10 at the base, growing at 45 degrees along +z; apex at z = -10.
  AcGeCone cone(std::sqrt(0.5), std::sqrt(0.5), AcGePoint3d(0, 0, 0), 10.0, AcGeVector3d::kZAxis);
  EXPECT_TRUE(near3(cone.apex(), AcGePoint3d(0, 0, -10)));
  EXPECT_NEAR(cone.radiusAt(5.0), 15.0, 1e-12);
  int n = -1;
  AcGePoint3d a, b;
  ASSERT_TRUE(cone.intersectWith(AcGeLine3d(AcGePoint3d(-100, 0, 5), AcGeVector3d::kXAxis), n, a, b));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(near3(a, AcGePoint3d(-15, 0, 5)));
  EXPECT_TRUE(near3(b, AcGePoint3d(15, 0, 5)));
  // Beyond the apex the squared equation has the other nappe: not the cone's.
  EXPECT_FALSE(cone.intersectWith(AcGeLine3d(AcGePoint3d(-100, 0, -15), AcGeVector3d::kXAxis), n, a, b));
  // Along the axis: the apex only.
  ASSERT_TRUE(cone.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 50), AcGeVector3d::kZAxis), n, a, b));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(near3(a, AcGePoint3d(0, 0, -10)));
  // A line parallel to a generator meets the cone once.
  ASSERT_TRUE(cone.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 1)), n, a, b));
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(cone.distanceTo(a), 0.0, 1e-9);
  // Closest points: onto the generator, and at the apex for points beyond it.
  EXPECT_TRUE(near3(cone.closestPointTo(AcGePoint3d(20, 0, 5)), AcGePoint3d(17.5, 0, 7.5)));
  EXPECT_TRUE(near3(cone.closestPointTo(AcGePoint3d(0, 0, -30)), AcGePoint3d(0, 0, -10)));
}

TEST(AcGeSurfacesOfRevolution, TorusMeetsALineInUpToFourPoints) {
  const AcGeTorus full(100.0, 20.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
  int n = -1;
  AcGePoint3d p[4];
  ASSERT_TRUE(full.intersectWith(AcGeLine3d(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis), n, p[0], p[1], p[2], p[3]));
  ASSERT_EQ(n, 4);
  const double xs[4] = {-120, -80, 80, 120};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near3(p[i], AcGePoint3d(xs[i], 0, 0), 1e-8)) << i;
  // Across the tube: two points; over the top of it, touching twice.
  ASSERT_TRUE(full.intersectWith(AcGeLine3d(AcGePoint3d(100, 0, 50), AcGeVector3d(0, 0, -1)), n, p[0], p[1], p[2], p[3]));
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(near3(p[0], AcGePoint3d(100, 0, 20), 1e-8));
  ASSERT_TRUE(full.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 20), AcGeVector3d::kXAxis), n, p[0], p[1], p[2], p[3]));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(near3(p[1], AcGePoint3d(100, 0, 20), 1e-6));
  EXPECT_FALSE(full.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 21), AcGeVector3d::kXAxis), n, p[0], p[1], p[2], p[3]));
  // A quarter bend (U from 0 to 90 degrees) keeps the points at positive x; the outer half of the
  // tube (V from -90 to 90 degrees) the outer one; a segment its own part.
  const AcGeTorus bend(100.0, 20.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.0, kPi / 2,
                       -kPi / 2, kPi / 2);
  ASSERT_TRUE(bend.intersectWith(AcGeLine3d(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis), n, p[0], p[1], p[2], p[3]));
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(near3(p[0], AcGePoint3d(120, 0, 0), 1e-8));
  EXPECT_FALSE(full.intersectWith(AcGeLineSeg3d(AcGePoint3d(-70, 0, 0), AcGePoint3d(70, 0, 0)), n, p[0], p[1], p[2], p[3]));
  // Closest points: onto the tube, and onto an edge of the bounded bend.
  EXPECT_TRUE(near3(full.closestPointTo(AcGePoint3d(0, 200, 0)), AcGePoint3d(0, 120, 0)));
  EXPECT_TRUE(near3(bend.closestPointTo(AcGePoint3d(150, -10, 0)), AcGePoint3d(120, 0, 0)));
  EXPECT_TRUE(near3(bend.closestPointTo(AcGePoint3d(60, 0, 0)), AcGePoint3d(100, 0, 20)) ||
              near3(bend.closestPointTo(AcGePoint3d(60, 0, 0)), AcGePoint3d(100, 0, -20)));
}

}  // namespace
