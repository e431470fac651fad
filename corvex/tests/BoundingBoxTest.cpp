// Cubes in the maximum norm.
#include "corvex/display/BoundingBox3d.h"

#include <gtest/gtest.h>

// Both the constructor and setRadius store the magnitude, so a sign in the argument is lost.
TEST(BoundingBox3d, RadiusIsNeverNegative) {
  BoundingBox3d box(AcGePoint3d(1, 2, 3), -5);
  EXPECT_EQ(box.radius(), 5);
  box.setRadius(-2);
  EXPECT_EQ(box.radius(), 2);
  EXPECT_EQ(BoundingBox3d().radius(), 0);
}

TEST(BoundingBox3d, NormIntersectionAndContainment) {
  // The largest absolute component counts: 4, where the Euclidean length would be 5.
  EXPECT_EQ(BoundingBox3d::norm(AcGeVector3d(3, -4, 0)), 4);
  const BoundingBox3d a(AcGePoint3d(0, 0, 0), 5);
  // Touching counts: the centre distance 10 equals 5 + 5.
  EXPECT_TRUE(a.intersectsWith(BoundingBox3d(AcGePoint3d(10, 0, 0), 5)));
  EXPECT_FALSE(a.intersectsWith(BoundingBox3d(AcGePoint3d(10.001, 0, 0), 5)));
  // The norm 7 equals 5 + 2, though the Euclidean distance is about 12.1.
  EXPECT_TRUE(a.intersectsWith(BoundingBox3d(AcGePoint3d(7, 7, -7), 2)));
  const BoundingBox3d unit(AcGePoint3d(0, 0, 0), 1);
  EXPECT_TRUE(unit.isElementOf(AcGePoint3d(1, 1, 1)));
  EXPECT_FALSE(unit.isElementOf(AcGePoint3d(1.0001, 0, 0)));
}
