// Surface queries of duct parts: wall faces, offset mitre planes, reference edges, extents.
#include "DuctGeometryTestSupport.h"

#include "halvik/Face3d.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint2d.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

TEST_F(DuctGeometryTest, ReferenceEdgesOfStraightPartsAndBends)
{
    auto straight = straightDuct(1, 1000.0);
    AcGePoint3dArray points;
    ASSERT_EQ(straight->getBezugskanten(0, 1, 10.0, points), Acad::eOk);
    ASSERT_EQ(points.length(), 18);
    // Position 0 (top left) of each end: each end's own left, so the two sides of the duct.
    EXPECT_POINT_NEAR(points[0], AcGePoint3d(0.0, 210.0, 110.0), 1e-9);
    EXPECT_POINT_NEAR(points[1], AcGePoint3d(1000.0, 210.0, 110.0), 1e-9) << "the end's box is mirrored";
    EXPECT_POINT_NEAR(points[8], AcGePoint3d(0.0, 0.0, 0.0), 1e-9);

    auto bend = bareDuct(5, 2);
    bend->setParameterDouble(15, 90.0);
    place(bend->getKanalAnschluss(0), AcGePoint3d::kOrigin, AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, -1));
    place(bend->getKanalAnschluss(1), AcGePoint3d(500.0, -500.0, 0.0), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, -1));
    bend->updateGeometry();
    ASSERT_EQ(bend->getBezugskanten(0, 1, 0.0, points), Acad::eOk);
    ASSERT_EQ(points.length(), 27);
    EXPECT_POINT_NEAR(points[13], AcGePoint3d(500.0, 0.0, 0.0), 1e-9) << "the centre line's corner";
    EXPECT_EQ(bend->getBezugskanten(0, 2, 0.0, points), Acad::eInvalidInput);
    EXPECT_EQ(points.length(), 0);
}

TEST_F(DuctGeometryTest, OffsetMitrePlanes)
{
    auto offset = straightDuct(15, 1000.0);
    offset->setParameterDouble(17, 100.0);
    const AcGePlane untouched(AcGePoint3d(7, 7, 7), AcGeVector3d::kZAxis);
    AcGePlane plane1 = untouched, plane2 = untouched;
    EXPECT_EQ(offset->getCutPlanesEtage(plane1, plane2), 0);
    EXPECT_EQ(plane1.pointOnPlane(), untouched.pointOnPlane());
    EXPECT_EQ(plane2.normal(), untouched.normal());

    // Width offset 200 over c = 800: the left corners move by a, the right ones by the mitre.
    offset->setParameterDouble(5, 200.0);
    ASSERT_EQ(offset->getCutPlanesEtage(plane1, plane2), 1);
    const double m = 400.0 * std::asin(200.0 / std::sqrt(200.0 * 200.0 + 800.0 * 800.0));
    // Connection 0: X = -Y axis, so its left corners lie at +Y.
    EXPECT_NEAR(plane1.distanceTo(AcGePoint3d(100.0, 200.0, -100.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane1.distanceTo(AcGePoint3d(m, -200.0, 100.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane1.distanceTo(AcGePoint3d(m, -200.0, -100.0)), 0.0, 1e-9);
    EXPECT_TRUE(plane1.normal().isPerpendicularTo(AcGeVector3d::kZAxis));
    // Connection 1: X = +Y axis, its left corners at -Y.
    EXPECT_NEAR(plane2.distanceTo(AcGePoint3d(1000.0 - m, 200.0, 0.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane2.distanceTo(AcGePoint3d(900.0, -200.0, 0.0)), 0.0, 1e-9);

    // Height offset: connection 0 mitres its upper side for a positive offset.
    offset->setParameterDouble(5, 0.0);
    offset->setParameterDouble(6, 200.0);
    ASSERT_EQ(offset->getCutPlanesEtage(plane1, plane2), 1);
    const double mh = 200.0 * std::asin(200.0 / std::sqrt(200.0 * 200.0 + 800.0 * 800.0));
    EXPECT_NEAR(plane1.distanceTo(AcGePoint3d(100.0, 0.0, -100.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane1.distanceTo(AcGePoint3d(mh, 0.0, 100.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane2.distanceTo(AcGePoint3d(1000.0 - mh, 0.0, -100.0)), 0.0, 1e-9);
    EXPECT_NEAR(plane2.distanceTo(AcGePoint3d(900.0, 0.0, 100.0)), 0.0, 1e-9);
}

TEST_F(DuctGeometryTest, WallFacesOfRectangularRoundAndOvalParts)
{
    auto rect = straightDuct(1, 1000.0);
    Face3d face;
    ASSERT_EQ(rect->getFace(kPi / 4.0, 100.0, face), Acad::eOk);
    ASSERT_EQ(face.corners().GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(face.corners()[i], AcGePoint3d::kOrigin);
    // The +X wall of connection 0 (world -Y), first edge below.
    rect->getFace(0.0, 100.0, face);
    EXPECT_POINT_NEAR(face.corners()[0], AcGePoint3d(1000.0, -200.0, -100.0), 1e-9);
    EXPECT_POINT_NEAR(face.corners()[1], AcGePoint3d(0.0, -200.0, -100.0), 1e-9);
    EXPECT_POINT_NEAR(face.corners()[2], AcGePoint3d(0.0, -200.0, 100.0), 1e-9);
    EXPECT_POINT_NEAR(face.corners()[3], AcGePoint3d(1000.0, -200.0, 100.0), 1e-9);
    AcGePoint3d corners[4];
    EXPECT_EQ(rect->getRechteckWandPunkte(kPi, corners), 0);
    EXPECT_POINT_NEAR(corners[0], AcGePoint3d(0.0, 200.0, 100.0), 1e-9);
    EXPECT_POINT_NEAR(corners[2], AcGePoint3d(1000.0, 200.0, -100.0), 1e-9);

    // Round DN 200: a chord of half width 60 at h = 80, turned a quarter about the axis.
    auto round = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
    round->getFace(0.0, 120.0, face);
    EXPECT_POINT_NEAR(face.corners()[1], AcGePoint3d(0.0, -80.0, -60.0), 1e-9);
    round->getFace(kPi / 2.0, 120.0, face);
    EXPECT_NEAR(face.corners()[1].z, 80.0, 1e-9) << "turned onto the top";
    EXPECT_NEAR(face.corners()[1].x, 0.0, 1e-9);

    // Oval 600 x 200: the round end at 0 lies (600 - 200) / 2 further out; the flat top at pi/2.
    auto oval = straightDuct(50, 1000.0, KanalflanschOval, 600.0, 200.0);
    oval->getFace(0.0, 120.0, face);
    EXPECT_POINT_NEAR(face.corners()[1], AcGePoint3d(0.0, -280.0, -60.0), 1e-9);
    oval->getFace(kPi / 2.0, 120.0, face);
    EXPECT_POINT_NEAR(face.corners()[1], AcGePoint3d(0.0, -200.0, 100.0), 1e-9);
    EXPECT_POINT_NEAR(face.corners()[2], AcGePoint3d(0.0, 200.0, 100.0), 1e-9);
    // Standing oval 200 x 600: flat sides at 0 and pi.
    auto tall = straightDuct(50, 1000.0, KanalflanschOval, 200.0, 600.0);
    tall->getFace(0.0, 120.0, face);
    EXPECT_POINT_NEAR(face.corners()[1], AcGePoint3d(0.0, -100.0, -200.0), 1e-9);
    tall->getFace(kPi / 2.0, 120.0, face);
    EXPECT_NEAR(face.corners()[1].z, 280.0, 1e-9);
}

TEST_F(DuctGeometryTest, BodyExtentsHoldBothSections)
{
    auto duct = straightDuct(1, 1000.0);
    AcDbExtents extents;
    ASSERT_EQ(duct->getGeomExtentsBody(extents), Acad::eOk);
    EXPECT_POINT_NEAR(extents.minPoint(), AcGePoint3d(0.0, -200.0, -100.0), 1e-9);
    EXPECT_POINT_NEAR(extents.maxPoint(), AcGePoint3d(1000.0, 200.0, 100.0), 1e-9);
    // Extents already holding something are widened only.
    AcDbExtents wide(AcGePoint3d(-50, -50, -50), AcGePoint3d(2000, 0, 0));
    duct->getGeomExtentsBody(wide);
    EXPECT_POINT_NEAR(wide.minPoint(), AcGePoint3d(-50.0, -200.0, -100.0), 1e-9);
    EXPECT_POINT_NEAR(wide.maxPoint(), AcGePoint3d(2000.0, 200.0, 100.0), 1e-9);
}

TEST_F(DuctGeometryTest, ConnectionOutlineOfABranch)
{
    auto branch = bareDuct(17, 3);
    place(branch->getKanalAnschluss(0), AcGePoint3d(0, 0, 30), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, -1));
    place(branch->getKanalAnschluss(1), AcGePoint3d(1000, 0, 30), AcGeVector3d(0, -1, 0), AcGeVector3d(0, 0, -1));
    place(branch->getKanalAnschluss(2), AcGePoint3d(500, -400, 30), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, -1));
    std::unique_ptr<AcDbPolyline> outline(branch->getAnschlussUmriss());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->numVerts(), 3u);
    EXPECT_TRUE(outline->isClosed());
    EXPECT_EQ(outline->elevation(), 30.0);
    EXPECT_EQ(outline->normal(), AcGeVector3d::kZAxis);
    AcGePoint2d p;
    outline->getPointAt(2, p);
    EXPECT_EQ(p, AcGePoint2d(500, -400));
}
