// Boxes and spheres centred on the origin and bodies offset along their face normals: volumes,
// extents and the inputs refused.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include "../ent/EntTestSupport.h"

#include <cmath>

namespace {

using enttest::EntityTest;

// Takes volume and extents from a single getMassProp call; the other outputs are there because the
// call needs somewhere to put them. EXPECT_EQ doesn't stop the test, so after a failed call the
// caller gets what is in volume, 0 if it was not written.
double volumeOf(const AcDb3dSolid& solid, AcDbExtents* box = nullptr) {
  double volume = 0, mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcGePoint3d c;
  AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, c, mom, prod, prin, axes, radii, extents), Acad::eOk);
  if (box) *box = extents;
  return volume;
}

class SolidBoxSphereOffsetTest : public EntityTest {};

TEST_F(SolidBoxSphereOffsetTest, ABoxSplitsEachExtentAboutTheOrigin) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createBox(100.0, 50.0, 20.0), Acad::eOk);
  AcDbExtents box;
  EXPECT_NEAR(volumeOf(solid, &box), 100000.0, 1e-6);
  EXPECT_NEAR(box.minPoint().x, -50.0, 1e-7);
  EXPECT_NEAR(box.maxPoint().y, 25.0, 1e-7);
  EXPECT_NEAR(box.minPoint().z, -10.0, 1e-7);
  // Each row spoils a different argument. NAN has its own row because comparisons such as size <=
  // 0 are false for it.
  const double refusedSizes[][3] = {{0.0, 1.0, 1.0}, {1.0, -1.0, 1.0}, {1.0, 1.0, NAN}};
  for (const double* sizes : refusedSizes) {
    AcDb3dSolid refused;
    EXPECT_EQ(refused.createBox(sizes[0], sizes[1], sizes[2]), Acad::eInvalidInput);
    EXPECT_TRUE(refused.isNull());
  }
}

TEST_F(SolidBoxSphereOffsetTest, ASphereIsCentredOnTheOrigin) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createSphere(10.0), Acad::eOk);
  AcDbExtents box;
  EXPECT_NEAR(volumeOf(solid, &box), 4.0 / 3.0 * M_PI * 1000.0, 1e-3);
  EXPECT_NEAR(box.minPoint().x, -10.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 10.0, 1e-6);
  // The solid already holds the sphere of radius 10; only the status is checked here.
  EXPECT_EQ(solid.createSphere(0.0), Acad::eInvalidInput);
}

TEST_F(SolidBoxSphereOffsetTest, AnInwardOffsetShrinksEveryFace) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createBox(100.0, 50.0, 20.0), Acad::eOk);
  ASSERT_EQ(solid.offsetBody(-5.0), Acad::eOk);
  AcDbExtents box;
  // Both faces of each pair move in by 5, so every size loses 10: 100 x 50 x 20 becomes 90 x 40 x
  // 10, or 36000.
  EXPECT_NEAR(volumeOf(solid, &box), 90.0 * 40.0 * 10.0, 1e-3);
  EXPECT_NEAR(box.minPoint().x, -45.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().z, 5.0, 1e-6);
  // An offset that consumes the body leaves it as it was.
  EXPECT_EQ(solid.offsetBody(-20.0), Acad::eInvalidInput);
  // The body is only 10 thick in z by now, so faces moved in by 20 would pass each other.
  EXPECT_NEAR(volumeOf(solid), 90.0 * 40.0 * 10.0, 1e-3);
  AcDb3dSolid empty;
  EXPECT_EQ(empty.offsetBody(-1.0), Acad::eInvalidInput);
}

}  // namespace
