/*
 * Checks elliptical arcs in one run: axes, end points, parameters, angle wrapping, transforms and
 * refused input. The same arc is carried through, so the later radius and centre values include
 * the earlier transform.
 */
#include <acad/AcGeEllipArc3d.h>
#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

TEST(AcGeEllipArc3d, PointsParametersAndTransforms)
{
    const double half = std::acos(-1.0) / 2;
    // The axis vectors give directions only; their lengths 2 and 5 are dropped and the radii 4 and
    // 1 count. Start is (1 + 4, 2, 3), end (1, 2 + 1, 3).
    AcGeEllipArc3d arc(AcGePoint3d(1, 2, 3), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 5, 0), 4.0, 1.0, 0.0, half);
    EXPECT_TRUE(arc.majorAxis().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(arc.normal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(arc.startPoint().isEqualTo(AcGePoint3d(5, 2, 3)));
    EXPECT_TRUE(arc.endPoint().isEqualTo(AcGePoint3d(1, 3, 3)));
    EXPECT_FALSE(arc.isClosed());
    EXPECT_NEAR(arc.paramOf(arc.evalPoint(0.7)), 0.7, 1e-7);
    // Beyond the end the end point is nearest.
    EXPECT_NEAR(arc.paramOf(AcGePoint3d(-10, 2.5, 3)), half, 1e-7);

    AcGeEllipArc3d full;
    EXPECT_TRUE(full.isFullEllipse());
    // The end angle stays above the start.
    AcGeEllipArc3d wrapped(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 2, 1, 1.0, 0.5);
    EXPECT_NEAR(wrapped.endAng() - wrapped.startAng(), 2 * std::acos(-1.0) - 0.5, 1e-12);

    // The right-hand factor acts first: the centre (1, 2, 3) doubles to (2, 4, 6) and then moves
    // to (3, 4, 6).
    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)) * AcGeMatrix3d::scaling(2.0);
    arc.transformBy(move);
    EXPECT_DOUBLE_EQ(arc.majorRadius(), 8.0);
    EXPECT_TRUE(arc.center().isEqualTo(AcGePoint3d(3, 4, 6)));
    AcGeMatrix3d skew;
    skew(0, 1) = 1.0;
    EXPECT_THROW(arc.transformBy(skew), std::invalid_argument);
    EXPECT_DOUBLE_EQ(arc.majorRadius(), 8.0);

    AcGeEllipArc3d bad;
    // The axes are not perpendicular.
    EXPECT_NE(bad.set(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d(1, 1, 0), 1, 1, 0, 1), AcGe::kOk);
    EXPECT_THROW(AcGeEllipArc3d(AcGePoint3d::kOrigin, AcGeVector3d(), AcGeVector3d::kYAxis, 1, 1), std::invalid_argument);
}
