// The perpendicular the representations take beside an axis, away from a reference direction.
#include "pelmor/display/qenPipeDisplayHelpers.h"

#include <gtest/gtest.h>

namespace {

struct PerpCase {
    AcGeVector3d axis;
    AcGeVector3d reference;
    AcGeVector3d expected;
};

TEST(PerpVectorTowardsTest, FarFromTheAxisTheSignOfTheReferenceChoosesAndNearItQPointsAway)
{
    // Axis X: p = (0, 1, 0), q = (0, 0, 1).
    const AcGeVector3d x(1, 0, 0);
    const PerpCase cases[] = {
        {x, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, -1)},    // along the axis: s = 0 gives -q
        {x, AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, -1)},
        {x, AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0)},    // s = 1: -p
        {x, AcGeVector3d(0, 0, -1), AcGeVector3d(0, 1, 0)},    // s = -1: p
        {x, AcGeVector3d(0, 1, 0.2), AcGeVector3d(0, 0, -1)},  // |s| <= 0.3: away from it
        {x, AcGeVector3d(0, 1, -0.2), AcGeVector3d(0, 0, 1)},
        {x, AcGeVector3d(0, 1, 0.3), AcGeVector3d(0, 0, -1)},
        {x, AcGeVector3d(0, 0, 0.31), AcGeVector3d(0, -1, 0)},
    };
    for (const PerpCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reference.x << " " << c.reference.y << " " << c.reference.z);
        AcGeVector3d out;
        perpVectorTowards(out, c.axis, c.reference);
        EXPECT_TRUE(out.isEqualTo(c.expected)) << out.x << " " << out.y << " " << out.z;
    }
}

TEST(PerpVectorTowardsTest, TheResultIsAUnitPerpendicularForAnyAxis)
{
    const AcGeVector3d axes[] = {AcGeVector3d(0, 0, 1), AcGeVector3d(1, 1, 1).normal(), AcGeVector3d(0.3, -0.4, 0.866).normal()};
    for (const AcGeVector3d& axis : axes)
        for (const AcGeVector3d& reference : {AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), axis}) {
            AcGeVector3d out;
            perpVectorTowards(out, axis, reference);
            EXPECT_NEAR(out.length(), 1.0, 1e-12);
            EXPECT_NEAR(out.dotProduct(axis), 0.0, 1e-12);
        }
    // Along the axis the reference is perpendicular to the result.
    const AcGeVector3d axis = AcGeVector3d(1, 1, 1).normal();
    AcGeVector3d out;
    perpVectorTowards(out, axis, axis);
    EXPECT_NEAR(out.dotProduct(axis), 0.0, 1e-12);
}

}  // namespace
