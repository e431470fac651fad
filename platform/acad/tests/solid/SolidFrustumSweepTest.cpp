// Frustums and tori about the Z axis and regions swept along a line or an arc: volumes, extents
// and the inputs refused.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSweepOptions.h>

#include "../ent/EntTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using enttest::EntityTest;

// Returns the volume and, if box is given, the extents from the same getMassProp call. The status
// check is not fatal, so a failure is reported while the test carries on.
double volumeOf(const AcDb3dSolid& solid, AcDbExtents* box = nullptr) {
  double volume = 0, mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcGePoint3d c;
  AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, c, mom, prod, prin, axes, radii, extents), Acad::eOk);
  if (box) *box = extents;
  return volume;
}

// A disc region of the radius about the centre in the plane of the normal.
std::unique_ptr<AcDbRegion> disc(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius) {
  AcDbCircle circle(centre, normal, radius);
  AcDbVoidPtrArray curves, regions;
  // The array only borrows the circle, which must stay alive until createFromCurves returns.
  curves.append(&circle);
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  EXPECT_EQ(regions.length(), 1);
  // Null unless exactly one region came out, so callers test the pointer before they use it. A
  // returned region belongs to the caller.
  return std::unique_ptr<AcDbRegion>(regions.length() == 1 ? static_cast<AcDbRegion*>(regions[0]) : nullptr);
}

class SolidFrustumSweepTest : public EntityTest {};

TEST_F(SolidFrustumSweepTest, ACylinderIsCentredOnTheOrigin) {
  AcDb3dSolid solid;
  // The arguments are the height, the two base radii and the top radius. Equal radii throughout
  // make a cylinder, and height 10 spans z from -5 to 5.
  ASSERT_EQ(solid.createFrustum(10.0, 2.0, 2.0, 2.0), Acad::eOk);
  AcDbExtents box;
  EXPECT_NEAR(volumeOf(solid, &box), M_PI * 4.0 * 10.0, 1e-6);
  EXPECT_NEAR(box.minPoint().z, -5.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 5.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().x, 2.0, 1e-6);
}

TEST_F(SolidFrustumSweepTest, AConeAndATruncatedConeHaveTheirVolumes) {
  AcDb3dSolid cone;
  // A top radius of zero is allowed as long as the base has one. The volume is a third of base
  // area times height: 9 pi x 9 / 3 = 27 pi.
  ASSERT_EQ(cone.createFrustum(9.0, 3.0, 3.0, 0.0), Acad::eOk);
  EXPECT_NEAR(volumeOf(cone), M_PI * 9.0 * 9.0 / 3.0, 1e-6);
  AcDb3dSolid frustum;
  ASSERT_EQ(frustum.createFrustum(6.0, 2.0, 2.0, 1.0), Acad::eOk);
  // Height / 3 x pi x (R² + Rr + r²) with R = 2 and r = 1 gives 6 x 7 / 3 = 14 pi.
  EXPECT_NEAR(volumeOf(frustum), M_PI * 6.0 * (4.0 + 2.0 + 1.0) / 3.0, 1e-6);
}

TEST_F(SolidFrustumSweepTest, EllipticOrDegenerateFrustumsAreRefused) {
  AcDb3dSolid solid;
  // Refused in turn are unequal base radii, zero height, zero radius at both ends and a negative
  // top radius. The same solid takes all four calls, so the isNull check after them covers each
  // one.
  EXPECT_EQ(solid.createFrustum(10.0, 2.0, 3.0, 2.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createFrustum(0.0, 2.0, 2.0, 2.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createFrustum(10.0, 0.0, 0.0, 0.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createFrustum(10.0, 2.0, 2.0, -1.0), Acad::eInvalidInput);
  EXPECT_TRUE(solid.isNull());
}

TEST_F(SolidFrustumSweepTest, ADiscSweptAlongALineIsACylinder) {
  // The disc's normal is X, the direction of the path, so the sweep is straight and its volume is
  // pi x 1² x 5.
  std::unique_ptr<AcDbRegion> region = disc(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 1.0);
  ASSERT_TRUE(region);
  AcDbLine path(AcGePoint3d::kOrigin, AcGePoint3d(5, 0, 0));
  AcDb3dSolid solid;
  ASSERT_EQ(solid.extrudeAlongPath(region.get(), &path), Acad::eOk);
  AcDbExtents box;
  EXPECT_NEAR(volumeOf(solid, &box), M_PI * 5.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().x, 5.0, 1e-6);
}

TEST_F(SolidFrustumSweepTest, ADiscSweptAlongAQuarterArcIsATorusQuarter) {
  // Arc of radius 10 about (0, 10, 0) from the origin to (10, 10, 0), the disc across its start.
  std::unique_ptr<AcDbRegion> region = disc(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 1.0);
  ASSERT_TRUE(region);
  // Without a normal the arc lies in the XY plane. At -pi/2 it starts at the origin heading along
  // +X, which is the normal of the disc.
  AcDbArc path(AcGePoint3d(0, 10, 0), 10.0, -M_PI / 2.0, 0.0);
  AcDb3dSolid solid;
  ASSERT_EQ(solid.extrudeAlongPath(region.get(), &path), Acad::eOk);
  // Disc area pi times the path length 10 x pi / 2, about 49.35.
  const double expected = M_PI * 1.0 * 10.0 * M_PI / 2.0;
  EXPECT_NEAR(volumeOf(solid), expected, 1e-6 * expected);
}

TEST_F(SolidFrustumSweepTest, OtherPathsAndTapersAreRefused) {
  std::unique_ptr<AcDbRegion> region = disc(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 1.0);
  ASSERT_TRUE(region);
  AcDbLine path(AcGePoint3d::kOrigin, AcGePoint3d(5, 0, 0));
  AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 3.0);
  AcDb3dSolid solid;
  // The third argument is the taper. The same region and line without it make a cylinder in the
  // test above, so the taper alone causes this refusal.
  EXPECT_EQ(solid.extrudeAlongPath(region.get(), &path, 0.1), Acad::eInvalidInput);
  // A full circle is neither a line nor an arc entity, the two kinds of path that the tests above
  // sweep along.
  EXPECT_EQ(solid.extrudeAlongPath(region.get(), &circle), Acad::eInvalidInput);
  EXPECT_EQ(solid.extrudeAlongPath(nullptr, &path), Acad::eInvalidInput);
  EXPECT_EQ(solid.extrudeAlongPath(region.get(), nullptr), Acad::eInvalidInput);
}

TEST_F(SolidFrustumSweepTest, ATorusIsCentredOnTheOriginAboutZ) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createTorus(10.0, 2.0), Acad::eOk);
  AcDbExtents box;
  // The volume is 2 pi² R r², here with R = 10 and r = 2, about 789.6. The extents reach R + r =
  // 12 in x and y, but only r = 2 in z.
  EXPECT_NEAR(volumeOf(solid, &box), 2.0 * M_PI * M_PI * 10.0 * 4.0, 1e-6);
  EXPECT_NEAR(box.minPoint().x, -12.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().y, 12.0, 1e-6);
  EXPECT_NEAR(box.minPoint().z, -2.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 2.0, 1e-6);
  // Equal radii are the limit still accepted: the hole closes to a single point at the origin. A
  // tube radius any larger would make the surface cross itself.
  AcDb3dSolid horn;
  ASSERT_EQ(horn.createTorus(5.0, 5.0), Acad::eOk);
  // The tolerance is relative here, about 0.0025 on a volume of 2467.4.
  EXPECT_NEAR(volumeOf(horn), 2.0 * M_PI * M_PI * 125.0, 2.0 * M_PI * M_PI * 125.0 * 1e-6);
}

TEST_F(SolidFrustumSweepTest, ATorusLessABoxKeepsItsOtherHalf) {
  AcDb3dSolid torus;
  ASSERT_EQ(torus.createTorus(5.0, 4.0), Acad::eOk);
  // R r² = 5 x 16 = 80. The hole has radius 1, so the tube stays clear of the axis.
  const double whole = 2.0 * M_PI * M_PI * 80.0;
  EXPECT_NEAR(volumeOf(torus), whole, whole * 1e-6);
  // A box over y < 0, from a square region extruded through the torus.
  std::vector<std::unique_ptr<AcDbLine>> lines;
  AcDbVoidPtrArray curves, regions;
  // The square lies at z = -50 and is extruded by 100, up to z = 50. The torus reaches only 9 in x
  // and y and 4 in z, so the box covers all of its y < 0 half.
  const AcGePoint3d corners[4] = {{-50, -50, -50}, {50, -50, -50}, {50, 0, -50}, {-50, 0, -50}};
  for (int i = 0; i < 4; ++i) {
    // lines owns the entities while curves borrows them. A growing vector moves the unique_ptrs
    // but not the lines, so the borrowed pointers stay valid.
    lines.push_back(std::make_unique<AcDbLine>(corners[i], corners[(i + 1) % 4]));
    curves.append(lines.back().get());
  }
  ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  ASSERT_EQ(regions.length(), 1);
  std::unique_ptr<AcDbRegion> square(static_cast<AcDbRegion*>(regions[0]));
  AcDb3dSolid cutter;
  AcDbSweepOptions options;
  ASSERT_EQ(cutter.createExtrudedSolid(square.get(), AcGeVector3d(0, 0, 100), options), Acad::eOk);
  ASSERT_EQ(torus.booleanOper(AcDb::kBoolSubtract, &cutter), Acad::eOk);
  AcDbExtents box;
  // The plane y = 0 contains the torus axis, so the cut halves the volume exactly.
  EXPECT_NEAR(volumeOf(torus, &box), whole / 2.0, whole * 1e-6);
  EXPECT_NEAR(box.minPoint().y, 0.0, 1e-6);
  // The subtraction uses up its operand: the cutter holds no body afterwards and can't be used for
  // a second cut.
  EXPECT_TRUE(cutter.isNull());
}

// A horn torus (both radii equal) cut by boxes through its axis: a box over y < 0, and sectors
// between the half-plane x = 0, y > 0 and a second half-plane turned by the sector angle. The rest
// keeps its volume and faces outward.
TEST_F(SolidFrustumSweepTest, AHornTorusCutThroughItsAxisKeepsItsSectorOutwardFacing) {
  const double whole = 2.0 * M_PI * M_PI * 125.0;
  // The box beyond the plane through the Z axis at the angle (its +X side turned by the angle).
  const auto boxBeyond = [](double angle) {
    std::vector<std::unique_ptr<AcDbLine>> lines;
    AcDbVoidPtrArray curves, regions;
    // Extruded, this box fills x from 0 to 50 and y and z from -50 to 50, well past the torus,
    // which reaches 10 from the axis. Its face at x = 0 contains the Z axis.
    const AcGePoint3d corners[4] = {{0, -50, -50}, {50, -50, -50}, {50, 50, -50}, {0, 50, -50}};
    for (int i = 0; i < 4; ++i) {
      lines.push_back(std::make_unique<AcDbLine>(corners[i], corners[(i + 1) % 4]));
      curves.append(lines.back().get());
    }
    EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    std::unique_ptr<AcDbRegion> square(regions.length() == 1 ? static_cast<AcDbRegion*>(regions[0]) : nullptr);
    auto cutter = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    EXPECT_EQ(cutter->createExtrudedSolid(square.get(), AcGeVector3d(0, 0, 100), options), Acad::eOk);
    // The turn is about the Z axis through the origin, so the cutting face keeps passing through
    // the torus axis at any angle.
    EXPECT_EQ(cutter->transformBy(AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis)), Acad::eOk);
    return cutter;
  };
  AcDb3dSolid half;
  ASSERT_EQ(half.createTorus(5.0, 5.0), Acad::eOk);
  // A turn of -90 degrees takes +X to -Y, so this box covers y < 0.
  auto below = boxBeyond(-M_PI / 2.0);
  ASSERT_EQ(half.booleanOper(AcDb::kBoolSubtract, below.get()), Acad::eOk);
  AcDbExtents extents;
  EXPECT_NEAR(volumeOf(half, &extents), whole / 2.0, whole * 1e-6);
  EXPECT_NEAR(extents.minPoint().y, 0.0, 1e-6);
  EXPECT_NEAR(extents.maxPoint().y, 10.0, 1e-6);

  // At 120 degrees, for example, the first box leaves the angles from -90 to 90. The second,
  // facing -120, covers -210 to -30. What remains runs from -30 to 90, a third of the torus.
  for (const double degrees : {90.0, 120.0, 150.0, 170.0}) {
    // Kept: the angles from 90 degrees down to 90 - sector (the box over x < 0 and the one past
    // the second plane removed).
    AcDb3dSolid sector;
    ASSERT_EQ(sector.createTorus(5.0, 5.0), Acad::eOk);
    // Every sector gets two new boxes, because a subtraction empties its cutter.
    auto left = boxBeyond(M_PI);
    auto past = boxBeyond(-degrees * M_PI / 180.0);
    ASSERT_EQ(sector.booleanOper(AcDb::kBoolSubtract, left.get()), Acad::eOk) << degrees;
    ASSERT_EQ(sector.booleanOper(AcDb::kBoolSubtract, past.get()), Acad::eOk) << degrees;
    EXPECT_NEAR(volumeOf(sector), whole * degrees / 360.0, whole * 1e-6) << degrees;
  }
}

TEST_F(SolidFrustumSweepTest, SpindleOrDegenerateToriAreRefused) {
  AcDb3dSolid solid;
  // The tube radius 3 is larger than the ring radius 2, so the tube would cross the axis. The
  // other rows have a zero or negative ring radius, a zero tube radius and an infinite ring
  // radius.
  EXPECT_EQ(solid.createTorus(2.0, 3.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createTorus(0.0, 1.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createTorus(-4.0, 1.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createTorus(4.0, 0.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.createTorus(INFINITY, 1.0), Acad::eInvalidInput);
  EXPECT_TRUE(solid.isNull());
}

}  // namespace

namespace {

// A rectangle from radius x0 to x1 and height 0 to 2 beside the Z axis, in the XZ plane.
std::unique_ptr<AcDbRegion> rectangleBesideZ(double x0, double x1) {
  // The turn by 90 degrees about X takes (x, y, 0) to (x, 0, y), so the second coordinate of each
  // vertex becomes its height in z. A negative x0 gives an outline that crosses the axis.
  AcDbPolyline outline;
  outline.addVertexAt(0, AcGePoint2d(x0, 0.0));
  outline.addVertexAt(1, AcGePoint2d(x1, 0.0));
  outline.addVertexAt(2, AcGePoint2d(x1, 2.0));
  outline.addVertexAt(3, AcGePoint2d(x0, 2.0));
  // Adds the side from the last vertex back to the first; without it the outline doesn't bound a
  // region.
  outline.setClosed(true);
  // The polyline's XY plane turned into the world XZ plane.
  outline.transformBy(AcGeMatrix3d::rotation(M_PI / 2.0, AcGeVector3d::kXAxis));
  AcDbVoidPtrArray curves, regions;
  curves.append(&outline);
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  return std::unique_ptr<AcDbRegion>(regions.length() == 1 ? static_cast<AcDbRegion*>(regions[0]) : nullptr);
}

TEST_F(SolidFrustumSweepTest, ARegionRevolvesToItsPappusVolume) {
  const std::unique_ptr<AcDbRegion> ring = rectangleBesideZ(1.0, 3.0);
  ASSERT_TRUE(ring);
  AcDb3dSolid full;
  ASSERT_EQ(full.revolve(ring.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0 * M_PI), Acad::eOk);
  AcDbExtents box;
  // Area 4 about the centroid's circle of radius 2.
  EXPECT_NEAR(volumeOf(full, &box), 4.0 * 2.0 * M_PI * 2.0, 1e-6);
  EXPECT_NEAR(box.minPoint().x, -3.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 2.0, 1e-6);
  AcDb3dSolid half;
  // Reversing both the axis and the sign of the angle cancels out. Half a turn gives half of the
  // full 16 pi.
  ASSERT_EQ(half.revolve(ring.get(), AcGePoint3d::kOrigin, -AcGeVector3d::kZAxis, -M_PI), Acad::eOk);
  EXPECT_NEAR(volumeOf(half), 8.0 * M_PI, 1e-6);
  // Touching the axis gives a solid cylinder.
  const std::unique_ptr<AcDbRegion> onAxis = rectangleBesideZ(0.0, 3.0);
  AcDb3dSolid cylinder;
  ASSERT_EQ(cylinder.revolve(onAxis.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0 * M_PI), Acad::eOk);
  // One side of the rectangle lies on the axis, so no hole is left: radius 3 and height 2 give 18
  // pi.
  EXPECT_NEAR(volumeOf(cylinder), M_PI * 9.0 * 2.0, 1e-6);
}

TEST_F(SolidFrustumSweepTest, ARevolveThatCannotMakeABodyIsRefused) {
  const std::unique_ptr<AcDbRegion> crossing = rectangleBesideZ(-1.0, 3.0);
  const std::unique_ptr<AcDbRegion> ring = rectangleBesideZ(1.0, 3.0);
  AcDb3dSolid solid;
  // The solid starts with a valid body, so that the last check can tell a refusal that keeps it
  // from one that clears it.
  ASSERT_EQ(solid.createFrustum(2.0, 1.0, 1.0, 1.0), Acad::eOk);
  // The rectangle spans x from -1 to 3, so its two sides would sweep through each other on the way
  // round.
  EXPECT_EQ(solid.revolve(crossing.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, M_PI), Acad::eInvalidInput);
  EXPECT_EQ(solid.revolve(ring.get(), AcGePoint3d::kOrigin, AcGeVector3d(0, 0, 0), M_PI), Acad::eInvalidInput);
  EXPECT_EQ(solid.revolve(ring.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 0.0), Acad::eInvalidInput);
  // 7 radians is more than a full turn, 2 pi being about 6.283.
  EXPECT_EQ(solid.revolve(ring.get(), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 7.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.revolve(nullptr, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, M_PI), Acad::eInvalidInput);
  // The body stays as it was.
  EXPECT_NEAR(volumeOf(solid), M_PI * 2.0, 1e-6);
}

}  // namespace
