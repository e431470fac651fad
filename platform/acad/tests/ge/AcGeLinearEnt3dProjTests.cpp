/*
 * Checks where two straight curves meet when seen along a direction, though they may be apart in
 * space. Each curve gets its own point, and the two points differ only along that direction. Ends
 * of a segment still bound the result.
 */
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>

#include "GeTestSupport.h"

namespace {

TEST(AcGeLinearEnt3d, ProjectedIntersectionGivesThePointOnEachCurve) {
  // A line 40 above the X axis running along Y, seen from above, crosses the X axis at x = 3.
  const AcGeLine3d axis(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
  const AcGeLine3d above(AcGePoint3d(3, 7, 40), AcGeVector3d(0, 2, 0));
  AcGePoint3d onThis, onOther;
  // Only the direction counts, so its length of 5 makes no difference.
  ASSERT_TRUE(axis.projIntersectWith(above, AcGeVector3d(0, 0, 5), onThis, onOther));
  EXPECT_TRUE(near3(onThis, AcGePoint3d(3, 0, 0)));
  EXPECT_TRUE(near3(onOther, AcGePoint3d(3, 0, 40)));
  // Seen along a slanted direction the meeting moves with it.
  ASSERT_TRUE(axis.projIntersectWith(above, AcGeVector3d(1, 0, 1), onThis, onOther));
  // From (3, 0, 40) down to z = 0 takes 40 steps of (1, 0, 1), so x = 3 - 40 = -37.
  EXPECT_TRUE(near3(onThis, AcGePoint3d(-37, 0, 0)));
  EXPECT_TRUE(near3(onOther, AcGePoint3d(3, 0, 40)));
}

TEST(AcGeLinearEnt3d, ProjectedIntersectionFailures) {
  const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  // A recognisable value that shows whether a failed call wrote to its output.
  const AcGePoint3d keep(9, 9, 9);
  struct Case {
    const char* what;
    AcGeLine3d other;
    AcGeVector3d dir;
  };
  const Case cases[] = {
      {"beyond the segment", AcGeLine3d(AcGePoint3d(12, 5, 40), AcGeVector3d(0, 1, 0)), AcGeVector3d(0, 0, 1)},
      {"parallel in the projection", AcGeLine3d(AcGePoint3d(0, 5, 40), AcGeVector3d(1, 0, 0)), AcGeVector3d(0, 0, 1)},
      {"seen end-on", AcGeLine3d(AcGePoint3d(5, 5, 40), AcGeVector3d(0, 0, 1)), AcGeVector3d(0, 0, 1)},
      {"zero direction", AcGeLine3d(AcGePoint3d(5, 5, 40), AcGeVector3d(0, 1, 0)), AcGeVector3d(0, 0, 0)},
  };
  for (const Case& c : cases) {
    AcGePoint3d onThis = keep, onOther = keep;
    EXPECT_FALSE(seg.projIntersectWith(c.other, c.dir, onThis, onOther)) << c.what;
    EXPECT_EQ(onThis, keep) << c.what;
  }
  // Inside the segment it meets.
  AcGePoint3d onThis, onOther;
  // The meeting at x = 10 is exactly the segment's end, which counts as part of it.
  EXPECT_TRUE(seg.projIntersectWith(AcGeLine3d(AcGePoint3d(10, 5, 40), AcGeVector3d(0, 1, 0)), AcGeVector3d(0, 0, 1),
                                    onThis, onOther));
  EXPECT_TRUE(near3(onThis, AcGePoint3d(10, 0, 0)));
}

}  // namespace
