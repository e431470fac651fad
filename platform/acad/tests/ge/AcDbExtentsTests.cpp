/*
 * Checks the axis-aligned box that grows to hold points and other boxes, and how it moves under a
 * matrix. The thread through the tests is emptiness: an empty box takes the first point as both
 * corners, adds nothing to another box, and stays empty when expanded or transformed.
 */
#include <acad/AcDbExtents.h>

#include "GeTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

TEST(AcDbExtents, EmptyBoxesTakeTheFirstPoint) {
  AcDbExtents fresh;
  EXPECT_TRUE(fresh.isEmpty());
  fresh.addPoint(AcGePoint3d(5, 5, 5));
  EXPECT_FALSE(fresh.isEmpty());
  EXPECT_TRUE(near3(fresh.minPoint(), AcGePoint3d(5, 5, 5)));
  EXPECT_TRUE(near3(fresh.maxPoint(), AcGePoint3d(5, 5, 5)));

  // An inverted box is empty as well: it contains only what is added.
  AcDbExtents inverted;
  // Setting inverted corners succeeds, but they are not kept as bounds: the box afterwards spans
  // just the two added points.
  EXPECT_EQ(inverted.set(AcGePoint3d(1, 1, 1), AcGePoint3d(-1, -1, -1)), Acad::eOk);
  EXPECT_TRUE(inverted.isEmpty());
  inverted.addPoint(AcGePoint3d(5, 6, 7));
  inverted.addPoint(AcGePoint3d(4, 8, 7));
  EXPECT_TRUE(near3(inverted.minPoint(), AcGePoint3d(4, 6, 7)));
  EXPECT_TRUE(near3(inverted.maxPoint(), AcGePoint3d(5, 8, 7)));
}

TEST(AcDbExtents, AddExtAndExpand) {
  AcDbExtents a(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1));
  a.addExt(AcDbExtents());  // nothing
  EXPECT_TRUE(near3(a.maxPoint(), AcGePoint3d(1, 1, 1)));
  a.addExt(AcDbExtents(AcGePoint3d(-1, 0.5, 0), AcGePoint3d(0, 3, 0)));
  EXPECT_TRUE(near3(a.minPoint(), AcGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(near3(a.maxPoint(), AcGePoint3d(1, 3, 1)));
  // The box is swept along the vector: x grows at the top from 1 to 3, y at the bottom from 0 to
  // -1, and the opposite sides stay.
  a.expandBy(AcGeVector3d(2, -1, 0));
  EXPECT_TRUE(near3(a.minPoint(), AcGePoint3d(-1, -1, 0)));
  EXPECT_TRUE(near3(a.maxPoint(), AcGePoint3d(3, 3, 1)));

  AcDbExtents empty;
  empty.expandBy(AcGeVector3d(1, 1, 1));
  EXPECT_TRUE(empty.isEmpty());
}

TEST(AcDbExtents, TransformByBoundsTheEightCorners) {
  AcDbExtents box(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 2));
  box.transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 4, AcGeVector3d::kZAxis));
  const double h = std::sqrt(0.5);
  // The corners (1, 0), (0, 1) and (1, 1) turn to (h, h), (-h, h) and (0, 2h), with h about 0.707.
  EXPECT_TRUE(near3(box.minPoint(), AcGePoint3d(-h, 0, 0)));
  EXPECT_TRUE(near3(box.maxPoint(), AcGePoint3d(h, 2 * h, 2)));

  AcDbExtents mirrored(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
  // Mirroring in a point negates the coordinates, so the old maximum supplies the new minimum.
  mirrored.transformBy(AcGeMatrix3d::mirroring(AcGePoint3d::kOrigin));
  EXPECT_TRUE(near3(mirrored.minPoint(), AcGePoint3d(-4, -5, -6)));
  EXPECT_TRUE(near3(mirrored.maxPoint(), AcGePoint3d(-1, -2, -3)));

  AcDbExtents empty;
  empty.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1)));
  EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
