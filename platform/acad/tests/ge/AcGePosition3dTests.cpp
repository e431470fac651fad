/*
 * Checks that a position behaves both as a geometric entity, with a type, a transform, a copy and
 * a point test, and as a plain point through conversion. One object is set, moved and copied in
 * turn, so each later check depends on the steps before it.
 */
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePosition3d.h>

#include "GeTestSupport.h"

#include <memory>

namespace {

TEST(AcGePosition3d, IsAPointEntityThatMovesWithItsTransform) {
  AcGePosition3d position;
  EXPECT_TRUE(near3(position.point3d(), AcGePoint3d::kOrigin));
  position.set(1, 2, 3);
  EXPECT_TRUE(near3(AcGePoint3d(position), AcGePoint3d(1, 2, 3)));
  EXPECT_EQ(position.type(), AcGe::kPosition3d);
  EXPECT_TRUE(position.isKindOf(AcGe::kPointEnt3d));
  EXPECT_TRUE(position.isKindOf(AcGe::kEntity3d));
  EXPECT_FALSE(position.isKindOf(AcGe::kCurve3d));
  // The two type codes must differ, or a type check could not tell a position from a composite
  // curve.
  EXPECT_NE(AcGe::kPosition3d, AcGe::kCompositeCrv3d);
  EXPECT_TRUE(position.isOn(AcGePoint3d(1, 2, 3)));
  EXPECT_FALSE(position.isOn(AcGePoint3d(1, 2, 3.1)));

  position.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
  EXPECT_TRUE(near3(position.point3d(), AcGePoint3d(11, 2, 3)));
  // The copy is a new object owned by the caller, held here through the base type; its type and
  // moved location must survive.
  const std::unique_ptr<AcGeEntity3d> copy(position.copy());
  EXPECT_EQ(copy->type(), AcGe::kPosition3d);
  EXPECT_TRUE(copy->isOn(AcGePoint3d(11, 2, 3)));
  // A point entity stands wherever a point is asked for.
  const AcGeLineSeg3d seg(AcGePoint3d::kOrigin, position);
  EXPECT_DOUBLE_EQ(seg.length(), AcGePoint3d(11, 2, 3).distanceTo(AcGePoint3d::kOrigin));
}

}  // namespace
