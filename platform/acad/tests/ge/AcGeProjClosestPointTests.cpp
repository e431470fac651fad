#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>

#include "GeTestSupport.h"

#include <cmath>

namespace {

TEST(AcGeCurve3d, ProjClosestPointIsSeenAlongTheDirection) {
  // A point above and beside the X axis: along Z it sees the foot below it, along the diagonal
  // of Y and Z the axis point where the sight line meets it.
  const AcGeLine3d axis(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
  const AcGePoint3d p(5, 3, 3);
  EXPECT_TRUE(axis.projClosestPointTo(p, AcGeVector3d::kZAxis).isEqualTo(AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(axis.projClosestPointTo(p, AcGeVector3d(1, 1, 1)).isEqualTo(AcGePoint3d(2, 0, 0)));
  // A zero or a parallel direction: the ordinary closest point.
  EXPECT_TRUE(axis.projClosestPointTo(p, AcGeVector3d::kIdentity).isEqualTo(AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(axis.projClosestPointTo(p, AcGeVector3d::kXAxis).isEqualTo(AcGePoint3d(5, 0, 0)));
  // A segment keeps to its ends.
  const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_TRUE(seg.projClosestPointTo(p, AcGeVector3d(1, 1, 1)).isEqualTo(AcGePoint3d(1, 0, 0)));
}

TEST(AcGeCurve3d, ProjClosestPointOnAnArcFindsTheSightLine) {
  // The quarter circle of radius 10 in the XY plane, seen from above (10 cos 30°, 10 sin 30°, 50).
  const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 10.0, 0.0, M_PI / 2.0);
  const double c = 10.0 * std::cos(M_PI / 6.0), s = 10.0 * std::sin(M_PI / 6.0);
  const AcGePoint3d found = arc.projClosestPointTo(AcGePoint3d(c, s, 50), AcGeVector3d::kZAxis);
  EXPECT_NEAR(found.x, c, 1e-7);
  EXPECT_NEAR(found.y, s, 1e-7);
  EXPECT_NEAR(found.z, 0.0, 1e-12);
}

}  // namespace
