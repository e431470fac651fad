// The cable-tray part's reference kind and points, reference edges, side faces, cut planes,
// body extents, end polyline, cut-out placement and shortening.
#include "TressaTestFixture.h"

#include "halvik/Face3d.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <numbers>

namespace {

const AcGeTol kTol(1e-9, 1e-9);

// A 300 x 60 tray from the origin to (length, 0, 0) whose ends have X = +Y and Y = +Z.
std::unique_ptr<qenDbCableTray> wallTray(double length = 1000.0)
{
    auto part = std::make_unique<qenDbCableTray>();
    qenDbCableTrayAnschluss* a0 = part->addAnschluss();
    a0->setBreite(300.0);
    a0->setHoehe(60.0);
    a0->setPosition(AcGePoint3d::kOrigin);
    a0->setCoords(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    qenDbCableTrayAnschluss* a1 = part->addAnschluss();
    a1->setBreite(300.0);
    a1->setHoehe(60.0);
    a1->setPosition(AcGePoint3d(length, 0.0, 0.0));
    a1->setCoords(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    part->setParameterDouble(0, length);
    part->setBauteilTyp(length > 900.0 ? eKabelKanal : eKabelKanalKurz);
    part->updateGeometry();
    return part;
}

// A 90-degree bend from +X to +Y: end 0 at the origin, both ends 200 x 60, inner radius 100,
// legs 50: end 1 at (250, 250, 0), the axes meet at (250, 0, 0).
std::unique_ptr<qenDbCableTray> bend90()
{
    auto part = std::make_unique<qenDbCableTray>();
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                         200.0, 60.0);
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d(250.0, 250.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 200.0, 60.0);
    part->setBauteilTyp(eBogen);
    part->setParameterDouble(15, 90.0);
    part->setParameterDouble(11, 100.0);
    part->setParameterDouble(6, 50.0);
    part->setParameterDouble(5, 50.0);
    part->updateGeometry();
    return part;
}

double localX(const qenDbCableTrayAusschnitt* cut)
{
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    return x;
}

}  // namespace

using CableTrayReference = TressaTest;

TEST_F(CableTrayReference, TheFourWallsOfAStraightRun)
{
    auto tray = wallTray();
    const double pi = std::numbers::pi;
    struct Wall {
        double angle;
        AcGePoint3d c1, c2, c3, c4;
    };
    const Wall walls[] = {
        {0.0, {0, 150, -30}, {1000, 150, -30}, {1000, 150, 30}, {0, 150, 30}},
        {pi / 2.0, {0, 150, 30}, {1000, 150, 30}, {1000, -150, 30}, {0, -150, 30}},
        {pi, {0, -150, 30}, {1000, -150, 30}, {1000, -150, -30}, {0, -150, -30}},
        {3.0 * pi / 2.0, {0, -150, -30}, {1000, -150, -30}, {1000, 150, -30}, {0, 150, -30}},
    };
    for (const Wall& wall : walls) {
        AcGePoint3d c1, c2, c3, c4;
        ASSERT_EQ(tray->getSeitenflaeche(wall.angle, c1, c2, c3, c4), 0) << wall.angle;
        EXPECT_TRUE(c1.isEqualTo(wall.c1, kTol)) << wall.angle;
        EXPECT_TRUE(c2.isEqualTo(wall.c2, kTol)) << wall.angle;
        EXPECT_TRUE(c3.isEqualTo(wall.c3, kTol)) << wall.angle;
        EXPECT_TRUE(c4.isEqualTo(wall.c4, kTol)) << wall.angle;
    }
    // The face of the +X wall runs c2, c1, c4, c3.
    Face3d face;
    ASSERT_EQ(tray->getFace(0.0, 0.0, face), Acad::eOk);
    ASSERT_EQ(face.corners().GetSize(), 4);
    EXPECT_TRUE(face.corners()[0].isEqualTo(walls[0].c2, kTol));
    EXPECT_TRUE(face.corners()[1].isEqualTo(walls[0].c1, kTol));
    EXPECT_TRUE(face.corners()[2].isEqualTo(walls[0].c4, kTol));
    EXPECT_TRUE(face.corners()[3].isEqualTo(walls[0].c3, kTol));

    // An angle that names no wall leaves the corners alone.
    AcGePoint3d c1(7, 7, 7), c2, c3, c4;
    EXPECT_EQ(tray->getSeitenflaeche(1.0, c1, c2, c3, c4), Acad::eInvalidInput);
    EXPECT_EQ(c1, AcGePoint3d(7, 7, 7));
}

TEST_F(CableTrayReference, ReferenceKindsAndPointsAreTheTraysOwnSlots)
{
    auto tray = straightTray(1000.0, 300.0, 60.0);
    tray->setBauteilBezug(eObenLinks);
    tray->updateGeometry();
    const qenDbConnectedObject* base = tray.get();
    EXPECT_EQ(tray->getBauteilBezugAt(0), eObenLinks);
    EXPECT_EQ(tray->getBauteilBezugAt(1), eObenRechts) << "mirrored at end 1";
    EXPECT_EQ(base->getBezugAt(1), eObenRechts);

    const AcGeVector3d offset = tray->getBezugOffset();
    EXPECT_EQ(tray->getBezugOffset(0), offset);
    EXPECT_EQ(tray->getBezugOffset(1), offset);
    EXPECT_EQ(tray->getBezugOffset(2), AcGeVector3d(0.0, 0.0, 0.0));
    EXPECT_EQ(base->connectedVectorHook(1), offset);

    EXPECT_EQ(base->connectedPointHook(1), AcGePoint3d(1000.0, 0.0, 0.0) + offset);
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(tray->getAnschlussBezugspunkt(2)));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(tray->getAnschlussBezugspunkt(-1)));
    EXPECT_EQ(base->connectedPointHook2(), AcGePoint3d(500.0, 0.0, 0.0) + offset);

    // A stub's reference point is its end 0.
    tray->setBauteilTyp(eStutzen);
    EXPECT_EQ(tray->getBezugspunkt(), AcGePoint3d::kOrigin);
}

TEST_F(CableTrayReference, AnAngledPartsReferencePointLiesOnTheCornersOfItsWalls)
{
    // Wall corners: inner (150, 100), outer (350, -100); the centre (250, 0); half height 30.
    auto bend = bend90();
    struct Case {
        enBezugType kind;
        AcGeVector3d offset;
    };
    const Case cases[] = {
        {eObenLinks, {-100, 100, 30}}, {eMitteLinks, {-100, 100, 0}}, {eUntenLinks, {-100, 100, -30}},
        {eObenMitte, {0, 0, 30}},      {eMitteMitte, {0, 0, 0}},      {eUntenMitte, {0, 0, -30}},
        {eObenRechts, {100, -100, 30}}, {eMitteRechts, {100, -100, 0}}, {eUntenRechts, {100, -100, -30}},
    };
    for (const Case& c : cases) {
        bend->setBauteilBezug(c.kind);
        EXPECT_TRUE(bend->getBezugOffset(-1).isEqualTo(c.offset, kTol)) << c.kind;
        EXPECT_TRUE(bend->getBezugspunkt().isEqualTo(AcGePoint3d(250, 0, 0) + c.offset, kTol)) << c.kind;
    }
    // Scaled by 2 (unit factor 2, sizes still millimetres): the point scales with the part.
    bend->setBauteilBezug(eMitteLinks);
    ASSERT_EQ(bend->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_TRUE(bend->getBezugspunkt().isEqualTo(AcGePoint3d(300, 200, 0), kTol));
}

TEST_F(CableTrayReference, ReferenceEdgesJoinTheMatchingBoxPointsOfBothEnds)
{
    auto tray = straightTray(1000.0, 300.0, 60.0);
    AcGePoint3dArray points;
    ASSERT_EQ(tray->getBezugskanten(0, 1, 0.0, points), Acad::eOk);
    ASSERT_EQ(points.length(), 18);
    for (int k = 0; k < 9; ++k) {
        // Each edge runs straight along the run: end 1's box point k mirrors end 0's.
        EXPECT_TRUE((points[2 * k + 1] - points[2 * k]).isEqualTo(AcGeVector3d(1000, 0, 0), kTol)) << k;
    }

    auto bend = bend90();
    ASSERT_EQ(bend->getBezugskanten(0, 1, 0.0, points), Acad::eOk);
    ASSERT_EQ(points.length(), 27);
    for (int k = 0; k < 9; ++k) {
        const AcGePoint3d& from = points[3 * k];
        const AcGePoint3d& corner = points[3 * k + 1];
        const AcGePoint3d& to = points[3 * k + 2];
        EXPECT_NEAR(from.x, 0.0, 1e-9) << k;
        EXPECT_NEAR(to.y, 250.0, 1e-9) << k;
        // The corner lies on end 0's line along X and on end 1's line along Y.
        EXPECT_NEAR(corner.y, from.y, 1e-9) << k;
        EXPECT_NEAR(corner.x, to.x, 1e-9) << k;
        EXPECT_NEAR(corner.z, from.z, 1e-9) << k;
    }
    EXPECT_TRUE(points[3 * 4 + 1].isEqualTo(AcGePoint3d(250, 0, 0), kTol)) << "the axes' corner";
    EXPECT_EQ(bend->getBezugskanten(0, 2, 0.0, points), Acad::eInvalidInput);
}

TEST_F(CableTrayReference, CutPlanesOfAnOffset)
{
    // Two 200 x 60 ends 500 apart, end 1 shifted 100 sideways (towards end 0's -X).
    auto offset = tray(AcGePoint3d::kOrigin, AcGePoint3d(500.0, 0.0, 0.0));
    tressatest::placeEnd(*offset->getKanalAnschluss(1), AcGePoint3d(500.0, 100.0, 0.0), AcGeVector3d::kXAxis,
                         AcGeVector3d::kZAxis, 200.0, 60.0);
    offset->setParameterDouble(0, 500.0);
    offset->setParameterDouble(5, 0.0);
    offset->setParameterDouble(6, 0.0);
    offset->setParameterDouble(17, 0.0);
    AcGePlane plane0(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis), plane1 = plane0;
    EXPECT_EQ(offset->getSeitenEbenen(plane0, plane1), 0) << "no offset values";
    EXPECT_EQ(plane0.pointOnPlane(), AcGePoint3d(1, 2, 3));

    offset->setParameterDouble(5, 100.0);
    offset->setParameterDouble(17, 20.0);
    ASSERT_EQ(offset->getSeitenEbenen(plane0, plane1), 1);
    // t = tan(atan(sqrt(460^2 + 100^2 + 200^2) / 200) / 2) x 200; a positive offset moves end 0's
    // right side by t and its left side by the extension 20.
    const double t = std::tan(std::atan(std::sqrt(460.0 * 460.0 + 100.0 * 100.0 + 200.0 * 200.0) / 200.0) / 2.0) * 200.0;
    const qenDbCableTrayAnschluss* a0 = offset->getKanalAnschluss(0);
    const AcGeVector3d in0 = -a0->getNormal();
    EXPECT_TRUE(plane0.isOn(a0->lowerLeftPoint() + in0 * 20.0, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(plane0.isOn(a0->lowerRightPoint() + in0 * t, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(plane0.isOn(a0->upperRightPoint() + in0 * t, AcGeTol(1e-6, 1e-6)));
    // At end 1 the sides keep their shifts: left by t, right by 20.
    const qenDbCableTrayAnschluss* a1 = offset->getKanalAnschluss(1);
    const AcGeVector3d in1 = -a1->getNormal();
    EXPECT_TRUE(plane1.isOn(a1->lowerLeftPoint() + in1 * t, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(plane1.isOn(a1->lowerRightPoint() + in1 * 20.0, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(plane1.isOn(a1->upperRightPoint() + in1 * 20.0, AcGeTol(1e-6, 1e-6)));
}

TEST_F(CableTrayReference, BodyExtentsAddTheEndOutlinesToWhatIsGiven)
{
    auto tray = wallTray();
    AcDbExtents extents(AcGePoint3d(-500, 0, 0), AcGePoint3d(-500, 0, 0));
    ASSERT_EQ(tray->getGeomExtentsBody(extents), Acad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(-500, -150, -30), kTol));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(1000, 150, 30), kTol));
}

TEST_F(CableTrayReference, TheEndPolylineReadsOnlyExistingEndsAndLiesFlatAtEndZerosHeight)
{
    auto tee = tray(AcGePoint3d(0, 0, 500), AcGePoint3d(1000, 0, 500));
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(400, 300, 700), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                         100.0, 60.0);
    std::unique_ptr<AcDbPolyline> polyline(tee->createAnschlussPolyline());
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->numVerts(), 3u);
    const AcGePoint2d expected[] = {{0, 0}, {1000, 0}, {400, 300}};
    for (unsigned int i = 0; i < 3; ++i) {
        AcGePoint2d p;
        ASSERT_EQ(polyline->getPointAt(i, p), Acad::eOk);
        EXPECT_EQ(p, expected[i]) << i;
    }
    EXPECT_TRUE(polyline->isClosed());
    EXPECT_EQ(polyline->elevation(), 500.0);
    EXPECT_EQ(polyline->normal(), AcGeVector3d::kZAxis);
    EXPECT_TRUE(polyline->objectId().isNull());

    qenDbCableTray empty;
    EXPECT_EQ(empty.createAnschlussPolyline(), nullptr);
}

TEST_F(CableTrayReference, ACutOutOnAJointMovesPastItOnItsWall)
{
    // End 0's X axis is -Y: the +X wall lies at y = -150.
    auto tray = straightTray(6000.0, 300.0, 60.0);
    tray->setParameterDouble(16, 3000.0);
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt(100.0, 40.0, 2990.0, 30.0, 0.0, 0.0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(localX(cut), 3100.0) << "3000 + 50 + 50";
    // On the +X wall, 30 up from its lower edge, facing out of the wall.
    EXPECT_TRUE(cut->getPosition().isEqualTo(AcGePoint3d(3100, -150, 0), kTol));
    EXPECT_TRUE(cut->getNormal().isEqualTo(-AcGeVector3d::kYAxis, kTol));
    EXPECT_TRUE(cut->getXVec().isEqualTo(AcGeVector3d::kXAxis, kTol));

    // Covering the joint at the start: past it; off the joints: where it is given; without a
    // section length: never moved. The +Y wall faces +Z, the -Y wall -Z.
    struct Case {
        double section, x, w, rotation, expectedX;
        AcGeVector3d normal;
    };
    const Case cases[] = {
        {3000.0, 10.0, 200.0, 0.0, 150.0, -AcGeVector3d::kYAxis},
        {3000.0, 1500.0, 100.0, std::numbers::pi / 2.0, 1500.0, AcGeVector3d::kZAxis},
        {0.0, 2990.0, 100.0, 3.0 * std::numbers::pi / 2.0, 2990.0, -AcGeVector3d::kZAxis},
    };
    for (const Case& c : cases) {
        tray->setParameterDouble(16, c.section);
        qenDbCableTrayAusschnitt* other = tray->addAusschnitt(c.w, 40.0, c.x, 30.0, c.rotation, 0.0);
        EXPECT_EQ(localX(other), c.expectedX) << c.x;
        EXPECT_NEAR(other->getPosition().x, c.expectedX, 1e-9) << c.x;
        EXPECT_TRUE(other->getNormal().isEqualTo(c.normal, kTol)) << c.x;
    }
    // Scaled by 2 the section and the sizes are millimetres times the unit factor 2.
    auto scaled = straightTray(6000.0, 300.0, 60.0);
    scaled->setParameterDouble(16, 3000.0);
    ASSERT_EQ(scaled->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_EQ(localX(scaled->addAusschnitt(100.0, 40.0, 5980.0, 60.0, 0.0, 0.0)), 6200.0) << "twice 3100";

    // A rotation that names no wall is refused.
    qenDbCableTrayAusschnitt* skew = tray->addAusschnitt();
    skew->setLocalCoordinates(500.0, 0.0, 1.0, false);
    EXPECT_EQ(tray->placeAusschnitt(skew), Acad::eInvalidInput);
    EXPECT_EQ(tray->placeAusschnitt(nullptr), Acad::eInvalidInput);
}

TEST_F(CableTrayReference, CuttingTheEndRemovesTheCutOutsBeyondIt)
{
    auto tray = straightTray(2000.0, 300.0, 60.0);
    tray->addAusschnitt(100.0, 40.0, 1000.0, 30.0, 0.0, 0.0);
    tray->addAusschnitt(100.0, 40.0, 1480.0, 30.0, 0.0, 0.0);
    EXPECT_EQ(tray->cutEndpoint(AcGePoint3d(99, 0, 0)), 0) << "below 100 mm";
    EXPECT_EQ(tray->cutEndpoint(AcGePoint3d(2000, 0, 0)), 1);
    EXPECT_EQ(tray->getAusschnittAnzahl(), 2) << "at the end point nothing changes";

    ASSERT_EQ(tray->cutEndpoint(AcGePoint3d(1500, 0, 0)), 1);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(1500, 0, 0));
    EXPECT_DOUBLE_EQ(tray->length(), 1500.0);
    ASSERT_EQ(tray->getAusschnittAnzahl(), 1) << "1480 + 50 reaches past 1500";
    EXPECT_EQ(localX(tray->getKanalAusschnitt(0)), 1000.0);

    qenDbCableTray single;
    single.addAnschluss();
    EXPECT_EQ(single.cutEndpoint(AcGePoint3d(500, 0, 0)), 0);
}

TEST_F(CableTrayReference, CuttingTheStartKeepsTheRemainingCutOutsWhereTheyAre)
{
    auto tray = straightTray(2000.0, 300.0, 60.0);
    tray->addAusschnitt(100.0, 40.0, 200.0, 30.0, 0.0, 0.0);
    qenDbCableTrayAusschnitt* kept = tray->addAusschnitt(100.0, 40.0, 1000.0, 30.0, 0.0, 0.0);
    const AcGePoint3d where = kept->getPosition();
    EXPECT_EQ(tray->cutStartpoint(AcGePoint3d(1901, 0, 0)), 0) << "99 from the end";
    EXPECT_EQ(tray->cutStartpoint(AcGePoint3d::kOrigin), 1);
    EXPECT_EQ(tray->getAusschnittAnzahl(), 2);

    ASSERT_EQ(tray->cutStartpoint(AcGePoint3d(300, 0, 0)), 1);
    EXPECT_EQ(tray->startpoint(), AcGePoint3d(300, 0, 0));
    ASSERT_EQ(tray->getAusschnittAnzahl(), 1) << "200 - 50 lies in the part cut off";
    EXPECT_EQ(tray->getKanalAusschnitt(0), kept);
    EXPECT_EQ(localX(kept), 700.0) << "measured from the new start";
    EXPECT_EQ(kept->getPosition(), where);
    // Placing it again from its local coordinates finds the same place.
    tray->placeAusschnitt(kept);
    EXPECT_TRUE(kept->getPosition().isEqualTo(where, kTol));
}
