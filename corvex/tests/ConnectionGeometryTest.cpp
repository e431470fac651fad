// The connection geometry calculator: outlines, offsets, angles and frames.
#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/framework/QenAnschluss.h"
#include "halvik/Face3d.h"

#include "ConnectionTestSupport.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds a connection end whose normal is x cross y, so the default axes face +Z. Round sections
// pass their diameter as breite and 0 as hoehe.
QenAnschluss section(eVerbindungsTyp typ, double breite, double hoehe, const AcGePoint3d& at = AcGePoint3d::kOrigin,
                     const AcGeVector3d& x = AcGeVector3d::kXAxis, const AcGeVector3d& y = AcGeVector3d::kYAxis)
{
    QenAnschluss a;
    a.setVerbindungsTyp(typ);
    a.setBreite(breite);
    a.setHoehe(hoehe);
    a.setPosition(at);
    a.setCoords(x, y);
    return a;
}

class ConnectionGeometry : public ::testing::Test {
protected:
    // The tolerance is set on the class, not on one object, so it is set again before each test
    // along with the connection types that the sections refer to.
    void SetUp() override
    {
        loadConnectionTypes();
        QenAnschluss::setTol(AcGeTol(0.01, 0.14));
    }
};

}  // namespace

TEST_F(ConnectionGeometry, RectanglePointsReplaceAZeroHalfWidthByTheUnit)
{
    QenAnschluss a = section(SteckverbindungRechteckInnen, 0, 100, {10, 20, 0});
    CAnschlussGeo geo(&a);
    AcGePoint3dArray points;
    // The list already holds a point, so a length of 4 after the call shows that the outline
    // replaces old content.
    points.append(AcGePoint3d(9, 9, 9));
    ASSERT_TRUE(geo.getRectPoints(0, points));
    ASSERT_EQ(points.length(), 4);
    // The zero width gives a half width of 1, so x runs from 10 - 1 = 9 to 10 + 1 = 11. The height
    // of 100 around y = 20 gives -30 and 70.
    EXPECT_TRUE(points[0].isEqualTo({9, -30, 0}));
    EXPECT_TRUE(points[2].isEqualTo({11, 70, 0}));
    ASSERT_TRUE(geo.getAnschlussPoints(0, points, 0.0, 32, false));
    EXPECT_EQ(points.length(), 4) << "a rectangle ignores the point count";
}

TEST_F(ConnectionGeometry, OvalOutlineAndRoundOutline)
{
    QenAnschluss oval = section(SteckverbindungOvalInnen, 400, 200);
    CAnschlussGeo geo(&oval);
    AcGePoint3dArray points;
    ASSERT_TRUE(geo.getAnschlussPoints(0, points, 0.0, 16, false));
    // Asking for 16 points yields 20, which fits four corner arcs of 16 / 4 + 1 = 5 points, both
    // arc ends included. Callers must take the length from the list, not from their request.
    ASSERT_EQ(points.length(), 20);
    // c = 100 reduced to 99.9: arc 1 starts below the right arc centre (100.1, -0.1).
    EXPECT_TRUE(points[0].isEqualTo({100.1, -100, 0}, AcGeTol(1e-9, 1e-9)));
    // The outline must stay within half the width and half the height, 200 and 100; the small
    // allowance covers rounding.
    for (const AcGePoint3d& p : points) {
        EXPECT_LE(std::fabs(p.x), 200.0 + 1e-9);
        EXPECT_LE(std::fabs(p.y), 100.0 + 1e-9);
    }

    QenAnschluss round = section(SteckverbindungRundInnen, 100, 0);
    CAnschlussGeo rgeo(&round);
    ASSERT_TRUE(rgeo.getAnschlussPoints(0, points, 5.0, 8, false));
    // The extra distance of 5 is added to the radius: 100 / 2 + 5 = 55. The outline begins at the
    // bottom, on the negative Y axis.
    ASSERT_EQ(points.length(), 8);
    for (const AcGePoint3d& p : points)
        EXPECT_NEAR(p.distanceTo(AcGePoint3d::kOrigin), 55.0, 1e-9);
    EXPECT_TRUE(points[0].isEqualTo({0, -55, 0})) << points[0].x << "," << points[0].y << "," << points[0].z;
    // Works on the points left by the call above, so the order matters: 55 grows by another 5 to
    // 60.
    ASSERT_TRUE(rgeo.expandAnschlussPoints(0, 5.0, points, 0, 8, false));
    EXPECT_NEAR(points[3].distanceTo(AcGePoint3d::kOrigin), 60.0, 1e-9);
}

TEST_F(ConnectionGeometry, AnglesAndIntersections)
{
    QenAnschluss a = section(SteckverbindungRundInnen, 100, 0, {0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // Swapping the axes gives Y x X = -Z, so this end faces the first one. Their angle is 0, which
    // means that ends facing each other count as straight.
    QenAnschluss opposite = section(SteckverbindungRundInnen, 100, 0, {0, 0, 10}, AcGeVector3d::kYAxis,
                                    AcGeVector3d::kXAxis);
    QenAnschluss side = section(SteckverbindungRundInnen, 100, 0, {10, 0, 10}, AcGeVector3d::kYAxis,
                                AcGeVector3d::kZAxis);
    CAnschlussGeo geo(&a, &opposite, &side);
    EXPECT_NEAR(geo.getWinkel(0, 1), 0.0, 1e-12);
    EXPECT_NEAR(geo.getWinkel(0, 2), kPi / 2, 1e-12);
    AcGePoint3d meet;
    // The first axis runs along Z through the origin and the side axis along X at height 10, so
    // they cross at (0, 0, 10).
    ASSERT_TRUE(geo.intersect(0, 2, meet));
    EXPECT_TRUE(meet.isEqualTo({0, 0, 10}));
    EXPECT_NEAR(geo.distance(0, 1, 2), 10.0, 1e-9);
    // Here the axis lies on the line from end 0 to end 1 itself. The answer -1 is a fixed mark and
    // not a computed length, hence the exact comparison.
    EXPECT_EQ(geo.distance(0, 1, 0), -1.0) << "an axis along the line does not meet it in one point";
}

TEST_F(ConnectionGeometry, OffsetsAtHalfTheDifferencesAreZero)
{
    QenAnschluss a = section(SteckverbindungRechteckInnen, 400, 200);
    QenAnschluss b = section(SteckverbindungRechteckInnen, 300, 100, {0, 0, 500});
    CAnschlussGeo geo(&a, &b);
    EXPECT_TRUE(geo.xyOffset(0, 1, eMitteMitte).isZeroLength());
    // The smaller section is 100 narrower and 100 lower, so its upper left corner lies 50 further
    // in on both sides, and aligning the corners takes a shift of 50 to the left and 50 up.
    EXPECT_TRUE(geo.xyOffset(0, 1, eObenLinks).isEqualTo({-50, 50, 0}));
    // The two numbers are half differences of width and height, -50 each. They cancel the corner
    // shift, while 0 and 0 in the next check leave it whole.
    EXPECT_TRUE(geo.getOffsetVec(0, 1, (300 - 400) / 2.0, (100 - 200) / 2.0).isZeroLength());
    EXPECT_TRUE(geo.getOffsetVec(0, 1, 0, 0).isEqualTo({-50, 50, 0}));
    double o1, o2, o3, o4;
    EXPECT_FALSE(geo.getVersatz(0, 1, o1, o2, o3, o4)) << "b lies in front of a";
    // The offsets are filled even though the result is false. This end has the same axes as the
    // first and is not turned to face away, and the value is the sum of the half widths, 200 +
    // 150, not their difference of 50.
    EXPECT_NEAR(o1, 350.0, 1e-9);
}

// Signed offsets: positive where the second outline lies inside the first on that side; the
// unsigned ones are their magnitudes.
TEST_F(ConnectionGeometry, SignedOffsetsTellTheSides)
{
    // The offsets belong to the sides -X, +X, +Y and -Y in this order. Shifting an equal section
    // by 100 along +X puts its left edge 100 inside the first outline and its right edge 100
    // outside, hence 100 and -100.
    struct Case {
        const char* what;
        double width, height, dx, dy;
        double o1, o2, o3, o4;
    };
    const Case cases[] = {
        {"centred reducer", 300, 100, 0, 0, 50, 50, 50, 50},
        {"equal, shifted along +X", 400, 200, 100, 0, 100, -100, 0, 0},
        {"equal, shifted along -X", 400, 200, -100, 0, -100, 100, 0, 0},
        {"equal, shifted along +Y", 400, 200, 0, 40, 0, 0, -40, 40},
        {"wider end", 500, 200, 0, 0, -50, -50, 0, 0},
    };
    QenAnschluss a = section(SteckverbindungRechteckInnen, 400, 200);
    for (const Case& c : cases) {
        // The second end lies behind the first, and its reversed X axis makes it face -Z, as at
        // the two ends of a straight piece.
        QenAnschluss b = section(SteckverbindungRechteckInnen, c.width, c.height, {c.dx, c.dy, -500},
                                 -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        CAnschlussGeo geo(&a, &b);
        double o1, o2, o3, o4;
        // In these cases the result tells whether the ends are centred on each other, not whether
        // they are equal in size: the wider end still gives true.
        EXPECT_EQ(geo.getVersatzSigned(0, 1, o1, o2, o3, o4), c.dx == 0 && c.dy == 0) << c.what;
        EXPECT_NEAR(o1, c.o1, 1e-9) << c.what;
        EXPECT_NEAR(o2, c.o2, 1e-9) << c.what;
        EXPECT_NEAR(o3, c.o3, 1e-9) << c.what;
        EXPECT_NEAR(o4, c.o4, 1e-9) << c.what;
        double u1, u2, u3, u4;
        geo.getVersatz(0, 1, u1, u2, u3, u4);
        // Compared without tolerance, since the unsigned offsets are the same numbers with the
        // sign dropped.
        EXPECT_EQ(u1, std::fabs(o1));
        EXPECT_EQ(u2, std::fabs(o2));
        EXPECT_EQ(u3, std::fabs(o3));
        EXPECT_EQ(u4, std::fabs(o4));
    }
}

TEST_F(ConnectionGeometry, OnRadiusDiffAndSettingConnectionsClearsRadii)
{
    // The usual result is half the difference, (500 - 300) / 2 = 100. With an equal or larger
    // second value the first one is returned unchanged.
    EXPECT_DOUBLE_EQ(CAnschlussGeo::getOnRadiusDiff(500, 300), 100.0);
    EXPECT_DOUBLE_EQ(CAnschlussGeo::getOnRadiusDiff(500, 500), 500.0);
    EXPECT_DOUBLE_EQ(CAnschlussGeo::getOnRadiusDiff(500, 700), 500.0) << "not NaN";
    QenAnschluss a = section(SteckverbindungRundInnen, 100, 0);
    CAnschlussGeo geo(&a);
    geo.setUnitFactor(2.0);
    geo.setOnRadius(-10, 20, 0, 0);
    geo.setViertelRadius(3, 0, 0, 0);
    // The factor of 2 turns -10 into a radius of 20 with the sign dropped, and the quarter radius
    // 3 into 6.
    EXPECT_EQ(geo.getOnRadius(0), 20.0);
    EXPECT_EQ(geo.getViertelRadius(0), 6.0);
    // Even setting the same end again clears the radii, so they have to be set after the
    // connections.
    geo.setAnschluesse(&a, nullptr, nullptr, nullptr);
    EXPECT_EQ(geo.getOnRadius(0), 0.0);
    EXPECT_EQ(geo.getViertelRadius(0), 0.0);
}

TEST_F(ConnectionGeometry, ProjectionOntoTheRoundDuct)
{
    // A round branch of diameter 100 on a main duct of radius 200 whose axis runs along X
    // through (0, 0, -200), the branch facing +Z.
    QenAnschluss branch = section(SteckverbindungRundInnen, 100, 0, {0, 0, 0});
    // Y x Z = X gives the axis direction, and the diameter of 400 is the radius of 200 passed to
    // setOnRadius below.
    QenAnschluss main = section(SteckverbindungRundInnen, 400, 0, {0, 0, -200}, AcGeVector3d::kYAxis,
                                AcGeVector3d::kZAxis);
    CAnschlussGeo geo(&branch);
    geo.setOnRadius(200, &main, nullptr);
    AcGePoint3dArray points;
    ASSERT_TRUE(geo.getAnschlussPoints(0, points, 0.0, 4, false));
    ASSERT_EQ(points.length(), 4);
    // Points at y = +-50 drop to the duct surface and one unit further.
    const double drop = 200 - std::sqrt(200.0 * 200 - 50 * 50) + 1.0;
    // For y = 50 the drop is 200 - sqrt(40000 - 2500) + 1, about 7.351. Points 0 and 2 lie on
    // opposite sides of the branch at y = -50 and 50 and so drop equally far.
    EXPECT_NEAR(points[0].z, -drop, 1e-4);
    EXPECT_NEAR(points[2].z, -drop, 1e-4);
    // The projection moves the points along the branch normal alone, so y keeps its value.
    EXPECT_NEAR(points[0].y, -50.0, 1e-9);
}

TEST_F(ConnectionGeometry, GripAlignmentPointsAndFit)
{
    QenAnschluss a = section(SteckverbindungRechteckInnen, 40, 20);
    CAnschlussGeo geo(&a);
    AcGePoint3dArray points;
    ASSERT_TRUE(geo.getGripPoints(0, points, false));
    // The grips sit on the middles of the edges, at half of 40 and half of 20, and not on the
    // corners.
    EXPECT_TRUE(points[0].isEqualTo({-20, 0, 0}));
    EXPECT_TRUE(points[1].isEqualTo({0, 10, 0}));
    // The distance of 1 pushes the outer points away from the section, 20 to 21 and 10 to 11, and
    // leaves the centre in place. The alignment values serve as indices into the nine points.
    ASSERT_TRUE(geo.getAlignmentPoints(0, points, 1.0, false));
    ASSERT_EQ(points.length(), 9);
    EXPECT_TRUE(points[eObenLinks].isEqualTo({-21, 11, 0}));
    EXPECT_TRUE(points[eMitteMitte].isEqualTo({0, 0, 0}));
    EXPECT_TRUE(points[eUntenRechts].isEqualTo({21, -11, 0}));

    Face3d big, small;
    big.set({-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0});
    small.set({-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
    // The section reaches 20 and 10 from its centre, so it lies within the face reaching 30 but
    // not within the one reaching 5.
    EXPECT_TRUE(geo.fits(0, big));
    EXPECT_FALSE(geo.fits(0, small));
}

TEST_F(ConnectionGeometry, AlignmentFrames)
{
    AcGeVector3d n, x;
    // The normal is the cross product of the two directions. The second has length 3, so a normal
    // equal to the unit Z axis shows that the result is normalised.
    CAnschlussGeo::getAlignmentCoords(AcGeVector3d::kXAxis, AcGeVector3d(0, 3, 0), n, x);
    EXPECT_TRUE(n.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kXAxis));
    AcGeVector3d o1, o2, o3, o4;
    // The first direction gives Z x X = Y. The second is zero and has no cross product to offer,
    // yet its normal o3 still comes back usable, as the reverse of o1.
    CAnschlussGeo::getAlignmentCoords(AcGeVector3d::kZAxis, {1, 0, 0}, {0, 0, 0}, o1, o2, o3, o4);
    EXPECT_TRUE(o1.isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(o3.isEqualTo(-AcGeVector3d::kYAxis));
    EXPECT_TRUE(o2.isEqualTo(AcGeVector3d::kZAxis));
}
