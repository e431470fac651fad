// Planes and matrices, point rotation, extents tests, block-reference positions, centroids,
// viewports and the closest points on curved surfaces.
#include "halvik/GeometryUtils.h"

#include "../entutil/EntUtilFixture.h"

#include <acad/AcDbViewport.h>
#include <acad/AcGeCone.h>
#include <acad/AcGeCylinder.h>
#include <acad/AcGeTorus.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using GeometryUtilsDb = entutiltest::EntUtilTest;

}  // namespace

// The threshold lies between 1e-11, which becomes zero, and 2e-10, which must survive unchanged.
// That is why the comparisons are exact.
TEST(GeometryUtils, CleanVecZeroesOnlyTinyComponents)
{
    const AcGeVector3d v = cleanVec({1e-11, -2e-10, 1});
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, -2e-10);
    EXPECT_EQ(v.z, 1.0);
}

TEST(GeometryUtils, RotatingOnePoint)
{
    const double origin[3] = {0, 0, 0};
    double p[3] = {1, 0, 5};
    // The point is changed in place, about the given centre and by an angle in degrees. Selector 2
    // turns X and Y, so (1, 0) goes to (0, 1) and Z stays exactly 5.
    QenRot1Point(p, origin, 90.0, 2, false);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[1], 1.0, 1e-12);
    EXPECT_EQ(p[2], 5.0);
    double q[3] = {1, 0, 5};
    QenRot1Point(q, origin, -90.0, 2, false);
    EXPECT_NEAR(q[1], -1.0, 1e-12) << "-90 is taken as 270";
    double r[3] = {1, 2, 3};
    // Selector 3 names no axis pair, so the point keeps its values in spite of the 45 degrees.
    QenRot1Point(r, origin, 45.0, 3, true);
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], 2.0);
    EXPECT_EQ(r[2], 3.0);
    // Selector 0 turns (Z, Y), 1 turns (X, Z).
    double s[3] = {7, 0, 1};
    // For the pair (Z, Y) a quarter turn carries z = 1 over to y = 1, and X is left alone.
    QenRot1Point(s, origin, 90.0, 0, false);
    EXPECT_NEAR(s[1], 1.0, 1e-12);
    EXPECT_EQ(s[0], 7.0);
    double t[3] = {0.12341, -0.12349, 0};
    // With the last flag set the result is rounded up to four decimals, even for an angle of 0. Up
    // means towards plus infinity: 0.12341 becomes 0.1235, but -0.12349 becomes -0.1234.
    QenRot1Point(t, origin, 0.0, 2, true);
    EXPECT_DOUBLE_EQ(t[0], 0.1235);
    EXPECT_DOUBLE_EQ(t[1], -0.1234);
    double z[3] = {-0.00001, 0, 0};
    QenRot1Point(z, origin, 0.0, 2, true);
    // Rounding -0.00001 up can yield -0.0, which compares equal to 0.0. Only the sign bit shows
    // the difference.
    EXPECT_FALSE(std::signbit(z[0])) << "no negative zero";
}

TEST(GeometryUtils, ExtentsTests)
{
    const AcDbExtents box({0, 0, 0}, {10, 10, 10});
    // The first flag decides whether Z is checked, the second whether the border counts as inside.
    // The point sits exactly on the face x = 10, so the second flag alone changes the answer.
    EXPECT_TRUE(GeometryUtils::IsPointInsideExtents(box, {10, 5, 5}, true, true, 0.0));
    EXPECT_FALSE(GeometryUtils::IsPointInsideExtents(box, {10, 5, 5}, true, false, 0.0));
    EXPECT_TRUE(GeometryUtils::IsPointInsideExtents(box, {10.005, 5, 5}, true, true, 0.01));
    // The tolerance does not help when the border is excluded: 10.005 is within 0.01 of the box
    // but still outside.
    EXPECT_FALSE(GeometryUtils::IsPointInsideExtents(box, {10.005, 5, 5}, true, false, 0.01));
    // z = 50 is far above the box and passes only because Z is not checked.
    EXPECT_TRUE(GeometryUtils::IsPointInsideExtents(box, {5, 5, 50}, false, true, 0.0));
    EXPECT_FALSE(GeometryUtils::IsPointInsideExtents(box, {5, 5, 50}, true, true, 0.0));
    // Boxes that share no more than the face x = 10 intersect, while a gap of 0.1 separates them.
    EXPECT_TRUE(GeometryUtils::ExtentsIntersect(box, AcDbExtents({10, 0, 0}, {20, 10, 10}), true));
    EXPECT_FALSE(GeometryUtils::ExtentsIntersect(box, AcDbExtents({10.1, 0, 0}, {20, 10, 10}), true));
    // In plan the small box lies inside the large one. The Z ranges 0 to 10 and 20 to 30 are
    // apart, which only the three-dimensional test notices.
    EXPECT_TRUE(GeometryUtils::ExtentsOverlapInXY(box, AcDbExtents({5, 5, 20}, {6, 6, 30})));
    EXPECT_FALSE(GeometryUtils::ExtentsIntersect(box, AcDbExtents({5, 5, 20}, {6, 6, 30}), true));
}

TEST(GeometryUtils, CentroidOfPolygons)
{
    AcArray<AcGePoint2d> square;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(1, 1), AcGePoint2d(0, 1)})
        square.append(p);
    const AcGePoint2d c = getFlaechenSchwerpunkt(square);
    EXPECT_NEAR(c.x, 0.5, 1e-12);
    EXPECT_NEAR(c.y, 0.5, 1e-12);
    AcArray<AcGePoint2d> flat;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(2, 0), AcGePoint2d(4, 0)})
        flat.append(p);
    // Points on one line enclose no area, and dividing by that area would give no usable number.
    // The mean is used in its place: (0 + 2 + 4) / 3 = 2.
    const AcGePoint2d m = getFlaechenSchwerpunkt(flat);
    EXPECT_NEAR(m.x, 2.0, 1e-12) << "no area: the mean of the points";
    EXPECT_TRUE(std::isfinite(m.y));
    // An empty array gives (0, 0), which a caller cannot tell from a real centroid at the origin.
    const AcGePoint2d none = getFlaechenSchwerpunkt(AcArray<AcGePoint2d>());
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
}

TEST(GeometryUtils, PlanesAndMatrices)
{
    AcGePlane plane(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    EXPECT_TRUE(EbeneOrg(plane).isEqualTo({1, 2, 3}));
    EXPECT_TRUE(EbeneXdir(plane).isEqualTo(AcGeVector3d::kXAxis));
    // The plane moves along its own normal, here +Z, so z goes from 3 to 5. After the reversal
    // below the same call would move it down.
    elevateEbene(plane, 2.0);
    EXPECT_TRUE(EbeneOrg(plane).isEqualTo({1, 2, 5}));
    // Reversing flips the normal and the Y axis together and keeps X, so the axes stay
    // right-handed.
    reverseEbene(plane);
    EXPECT_TRUE(plane.normal().isEqualTo(-AcGeVector3d::kZAxis));
    EXPECT_TRUE(EbeneYdir(plane).isEqualTo(-AcGeVector3d::kYAxis));
    AcGeMatrix3d toWorld, toPlane;
    setFromPlaneToWorld(toWorld, plane);
    setFromWorldToPlane(toPlane, plane);
    // The plane's Y axis now points to world -Y, so (1, 1, 0) becomes (1 + 1, 2 - 1, 5) = (2, 1,
    // 5). The second matrix takes the same point back.
    EXPECT_TRUE((toWorld * AcGePoint3d(1, 1, 0)).isEqualTo({2, 1, 5}));
    EXPECT_TRUE((toPlane * AcGePoint3d(2, 1, 5)).isEqualTo({1, 1, 0}));
}

TEST_F(GeometryUtilsDb, BlockReferencePositionRotationAndExtents)
{
    const AcDbObjectId ref = addBlockReference(L"Box", {5, 6, 0});
    AcGePoint3d position;
    EXPECT_EQ(GetBlockRefPos(ref, position), 1);
    EXPECT_TRUE(position.isEqualTo({5, 6, 0}));
    // The start value 1.0 makes sure that the 0.0 checked below was really written by the call.
    double rotation = 1.0;
    EXPECT_EQ(GetBlockRefRotation(ref, rotation), 1);
    EXPECT_EQ(rotation, 0.0);
    // A line is no block reference. The versions with an output argument return 0 for it, and the
    // one returning a point signals the failure with DBL_MAX in x.
    const AcDbObjectId line = addLine({0, 0, 0}, {3, 4, 0});
    EXPECT_EQ(GetBlockRefPos(line, position), 0);
    EXPECT_EQ(GetBlockRefPos(line).x, DBL_MAX);
    EXPECT_EQ(GetBlockRefRotation(line, rotation), 0);
    AcDbExtents extents;
    EXPECT_EQ(GetGeomExtents(line, extents), 1);
    EXPECT_TRUE(extents.maxPoint().isEqualTo({3, 4, 0}));
    EXPECT_EQ(GetGeomExtents(AcDbObjectId(), extents), 0);

    // The user coordinate system is turned by 90 degrees, so its X axis is world Y. A plane that
    // kept the world axes would fail the check of the X direction.
    db->setUcs({1, 1, 1}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis);
    const AcGePlane ucs = UcsToEbene();
    EXPECT_TRUE(EbeneOrg(ucs).isEqualTo({1, 1, 1}));
    EXPECT_TRUE(EbeneXdir(ucs).isEqualTo(AcGeVector3d::kYAxis));
}

TEST(GeometryUtils, PlanViewportScalesByHeightOverViewHeight)
{
    AcDbViewport viewport;
    viewport.setCenterPoint({100, 50, 0});
    viewport.setWidth(200);
    viewport.setHeight(100);
    // The scale is height over view height, 100 / 1000 = 0.1, so 100 units in the model measure 10
    // on the sheet. The view target lands on the centre point.
    viewport.setViewHeight(1000);
    viewport.setViewTarget({500, 500, 0});
    AcGeMatrix3d m;
    modelSpaceToPaperSpace(&viewport, m);
    const AcGePoint3d a = m * AcGePoint3d(500, 500, 0);
    const AcGePoint3d b = m * AcGePoint3d(600, 500, 0);
    EXPECT_TRUE(a.isEqualTo({100, 50, 0}, AcGeTol(1e-9, 1e-9))) << "the target shows at the frame's centre";
    EXPECT_NEAR(a.distanceTo(b), 100.0 * 100.0 / 1000.0, 1e-9);
    // The frame reaches from (0, 0) to (200, 100) around its centre (100, 50). Its corner still
    // counts as inside, and 200.1 does not.
    EXPECT_TRUE(isPspPointInsideViewport({200, 100, 0}, &viewport));
    EXPECT_FALSE(isPspPointInsideViewport({200.1, 100, 0}, &viewport));
    viewport.setPerspectiveOn();
    AcGeMatrix3d perspective;
    modelSpaceToPaperSpace(&viewport, perspective);
    EXPECT_FALSE(perspective.isEqualTo(m));
}

TEST(GeometryUtils, ClosestPointPicksTheNearestSurface)
{
    // The solids are placed far apart so that each query has one clear nearest surface. On the X
    // axis the torus fills x = 14 to 16 and 24 to 26, since its tube of radius 1 runs at distance
    // 5 around x = 20.
    AcGeCylinder cylinder(1.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    AcGeTorus torus(5.0, 1.0, AcGePoint3d(20, 0, 0), AcGeVector3d::kZAxis);
    AcGeCone cone(0.7071067811865476, 0.7071067811865476, AcGePoint3d(0, 30, 0), 1.0, AcGeVector3d::kZAxis);
    AcGePlane plane;
    AcGeSurfacePtrArray surfaces;
    // The array holds plain addresses of the local objects, so they have to outlive every query
    // made with it.
    for (AcGeSurface* s : {static_cast<AcGeSurface*>(&plane), static_cast<AcGeSurface*>(&cylinder),
                           static_cast<AcGeSurface*>(&torus), static_cast<AcGeSurface*>(&cone)})
        surfaces.append(s);
    AcGeCylinderPtrArray cylinders;
    AcGeTorusPtrArray tori;
    AcGeConePtrArray cones;
    // Cylinders, tori and cones are sorted into their own arrays. The plane goes into none of
    // them, which leaves 3 of the 4 surfaces.
    splitSurfacesIntoDerivedElements(surfaces, cylinders, tori, cones);
    EXPECT_EQ(cylinders.length() + tori.length() + cones.length(), 3);

    // The default plane is the XY plane and contains (3, 0, 0) itself. The answer is still the
    // cylinder point at x = 1, so the plane takes no part in the search.
    EXPECT_TRUE(closestPointTo(AcGePoint3d(3, 0, 0), surfaces).isEqualTo({1, 0, 0}, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(closestPointTo(AcGePoint3d(20, 7, 0), surfaces).isEqualTo({20, 6, 0}, AcGeTol(1e-6, 1e-6)));
    // The base circle of the cone comes no nearer than (0, 31, 0), 2 away. A distance below 2
    // therefore needs a point on its slope.
    EXPECT_TRUE(closestPointTo(AcGePoint3d(0, 33, 0), surfaces).distanceTo(AcGePoint3d(0, 33, 0)) < 2.0);
    EXPECT_TRUE(closestPointTo(AcGePoint3d(0, 0, 0), AcGeSurfacePtrArray()).isEqualTo(AcGePoint3d::kOrigin));

    // Along a ray: from (10, 0, 0) towards -X the cylinder is met at x = 1, the torus behind
    // the start is not taken.
    EXPECT_TRUE(closestPointTo(AcGePoint3d(10, 0, 0), -AcGeVector3d::kXAxis, surfaces)
                    .isEqualTo({1, 0, 0}, AcGeTol(1e-6, 1e-6)));
    // Looking the other way, the ray first meets the torus at 20 - 5 - 1 = 14, and the cylinder
    // now lies behind the start.
    EXPECT_TRUE(closestPointTo(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, surfaces)
                    .isEqualTo({14, 0, 0}, AcGeTol(1e-6, 1e-6)));
}
