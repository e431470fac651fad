// Flexible ducts: the default control polygon, curve points, realignment of the ends.
#include "DuctGeometryTestSupport.h"

#include "dravik/duct/qenBSpline.h"

#include "OcctReferenceCurve.h"

#include <cmath>

namespace {

// Control points along X, spaced so that the polygon is length long, zigzagging in Y when
// zigzag is set (the length then counts the slanted legs).
AcGePoint3dArray polygon(int count, double length, bool zigzag = false)
{
    AcGePoint3dArray points;
    // The count must be at least 2, because a single point would divide by zero here.
    const double step = length / (count - 1);
    for (int i = 0; i < count; ++i) {
        // The factors 0.6 and 0.8 keep each slanted leg one step long (0.36 + 0.64 = 1), so the
        // legs still add up to length although the zigzag spans only 0.8 of it in X.
        const double y = zigzag && (i % 2 == 1) ? step * 0.6 : 0.0;
        points.append(AcGePoint3d(i * step * (zigzag ? 0.8 : 1.0), y, 0.0));
    }
    return points;
}

}  // namespace

class DuctFlexTest : public DuctGeometryTest {
protected:
    // A round flexible duct of diameter d with ends at the origin (facing -X) and at the point
    // (facing +X).
    std::unique_ptr<qenDbDuct> flex(double d, const AcGePoint3d& end = AcGePoint3d(300.0, 0.0, 0.0))
    {
        auto duct = bareDuct(101, 2, KanalflanschRund, d);
        // A connection's normal is its X axis crossed with its Y axis: (0, 1, 0) x (0, 0, -1) =
        // (-1, 0, 0). Reversing X while keeping Y turns the other end to +X, so both ends face out
        // of the duct.
        place(duct->getKanalAnschluss(0), AcGePoint3d::kOrigin, AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, -1));
        place(duct->getKanalAnschluss(1), end, AcGeVector3d(0, -1, 0), AcGeVector3d(0, 0, -1));
        return duct;
    }
};

TEST_F(DuctFlexTest, DefaultControlPolygonLiesOnTheEndAxes)
{
    auto duct = flex(200.0);
    ASSERT_EQ(duct->setupFlexControlPoints(), Acad::eOk);
    // e = 150 (A = 300 < 2 D), a = (300 - 200) / 5 = 20.
    const double xs[] = {0.0, 150.0, 170.0, 130.0, 150.0, 300.0};
    ASSERT_EQ(duct->flexControlPoints().length(), 6);
    // Points 1 and 4 lie e inward from their ends and meet at 150. Points 2 and 3 go a further, to
    // 150 + 20 = 170 and 150 - 20 = 130, so on a short duct they pass each other.
    for (int i = 0; i < 6; ++i)
        EXPECT_POINT_NEAR(duct->getFlexControlPoint(i), AcGePoint3d(xs[i], 0.0, 0.0), 1e-12);

    // Far apart: e = f D.
    auto far = flex(100.0, AcGePoint3d(1000.0, 0.0, 0.0));
    // The factor f has to be set before the setup call that uses it: D = 100 gives e = 200, and
    // point 2 follows at 200 + (1000 - 200) / 5 = 360.
    far->setObjZeinh(2.0);
    far->setupFlexControlPoints();
    EXPECT_POINT_NEAR(far->getFlexControlPoint(1), AcGePoint3d(200.0, 0.0, 0.0), 1e-12);
    EXPECT_POINT_NEAR(far->getFlexControlPoint(2), AcGePoint3d(360.0, 0.0, 0.0), 1e-12);
}

TEST_F(DuctFlexTest, CurvePointCountFollowsPolygonLengthAndDiameter)
{
    struct Case {
        int points;
        double length;
        double d;
        int fine;
        int coarse;
    };
    // The first case has 1000 / 200 = 5 diameters of length and expects 10 fine or 5 coarse
    // points. The long polygon stops at 50 and 25, a diameter of 0 takes these same limits, and
    // very short polygons still get 3. Polygons of two points or one keep their own count.
    for (const Case& c : {Case{6, 1000.0, 200.0, 10, 5}, Case{8, 10000.0, 100.0, 50, 25}, Case{5, 1.0, 200.0, 3, 3},
                          Case{6, 1000.0, 0.0, 50, 25}, Case{4, 0.0, 200.0, 3, 3}, Case{2, 1000.0, 200.0, 2, 2},
                          Case{1, 0.0, 200.0, 1, 1}}) {
        auto duct = flex(c.d);
        duct->getKanalAnschluss(0)->setDn(c.d);
        AcGePoint3dArray points;
        // The helper cannot build a single point, since it divides by count - 1.
        if (c.points == 1)
            points.append(AcGePoint3d(5.0, 5.0, 5.0));
        else
            points = polygon(c.points, c.length);
        duct->setFlexControlPoints(points);
        for (bool coarse : {false, true}) {
            // The flag goes first and the curve is set up again, because the count is chosen
            // during that setup.
            duct->setCoarseCurve(coarse);
            ASSERT_EQ(duct->setupFlexCurvePoints(), Acad::eOk);
            const AcGePoint3dArray& curve = duct->flexCurvePoints();
            EXPECT_EQ(curve.length(), coarse ? c.coarse : c.fine) << c.length << " " << c.d << " " << coarse;
            if (curve.length() > 0) {
                // Whatever the count, the curve has to start and end on the outer control points,
                // or it would come away from the connections.
                EXPECT_EQ(curve[0], points[0]);
                EXPECT_EQ(curve[curve.length() - 1], points[points.length() - 1]);
            }
        }
    }
}

TEST_F(DuctFlexTest, CurveMatchesOpenCascadeQuadraticBSpline)
{
    for (int count : {3, 6, 11}) {
        // The zigzag takes the points off a common line; on a straight polygon wrong weights
        // across the line would go unnoticed.
        const AcGePoint3dArray control = polygon(count, 2000.0, true);
        const int m = count - 1;
        const Geom_BSplineCurve occt = occtReferenceCurve(control);
        AcGePoint3dArray curve;
        const int n = 17;
        qenBSpline().evaluate(control, n, curve);
        ASSERT_EQ(curve.length(), n);
        for (int i = 0; i < n; ++i) {
            // A clamped quadratic spline over m + 1 points has m - 1 spans, so the parameter runs
            // from 0 to m - 1. With 6 points that is 0 to 4 in steps of 4 / 16 = 0.25. The cast
            // keeps the division out of integer arithmetic.
            const gp_Pnt expected = occt.Value(static_cast<double>(i) * (m - 1) / (n - 1));
            EXPECT_POINT_NEAR(curve[i], AcGePoint3d(expected.X(), expected.Y(), expected.Z()), 1e-9)
                << count << " " << i;
        }
    }
}

TEST_F(DuctFlexTest, AlignmentAndRealignmentOfTheEnds)
{
    auto duct = flex(100.0, AcGePoint3d(1000.0, 0.0, 0.0));
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : {AcGePoint3d(10, 10, 0), AcGePoint3d(20, 50, 0), AcGePoint3d(300, 300, 0),
                                 AcGePoint3d(700, 300, 0), AcGePoint3d(900, 50, 0), AcGePoint3d(990, 10, 0)})
        points.append(p);
    duct->setFlexControlPoints(points);
    ASSERT_EQ(duct->recalcFlexAlignmentPoints(), Acad::eOk);
    // The outer points snap to the connections, and their neighbours go one diameter (100) inward
    // along the end axes, to x = 100 and 1000 - 100 = 900. Point 2 keeps its place.
    EXPECT_EQ(duct->getFlexControlPoint(0), AcGePoint3d::kOrigin);
    EXPECT_POINT_NEAR(duct->getFlexControlPoint(1), AcGePoint3d(100, 0, 0), 1e-12);
    EXPECT_EQ(duct->getFlexControlPoint(2), AcGePoint3d(300, 300, 0));
    EXPECT_POINT_NEAR(duct->getFlexControlPoint(4), AcGePoint3d(900, 0, 0), 1e-12);
    EXPECT_EQ(duct->getFlexControlPoint(5), AcGePoint3d(1000, 0, 0));

    // Both ends joined: nothing changes.
    duct->setFlexControlPoints(points);
    duct->getKanalAnschluss(0)->setPermanentlyOccupied();
    duct->getKanalAnschluss(1)->setPermanentlyOccupied();
    const AcGeVector3d n0 = duct->getKanalAnschluss(0)->getNormal();
    ASSERT_EQ(duct->realignFreeFlexAnschluesse(), Acad::eOk);
    for (int i = 0; i < points.length(); ++i)
        EXPECT_EQ(duct->getFlexControlPoint(i), points[i]);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getNormal(), n0);

    // A free start turns to face away from point 2; point 1 follows.
    duct->getKanalAnschluss(0)->removePermanentlyOccupation();
    duct->realignFreeFlexAnschluesse();
    // Points (10, 10) and (300, 300) give d = (-0.707, -0.707, 0). Point 1 then lies 100 from
    // point 0 towards point 2, at about (80.7, 80.7, 0).
    const AcGeVector3d d = (points[0] - points[2]).normal();
    EXPECT_TRUE(duct->getKanalAnschluss(0)->getNormal().isEqualTo(d));
    EXPECT_POINT_NEAR(duct->getFlexControlPoint(1), points[0] - d * 100.0, 1e-9);
    EXPECT_EQ(duct->getFlexControlPoint(4), points[4]) << "the joined end stays";
}

TEST_F(DuctFlexTest, ShortPolygonsAndIndexesOutsideChangeNothing)
{
    auto duct = flex(100.0);
    AcGePoint3dArray three;
    for (const AcGePoint3d& p : {AcGePoint3d(10, 10, 0), AcGePoint3d(20, 50, 0), AcGePoint3d(300, 300, 0)})
        three.append(p);
    duct->setFlexControlPoints(three);
    // With three points neither call may move anything, even though point 0 is not at the
    // connection's origin.
    duct->recalcFlexAlignmentPoints();
    duct->realignFreeFlexAnschluesse();
    AcGePoint3dArray copy;
    EXPECT_EQ(duct->getFlexControlPoints(copy), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy[i], three[i]);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getNormal(), AcGeVector3d(-1, 0, 0));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->getFlexControlPoint(3)));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->getFlexControlPoint(-1)));
    // Writing at index 3, one past the end, must not append a point, and a negative index is
    // ignored too.
    duct->setFlexControlPoint(3, AcGePoint3d(1, 2, 3));
    duct->setFlexControlPoint(-1, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(duct->flexControlPoints().length(), 3);
    duct->setFlexControlPoint(2, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(duct->getFlexControlPoint(2), AcGePoint3d(1, 2, 3));
}

TEST_F(DuctFlexTest, LengthRunsAlongTheCurveAndFilingRebuildsIt)
{
    auto duct = flex(100.0, AcGePoint3d(1000.0, 0.0, 0.0));
    duct->setupFlexControlPoints();
    duct->setupFlexCurvePoints();
    // The default control points lie on the X axis, and with ends this far apart they do not pass
    // each other, so the curve is as long as the distance between the ends.
    EXPECT_NEAR(duct->length(), 1000.0, 1e-9);
    // One point off the axis bends the curve, and any bent path is longer than the straight 1000.
    duct->setFlexControlPoint(2, AcGePoint3d(300, 400, 0));
    duct->setupFlexCurvePoints();
    EXPECT_GT(duct->length(), 1000.0);
    // After release() the local pointer is null, so the duct is reached through its id from here
    // on.
    const AcDbObjectId id = addToModelSpace(duct.release());
    auto read = saveAndRead("flex.dwg");
    AcDbObjectId readId;
    // Object ids hold only within one database, while the handle is kept in the drawing file and
    // finds the same duct after reading.
    ASSERT_EQ(read->getAcDbObjectId(readId, false, id.handle()), Acad::eOk);
    AcDbObjectPointer<qenDbDuct> back(readId, AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    AcDbObjectPointer<qenDbDuct> saved(id, AcDb::kForRead);
    // Equal counts are required first, because the loop indexes both arrays by the saved length.
    ASSERT_EQ(back->flexCurvePoints().length(), saved->flexCurvePoints().length());
    for (int i = 0; i < saved->flexCurvePoints().length(); ++i)
        EXPECT_EQ(back->flexCurvePoints()[i], saved->flexCurvePoints()[i]);
}
