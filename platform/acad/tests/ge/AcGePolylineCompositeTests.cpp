// Polylines and composite curves: evaluation over their parameter ranges, explode into simple
// pieces, and sampling within a tolerance (also of arcs and line segments).
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeCompositeCurve3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePolyline3d.h>

#include "GeTestSupport.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Lets a test write its vertices as a braced list in place, in the order the curve will run
// through them.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : list) a.append(p);
  return a;
}

// The largest distance of a chord middle from the arc's circle.
double worstSagitta(const AcGePoint3dArray& samples, const AcGePoint3d& centre, double radius) {
  // Starting from zero means that fewer than two samples yield 0, so callers must make sure by
  // other checks that there are samples at all.
  double worst = 0.0;
  for (int i = 1; i < samples.length(); ++i) {
    const AcGePoint3d middle = samples[i - 1] + (samples[i] - samples[i - 1]) * 0.5;
    // A chord's middle lies inside the circle, so radius minus distance is the positive gap
    // between chord and arc.
    worst = std::max(worst, radius - middle.distanceTo(centre));
  }
  return worst;
}

}  // namespace

TEST(AcGePolyline3d, ParametersAreVertexIndexesAndExplodeGivesItsSegments) {
  // The repeated vertex gives a segment of no length between parameters 1 and 2. It still takes up
  // a whole unit of the range, which therefore ends at 3.
  const AcGePolyline3d line(points({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}}));
  AcGeInterval range;
  line.getInterval(range);
  EXPECT_DOUBLE_EQ(range.upperBound(), 3.0);
  EXPECT_TRUE(near3(line.evalPoint(0.5), AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(near3(line.evalPoint(2.5), AcGePoint3d(10, 2.5, 0)));
  // The point is 4 of 5 units along the last segment, which starts at parameter 2: 2 + 4 / 5 =
  // 2.8.
  EXPECT_NEAR(line.paramOf(AcGePoint3d(10, 4, 0)), 2.8, 1e-12);
  EXPECT_DOUBLE_EQ(line.length(), 15.0);
  EXPECT_FALSE(line.isClosed());
  AcGeVoidPointerArray pieces;
  AcGeIntArray isNew;
  ASSERT_TRUE(line.explode(pieces, isNew));
  ASSERT_EQ(pieces.length(), 2);  // the zero-length segment is left out
  for (int i = 0; i < pieces.length(); ++i) {
    // A piece flagged as new belongs to the caller, and the array holds bare pointers, so each one
    // is taken into a unique_ptr to be freed.
    std::unique_ptr<AcGeCurve3d> piece(static_cast<AcGeCurve3d*>(pieces[i]));
    EXPECT_EQ(isNew[i], 1);
    EXPECT_EQ(piece->type(), AcGe::kLineSeg3d);
  }
  AcGePoint3dArray samples;
  AcGeDoubleArray params;
  line.getSamplePoints(0.5, 3.0, 0.01, samples, params);
  // Straight pieces need no points between their ends, whatever the tolerance: only the start, the
  // vertices passed on the way and the end appear.
  EXPECT_EQ(std::vector<double>(params.begin(), params.end()), (std::vector<double>{0.5, 1.0, 2.0, 3.0}));
  const AcGePolyline3d loop(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_TRUE(loop.isClosed());
}

TEST(AcGeCompositeCurve3d, CurvesFollowEachOtherAndSamplesStayWithinTheTolerance) {
  const AcGeLineSeg3d first(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  // A quarter circle from (10, 0) to (20, 10) about (10, 10).
  const AcGeCircArc3d quarter(AcGePoint3d(10, 10, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, -1, 0), 10.0, 0.0,
                              kPi / 2);
  // Starts where the arc ends and finishes at the start of the first segment, which closes the
  // composite.
  const AcGePolyline3d last(points({{20, 10, 0}, {20, 20, 0}, {0, 0, 0}}));
  AcGeVoidPointerArray list;
  // The array holds non-const untyped pointers, hence the casts. The order of appending is the
  // order in which the composite runs through the curves.
  list.append(const_cast<AcGeLineSeg3d*>(&first));
  list.append(const_cast<AcGeCircArc3d*>(&quarter));
  list.append(const_cast<AcGePolyline3d*>(&last));
  AcGeCompositeCurve3d composite(list);
  ASSERT_EQ(composite.numCurves(), 3);
  AcGeInterval range;
  composite.getInterval(range);
  // The parameter ranges are laid end to end: 1 for the segment, pi / 2 for the arc, 2 for the
  // polyline's two segments, about 4.571 in all.
  EXPECT_NEAR(range.upperBound(), 1.0 + kPi / 2 + 2.0, 1e-12);
  EXPECT_TRUE(near3(composite.evalPoint(0.5), AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(near3(composite.evalPoint(1.0 + kPi / 2), AcGePoint3d(20, 10, 0)));
  EXPECT_TRUE(composite.isClosed());

  // The copies are the composite's own.
  const AcGeCompositeCurve3d copy(composite);
  // The original is moved after the copy is made; if the two shared their curves, the copy would
  // start at z = 5 as well.
  composite.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5)));
  EXPECT_TRUE(near3(copy.evalPoint(0.0), AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near3(composite.evalPoint(0.0), AcGePoint3d(0, 0, 5)));

  AcGeVoidPointerArray pieces;
  AcGeIntArray isNew;
  ASSERT_TRUE(copy.explode(pieces, isNew));
  ASSERT_EQ(pieces.length(), 4);  // the line, the arc and the polyline's two segments
  EXPECT_EQ(static_cast<AcGeCurve3d*>(pieces[1])->type(), AcGe::kCircArc3d);
  for (int i = 0; i < pieces.length(); ++i) {
    EXPECT_EQ(isNew[i], 1);
    // The flag just checked says the pieces are new, so they are deleted here. The cast is needed
    // because a void pointer cannot run the destructor.
    delete static_cast<AcGeCurve3d*>(pieces[i]);
  }

  for (const double tol : {1.0, 0.01, 0.001}) {
    AcGePoint3dArray samples;
    AcGeDoubleArray params;
    // The range was read from the composite before it was moved; it fits the copy because both
    // have the same parameters.
    copy.getSamplePoints(range.lowerBound(), range.upperBound(), tol, samples, params);
    EXPECT_TRUE(near3(samples.first(), AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(near3(samples.last(), AcGePoint3d(0, 0, 0)));
    AcGePoint3dArray onArc;
    for (int i = 0; i < samples.length(); ++i)
      if (params[i] >= 1.0 && params[i] <= 1.0 + kPi / 2) onArc.append(samples[i]);
    // The parameters from 1 to 1 + pi / 2 single out the arc, both joints included. The small
    // addition only allows for rounding.
    EXPECT_LE(worstSagitta(onArc, AcGePoint3d(10, 10, 0), 10.0), tol + 1e-12) << tol;
    // Where two curves meet, the shared point must appear once. The first and last samples do
    // coincide, but they are not neighbours.
    for (int i = 1; i < samples.length(); ++i) EXPECT_FALSE(samples[i].isEqualTo(samples[i - 1])) << i;
  }
}

TEST(AcGeCurve3d, SimpleCurvesExplodeIntoThemselvesAndSampleTheirRange) {
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 100.0);
  AcGeVoidPointerArray pieces;
  AcGeIntArray isNew;
  ASSERT_TRUE(circle.explode(pieces, isNew));
  ASSERT_EQ(pieces.length(), 1);
  // A simple curve hands back its own address instead of a copy, flagged 0. Such a piece must not
  // be deleted; here it is a local object.
  EXPECT_EQ(pieces[0], &circle);
  EXPECT_EQ(isNew[0], 0);
  AcGePoint3dArray samples;
  AcGeDoubleArray params;
  circle.getSamplePoints(0.0, 2 * kPi, 0.001, samples, params);
  EXPECT_LE(worstSagitta(samples, AcGePoint3d::kOrigin, 100.0), 0.001 + 1e-12);
  // A guard against too few samples. A sagitta of 0.001 at radius 100 allows steps of about 0.0089
  // radians, or some 700 chords, so the bound is generous.
  EXPECT_GT(samples.length(), 100);
  const AcGeLineSeg3d segment(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
  // Both arrays are emptied so that the count below speaks of the segment alone.
  samples.setLogicalLength(0);
  params.setLogicalLength(0);
  segment.getSamplePoints(0.25, 1.0, 0.001, samples, params);
  ASSERT_EQ(samples.length(), 2);
  // Parameter 0.25 of a segment of length 4 is x = 1.
  EXPECT_TRUE(near3(samples[0], AcGePoint3d(1, 0, 0)));
}
