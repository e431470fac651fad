// Closed profiles swept along paths and revolved about axes: volumes and extents, and the inputs
// refused (open profiles, closed paths, options, angles, a zero axis).
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSweepOptions.h>

#include "../ent/EntTestSupport.h"

#include <cmath>

namespace {

using enttest::EntityTest;

// Returns only the volume; the other getMassProp outputs are there because the call demands them,
// and the extents go to box when the caller passes one. The status check is an EXPECT, so after a
// failed call the function still returns, with volume 0 unless the call wrote to it.
double volumeOf(const AcDb3dSolid& solid, AcDbExtents* box = nullptr) {
  double volume = 0, mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcGePoint3d c;
  AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, c, mom, prod, prin, axes, radii, extents), Acad::eOk);
  if (box) *box = extents;
  return volume;
}

// A closed rectangle in the XZ plane from x0 to x1 and z0 to z1.
AcDb3dPolyline rectangle(double x0, double x1, double z0, double z1) {
  AcGePoint3dArray points;
  points.append(AcGePoint3d(x0, 0, z0));
  points.append(AcGePoint3d(x1, 0, z0));
  points.append(AcGePoint3d(x1, 0, z1));
  points.append(AcGePoint3d(x0, 0, z1));
  // The true flag closes the outline, so the first corner is not repeated: the last edge runs from
  // (x0, z1) back to (x0, z0). With y = 0 throughout, the Z axis lies in the plane of the profile,
  // as the revolutions below need.
  return AcDb3dPolyline(AcDb::k3dSimplePoly, points, true);
}

class SolidSweptRevolvedTest : public EntityTest {};

TEST_F(SolidSweptRevolvedTest, ACircleSweptAlongALineOrAnArcKeepsItsSection) {
  // The circle's normal is the direction of the line and its centre is the line's start, so the
  // section stands square across the path.
  AcDbCircle circle(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, 2.0);
  AcDbLine line(AcGePoint3d(1, 2, 3), AcGePoint3d(11, 2, 3));
  AcDbSweepOptions options;
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createSweptSolid(&circle, &line, options), Acad::eOk);
  AcDbExtents box;
  // Section area times path length: pi * 2^2 * 10 = 40 pi, about 125.66.
  EXPECT_NEAR(volumeOf(solid, &box), M_PI * 4.0 * 10.0, 1e-6);
  EXPECT_NEAR(box.minPoint().x, 1.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().x, 11.0, 1e-6);
  // The centre's y of 2 plus the radius 2.
  EXPECT_NEAR(box.maxPoint().y, 4.0, 1e-6);
  // A quarter arc of radius 10 about (0, 10, 0), the circle across its start.
  AcDbCircle start(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 1.0);
  // The arc starts at (0, 10 - 10, 0), the origin, heading along +X, which is the normal of the
  // start circle, and ends at (10, 10, 0).
  AcDbArc arc(AcGePoint3d(0, 10, 0), 10.0, -M_PI / 2.0, 0.0);
  // The solid still holds the cylinder, so the volume checked next also shows that a second sweep
  // replaces the body instead of adding to it.
  ASSERT_EQ(solid.createSweptSolid(&start, &arc, options), Acad::eOk);
  // Section area pi times arc length 10 * pi / 2 gives 5 pi^2, about 49.35.
  EXPECT_NEAR(volumeOf(solid), M_PI * 10.0 * M_PI / 2.0, 1e-6);
}

TEST_F(SolidSweptRevolvedTest, OpenProfilesClosedPathsAndOptionsAreRefused) {
  AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 2.0);
  AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(10, 0, 0));
  // This line crosses the path at its start just as the circle does, which leaves its being open
  // as the reason for the refusal.
  AcDbLine open(AcGePoint3d(0, -1, 0), AcGePoint3d(0, 1, 0));
  AcDbCircle ring(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 5.0);
  AcDbSweepOptions options;
  AcDbSweepOptions twisted;
  // The twist is the only difference from the default options, which the sweep test above shows to
  // be accepted.
  twisted.setTwistAngle(0.5);
  AcDb3dSolid solid;
  EXPECT_EQ(solid.createSweptSolid(&open, &line, options), Acad::eInvalidInput);
  EXPECT_EQ(solid.createSweptSolid(&circle, &ring, options), Acad::eInvalidInput);
  EXPECT_EQ(solid.createSweptSolid(&circle, &line, twisted), Acad::eInvalidInput);
  EXPECT_EQ(solid.createSweptSolid(nullptr, &line, options), Acad::eInvalidInput);
  EXPECT_EQ(solid.createSweptSolid(&circle, nullptr, options), Acad::eInvalidInput);
  // One solid serves all five refused calls, so this shows that none of them left a body behind.
  EXPECT_TRUE(solid.isNull());
}

TEST_F(SolidSweptRevolvedTest, ARectangleRevolvedAboutZIsARingOfItsAngle) {
  AcDb3dPolyline profile = rectangle(2.0, 3.0, 0.0, 4.0);
  AcDbRevolveOptions options;
  // Outer minus inner disc times height: pi * (3^2 - 2^2) * 4 = 20 pi, about 62.83.
  const double ring = M_PI * (9.0 - 4.0) * 4.0;
  // The volume follows the size of the angle, not its sign: a full turn backwards still gives +20
  // pi. Half a turn gives 10 pi, and a quarter gives 5 pi even when it starts at pi.
  const struct {
    double angle, start, volume;
  } cases[] = {{2.0 * M_PI, 0.0, ring}, {-2.0 * M_PI, 0.0, ring}, {M_PI, 0.0, ring / 2.0}, {M_PI / 2.0, M_PI, ring / 4.0}};
  for (const auto& c : cases) {
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, c.angle, c.start, options),
              Acad::eOk)
        << c.angle;
    AcDbExtents box;
    // The tolerance scales with the expected volume, so the smaller parts are held to the same
    // relative accuracy as the full ring.
    EXPECT_NEAR(volumeOf(solid, &box), c.volume, 1e-6 * c.volume) << c.angle;
    EXPECT_NEAR(box.maxPoint().z, 4.0, 1e-6);
  }
  // Started at pi and turned a quarter: the part with x <= 0 and y <= 0.
  AcDb3dSolid quarter;
  // The profile lies at +X. The start angle pi carries it to -X, and the quarter turn then runs
  // counterclockwise to -Y. Without the start angle the part would reach x = 3 instead of ending
  // at 0.
  ASSERT_EQ(quarter.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, M_PI / 2.0, M_PI, options),
            Acad::eOk);
  AcDbExtents box;
  // Called for the box alone; the loop has already checked the volume of this angle and start.
  volumeOf(quarter, &box);
  EXPECT_NEAR(box.maxPoint().x, 0.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().y, 0.0, 1e-6);
  EXPECT_NEAR(box.minPoint().x, -3.0, 1e-6);
}

TEST_F(SolidSweptRevolvedTest, AnOpenProfileOrABadAxisOrAngleIsNotRevolved) {
  AcGePoint3dArray arcPoints;
  // Five points on a circle of radius 3 in steps of pi / 8, from (3, 0, 0) up to (0, 0, 3) on the
  // axis. Nothing joins the two ends, so the profile encloses no area.
  for (int i = 0; i <= 4; ++i) arcPoints.append(AcGePoint3d(3.0 * std::cos(i * M_PI / 8.0), 0, 3.0 * std::sin(i * M_PI / 8.0)));
  AcDb3dPolyline open(AcDb::k3dSimplePoly, arcPoints, false);
  AcDb3dPolyline profile = rectangle(2.0, 3.0, 0.0, 4.0);
  AcDbRevolveOptions options;
  AcDb3dSolid solid;
  EXPECT_EQ(solid.createRevolvedSolid(&open, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0 * M_PI, 0.0, options),
            Acad::eInvalidInput);
  // The fit smooths the polyline but leaves it open, so the same refusal must follow for a fitted
  // curve.
  ASSERT_EQ(open.splineFit(), Acad::eOk);
  EXPECT_EQ(solid.createRevolvedSolid(&open, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0 * M_PI, 0.0, options),
            Acad::eInvalidInput);
  // A vector of length zero gives no direction to turn about.
  EXPECT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d(0, 0, 0), M_PI, 0.0, options),
            Acad::eInvalidInput);
  EXPECT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 0.0, 0.0, options),
            Acad::eInvalidInput);
  // 7.0 is more than a full turn of 2 pi, about 6.283, while the full turn itself is accepted
  // above.
  EXPECT_EQ(solid.createRevolvedSolid(&profile, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 7.0, 0.0, options),
            Acad::eInvalidInput);
  EXPECT_EQ(solid.createRevolvedSolid(nullptr, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, M_PI, 0.0, options),
            Acad::eInvalidInput);
  EXPECT_TRUE(solid.isNull());
}

TEST_F(SolidSweptRevolvedTest, ASplineFitRunsThroughTheEndsOfItsFrame) {
  AcGePoint3dArray frame;
  frame.append(AcGePoint3d(0, 0, 0));
  frame.append(AcGePoint3d(1, 2, 0));
  frame.append(AcGePoint3d(3, 2, 0));
  frame.append(AcGePoint3d(4, 0, 1));
  // An open fit has spans * segments + 1 points. Four frame points make one cubic span, so 8 + 1 =
  // 9, or two quadratic spans, so 2 * 5 + 1 = 11.
  const struct {
    AcDb::Poly3dType type;
    std::int16_t segments;
    unsigned points;
  } cases[] = {{AcDb::k3dCubicSplinePoly, 8, 1 * 8 + 1}, {AcDb::k3dQuadSplinePoly, 5, 2 * 5 + 1}};
  for (const auto& c : cases) {
    // A new polyline for each case, because splineFit changes the type and the vertices of the one
    // it is called on.
    AcDb3dPolyline polyline(AcDb::k3dSimplePoly, frame, false);
    ASSERT_EQ(polyline.splineFit(c.type, c.segments), Acad::eOk);
    EXPECT_EQ(polyline.polyType(), c.type);
    // Fatal on a mismatch, since the count is used as an index limit below.
    ASSERT_EQ(polyline.numVerts(), c.points);
    AcGePoint3d first, last, inner;
    polyline.getVertexAt(0, first);
    polyline.getVertexAt(c.points - 1, last);
    EXPECT_TRUE(first.isEqualTo(frame[0]));
    EXPECT_TRUE(last.isEqualTo(frame[3]));
    // The curve stays inside the frame's hull and leaves its inner vertices.
    for (unsigned i = 0; i < c.points; ++i) {
      polyline.getVertexAt(i, inner);
      // The slack of 1e-12 allows for rounding where the curve touches the frame's limits, as it
      // does at x = 0 and x = 4.
      EXPECT_GE(inner.x, -1e-12);
      EXPECT_LE(inner.x, 4.0 + 1e-12);
      EXPECT_LE(inner.y, 2.0 + 1e-12);
    }
    EXPECT_FALSE(polyline.isClosed());
  }
  // The default fit is cubic with 8 segments per span; a closed frame gives a periodic curve.
  AcDb3dPolyline closed(AcDb::k3dSimplePoly, frame, true);
  ASSERT_EQ(closed.splineFit(), Acad::eOk);
  EXPECT_EQ(closed.polyType(), AcDb::k3dCubicSplinePoly);
  // Closing the frame gives four spans of 8 points, 32 in all. There is no extra end point,
  // because it would repeat the first one.
  EXPECT_EQ(closed.numVerts(), 4u * 8u);
  EXPECT_TRUE(closed.isClosed());
  // Refused: the simple kind, no segments, too short a frame.
  AcDb3dPolyline polyline(AcDb::k3dSimplePoly, frame, false);
  EXPECT_EQ(polyline.splineFit(AcDb::k3dSimplePoly, 8), Acad::eInvalidInput);
  EXPECT_EQ(polyline.splineFit(AcDb::k3dCubicSplinePoly, 0), Acad::eInvalidInput);
  AcGePoint3dArray two;
  two.append(AcGePoint3d::kOrigin);
  two.append(AcGePoint3d(1, 0, 0));
  AcDb3dPolyline line(AcDb::k3dSimplePoly, two, false);
  EXPECT_EQ(line.splineFit(), Acad::eInvalidInput);
  // The refused fit leaves the two original vertices in place.
  EXPECT_EQ(line.numVerts(), 2u);
}

}  // namespace
