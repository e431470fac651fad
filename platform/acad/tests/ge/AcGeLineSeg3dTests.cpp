/*
 * Checks bounded segments against the infinite lines that carry them: measures, nearest points,
 * intersections and transforms. The tests often put the same question to a segment and a line,
 * because a segment must stop at its ends where a line goes on. An intersection is reported only
 * when there is exactly one common point, within tolerance.
 */
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>

#include "GeTestSupport.h"

#include <cmath>
#include <memory>

namespace {

TEST(AcGeLineSeg3d, BasicMeasures) {
  const AcGeLineSeg3d seg(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 6, 3));
  EXPECT_TRUE(near3(seg.startPoint(), AcGePoint3d(1, 2, 3)));
  EXPECT_TRUE(near3(seg.endPoint(), AcGePoint3d(4, 6, 3)));
  EXPECT_TRUE(near3(seg.midPoint(), AcGePoint3d(2.5, 4, 3)));
  // The ends differ by (3, 4, 0), so the length is 5 and the unit direction (0.6, 0.8, 0).
  EXPECT_DOUBLE_EQ(seg.length(), 5.0);
  EXPECT_TRUE(near3(seg.direction(), AcGeVector3d(0.6, 0.8, 0)));
  EXPECT_TRUE(seg.isKindOf(AcGe::kLinearEnt3d));
  EXPECT_TRUE(seg.isKindOf(AcGe::kCurve3d));
  EXPECT_FALSE(seg.isKindOf(AcGe::kLine3d));
  // The copy belongs to the caller, so it goes straight into an owning pointer.
  const std::unique_ptr<AcGeEntity3d> copy(seg.copy());
  EXPECT_EQ(copy->type(), AcGe::kLineSeg3d);
}

TEST(AcGeLineSeg3d, ClosestPointAndIsOnStayWithinTheSegment) {
  const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  const AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  EXPECT_TRUE(near3(seg.closestPointTo(AcGePoint3d(4, 3, 0)), AcGePoint3d(4, 0, 0)));
  EXPECT_TRUE(near3(seg.closestPointTo(AcGePoint3d(-4, 3, 0)), AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near3(seg.closestPointTo(AcGePoint3d(14, 3, 0)), AcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(near3(line.closestPointTo(AcGePoint3d(14, 3, 0)), AcGePoint3d(14, 0, 0)));
  // Measured to the end at (10, 0), not to the carrying line: offsets 3 and 4 give 5, where the
  // line would give 4.
  EXPECT_NEAR(seg.distanceTo(AcGePoint3d(13, 4, 0)), 5.0, 1e-12);

  EXPECT_TRUE(seg.isOn(AcGePoint3d(10, 0, 0)));
  // Off the segment by less than the default tolerance; the 0.001 overshoot below is more than it,
  // until a tolerance of 0.01 is passed.
  EXPECT_TRUE(seg.isOn(AcGePoint3d(5, 1e-11, 0)));
  EXPECT_FALSE(seg.isOn(AcGePoint3d(10.001, 0, 0)));
  EXPECT_TRUE(line.isOn(AcGePoint3d(-1e6, 0, 0)));
  EXPECT_TRUE(seg.isOn(AcGePoint3d(10.001, 0, 0), AcGeTol(0.01, 0.01)));
}

TEST(AcGeLineSeg3d, IntersectionsOfStraightCurves) {
  const AcGeLineSeg3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 4, 0));
  AcGePoint3d p;

  ASSERT_TRUE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 4, 0), AcGePoint3d(4, 0, 0)), p));
  EXPECT_TRUE(near3(p, AcGePoint3d(2, 2, 0)));

  // The carrying lines cross beyond the end of the second segment.
  const AcGeLineSeg3d short_(AcGePoint3d(0, 4, 0), AcGePoint3d(1, 3, 0));
  EXPECT_FALSE(a.intersectWith(short_, p));
  // Without its ends the short segment reaches the crossing at (2, 2), which it missed by stopping
  // at x = 1.
  EXPECT_TRUE(a.intersectWith(short_.getLine(), p));
  EXPECT_TRUE(near3(p, AcGePoint3d(2, 2, 0)));

  // Skew lines miss.
  EXPECT_FALSE(a.intersectWith(AcGeLine3d(AcGePoint3d(0, 4, 1), AcGeVector3d(1, -1, 0)), p));

  // Collinear: end-to-end segments share their common point; overlapping ones do not
  // meet in a single point.
  ASSERT_TRUE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(4, 4, 0), AcGePoint3d(6, 6, 0)), p));
  EXPECT_TRUE(near3(p, AcGePoint3d(4, 4, 0)));
  // These two share the whole stretch from (3, 3) to (4, 4), so there is no single point to
  // return.
  EXPECT_FALSE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(3, 3, 0), AcGePoint3d(6, 6, 0)), p));
  // On the same carrying line, but with a gap between (4, 4) and (5, 5).
  EXPECT_FALSE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(5, 5, 0), AcGePoint3d(6, 6, 0)), p));
  // Both are the same infinite line, so again no single point stands out.
  EXPECT_FALSE(a.getLine().intersectWith(AcGeLine3d(AcGePoint3d(9, 9, 0), AcGeVector3d(1, 1, 0)), p));
  // Parallel but apart.
  EXPECT_FALSE(a.intersectWith(AcGeLineSeg3d(AcGePoint3d(1, 0, 0), AcGePoint3d(5, 4, 0)), p));
}

TEST(AcGeLineSeg3d, ClosestPointsBetweenStraightCurves) {
  const AcGeLineSeg3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  AcGePoint3d onOther;
  // Skew: the common perpendicular.
  const AcGeLine3d skew(AcGePoint3d(3, -5, 2), AcGeVector3d(0, 1, 0));
  // The returned point lies on the segment itself, and the output argument receives its partner on
  // the other curve.
  EXPECT_TRUE(near3(a.closestPointTo(skew, onOther), AcGePoint3d(3, 0, 0)));
  EXPECT_TRUE(near3(onOther, AcGePoint3d(3, 0, 2)));
  EXPECT_NEAR(a.distanceTo(skew), 2.0, 1e-12);
  // The perpendicular would leave the other segment: its nearest end decides.
  const AcGeLineSeg3d beyond(AcGePoint3d(12, 1, 0), AcGePoint3d(20, 5, 0));
  EXPECT_TRUE(near3(a.closestPointTo(beyond, onOther), AcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(near3(onOther, AcGePoint3d(12, 1, 0)));
  // Parallel segments.
  EXPECT_NEAR(a.distanceTo(AcGeLineSeg3d(AcGePoint3d(2, 3, 0), AcGePoint3d(5, 3, 0))), 3.0, 1e-12);
}

TEST(AcGeLineSeg3d, TransformMovesBothEnds) {
  AcGeLineSeg3d seg(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0));
  // The translation is applied first and is scaled too: (1, 0, 0) goes to (1, 1, 0) and then (2,
  // 2, 0). In the other order y would end as 1.
  seg.transformBy(AcGeMatrix3d::scaling(2) * AcGeMatrix3d::translation(AcGeVector3d(0, 1, 0)));
  EXPECT_TRUE(near3(seg.startPoint(), AcGePoint3d(2, 2, 0)));
  EXPECT_TRUE(near3(seg.endPoint(), AcGePoint3d(4, 2, 0)));
}

}  // namespace
