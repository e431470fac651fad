// The cable-tray part's geometry cache, reference offset, length, transformation and extents.
#include "TressaTestFixture.h"

#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <numbers>

namespace {

// A 90-degree bend turning from +X to +Y: end 0 at the origin, widths 200, inner radius 100 and
// extension 50 at end 0 (axis radius 200: the arc ends at (250, 200), end 1 50 further on).
std::unique_ptr<qenDbCableTray> bend90(double endWidth = 200.0)
{
    // The ends and parameters 15, 11 and 6 describe the same bend twice, so a change to one needs
    // the matching change to the other. The axis radius is 100 + 200 / 2 = 200, which takes the
    // arc from (50, 0) to (250, 200).
    auto part = std::make_unique<qenDbCableTray>();
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                         200.0, 60.0);
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d(250.0, 250.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, endWidth, 60.0);
    part->setBauteilTyp(eBogen);
    part->setParameterDouble(15, 90.0);
    part->setParameterDouble(11, 100.0);
    part->setParameterDouble(6, 50.0);
    // Comes last, because the values the tests read are derived from the ends and parameters set
    // above.
    part->updateGeometry();
    return part;
}

}  // namespace

using CableTrayGeometry = TressaTest;

TEST_F(CableTrayGeometry, AStraightPartsLengthCentreAndDirection)
{
    auto tray = straightTray(1000.0);
    EXPECT_DOUBLE_EQ(tray->length(), 1000.0);
    EXPECT_EQ(tray->getMittelpunkt(), AcGePoint3d(500.0, 0.0, 0.0));
    EXPECT_EQ(tray->richtVec(), AcGeVector3d::kXAxis);
    EXPECT_EQ(tray->normal(), AcGeVector3d::kZAxis);
    EXPECT_EQ(tray->yVec(), AcGeVector3d::kZAxis);
}

TEST_F(CableTrayGeometry, ABendsAxisRadiusArcAndCentres)
{
    auto bend = bend90();
    EXPECT_DOUBLE_EQ(bend->achsRadius(), 200.0);
    EXPECT_EQ(bend->bogenAnfang(), AcGePoint3d(50.0, 0.0, 0.0)) << "50 mm inside end 0";
    EXPECT_EQ(bend->konstruktionspunkt(0), AcGePoint3d(50.0, 200.0, 0.0));
    EXPECT_EQ(bend->konstruktionspunkt(1), bend->konstruktionspunkt(0));
    EXPECT_TRUE(bend->bogenEnde().isEqualTo(AcGePoint3d(250.0, 200.0, 0.0), AcGeTol(1e-9, 1e-9)));
    EXPECT_EQ(bend->getMittelpunkt(), AcGePoint3d(250.0, 0.0, 0.0)) << "where the axes meet";
    EXPECT_EQ(bend->midpoint(), bend->getMittelpunkt());

    // A narrower end 1: the second centre moves by the difference against end 0's X axis (-Y).
    auto narrowing = bend90(150.0);
    // 200 - 150 = 50, so the centre goes from y = 200 to y = 250.
    EXPECT_EQ(narrowing->konstruktionspunkt(1), AcGePoint3d(50.0, 250.0, 0.0));
}

TEST_F(CableTrayGeometry, TheReferenceOffsetByReferenceKind)
{
    auto tray = straightTray(1000.0, 300.0, 60.0);
    const AcGeVector3d x = tray->getKanalAnschluss(0)->getXVec();
    const AcGeVector3d y = tray->yVec();
    // Kinds 0 to 8 step through three places along the end's X axis, and at each of them through
    // +Y, middle and -Y. Half of the 300 x 60 section gives the factors 150 and 30; kind 4 is the
    // centre and has no offset.
    const AcGeVector3d expected[9] = {y * 30 - x * 150, -x * 150, -x * 150 - y * 30, y * 30, AcGeVector3d(0, 0, 0),
                                      -y * 30,          y * 30 + x * 150, x * 150, x * 150 - y * 30};
    for (int kind = 0; kind < 9; ++kind) {
        tray->setBauteilBezug(static_cast<enBezugType>(kind));
        tray->updateGeometry();
        EXPECT_EQ(tray->getBezugOffset(), expected[kind]) << kind;
    }
    // An invalid kind has no offset (not the Y direction).
    tray->setBauteilBezug(static_cast<enBezugType>(12));
    // The loop ended at kind 8 with an offset of x * 150 - y * 30, so a zero vector here shows
    // that the old value was cleared.
    tray->updateGeometry();
    EXPECT_EQ(tray->getBezugOffset(), AcGeVector3d(0.0, 0.0, 0.0));
}

TEST_F(CableTrayGeometry, TeesAndCrossesFindTheirCentresOnTheRun)
{
    auto tee = straightTray(1000.0);
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(400.0, 300.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    tee->updateGeometry();
    // The branch at (400, 300) faces +Y, so its axis meets the run on y = 0 at (400, 0).
    EXPECT_EQ(tee->getMittelpunkt(), AcGePoint3d(400.0, 0.0, 0.0));
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(700.0, -300.0, 0.0), -AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    tee->updateGeometry();
    // End 2 still decides the centre, while end 3 at x = 700 gives the second base point.
    EXPECT_EQ(tee->getMittelpunkt(), AcGePoint3d(400.0, 0.0, 0.0));
    EXPECT_EQ(tee->basePoint2(), AcGePoint3d(700.0, 0.0, 0.0));
}

TEST_F(CableTrayGeometry, MovingAndTurningCarryEndsAndCutOutsAlong)
{
    auto tray = straightTray(1000.0);
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    tressatest::placeEnd(*cut, AcGePoint3d(500.0, 0.0, 30.0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 100.0,
                         100.0);
    // The right-hand factor acts first: up by 10, then a quarter turn about Z. The run's end goes
    // from (1000, 0, 0) over (1000, 0, 10) to (0, 1000, 10), the cut-out from (500, 0, 30) to (0,
    // 500, 40).
    const AcGeMatrix3d turn =
        AcGeMatrix3d::rotation(std::numbers::pi / 2.0, AcGeVector3d::kZAxis) * AcGeMatrix3d::translation(AcGeVector3d(0, 0, 10));
    ASSERT_EQ(tray->transformBy(turn), Acad::eOk);
    EXPECT_TRUE(tray->endpoint().isEqualTo(AcGePoint3d(0.0, 1000.0, 10.0), AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(tray->richtVec().isEqualTo(AcGeVector3d::kYAxis, AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(cut->getPosition().isEqualTo(AcGePoint3d(0.0, 500.0, 40.0), AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(cut->getYVec().isEqualTo(AcGeVector3d::kYAxis, AcGeTol(1e-9, 1e-9)));
    EXPECT_EQ(tray->objZeinh(), 1.0);
}

TEST_F(CableTrayGeometry, ScalingDoublesTheUnitAndTheCutOutCoordinatesWhileAxesStay)
{
    auto tray = straightTray(1000.0);
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    tressatest::placeEnd(*cut, AcGePoint3d(500.0, 0.0, 30.0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 100.0,
                         100.0);
    // Local y is 20 while the position stays at y = 0, so the two are separate values here and the
    // scaling has to reach both.
    cut->setLocalCoordinates(500.0, 20.0, 0.0, false);
    const AcGeVector3d x0 = tray->getKanalAnschluss(0)->getXVec();
    ASSERT_EQ(tray->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_DOUBLE_EQ(tray->objZeinh(), 2.0);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(2000.0, 0.0, 0.0));
    // A frame axis is a direction and must keep its length of 1; otherwise an offset such as half
    // a width times the axis would be scaled twice.
    EXPECT_EQ(tray->getKanalAnschluss(0)->getXVec(), x0);
    EXPECT_EQ(cut->getPosition(), AcGePoint3d(1000.0, 0.0, 60.0));
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    EXPECT_EQ(x, 1000.0);
    EXPECT_EQ(y, 40.0);
    EXPECT_DOUBLE_EQ(tray->length(), 2000.0);
}

TEST_F(CableTrayGeometry, ExtentsAreTheEndOutlinesAndAnEmptyBoxAtTheOriginAddsNothing)
{
    auto far = tray(AcGePoint3d(5000.0, 5000.0, 1000.0), AcGePoint3d(6000.0, 5000.0, 1000.0), 200.0, 60.0);
    // Both corners at the origin count as a box without content. Were the origin kept as a point,
    // the minimum would come out as (0, 0, 0).
    AcDbExtents extents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    ASSERT_EQ(far->getGeomExtents(extents), Acad::eOk);
    // Half the width of 200 goes along Y and half the height of 60 along Z: 5000 - 100 = 4900 and
    // 1000 - 30 = 970.
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(5000.0, 4900.0, 970.0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(6000.0, 5100.0, 1030.0)));
}

TEST_F(CableTrayGeometry, LengthFallsBackToTheEndDistanceWhenTheAxisMissesThePlane)
{
    auto tray = straightTray(1000.0);
    // End 1 turned to face across the run: its plane holds the run's axis.
    tressatest::placeEnd(*tray->getKanalAnschluss(1), AcGePoint3d(1000.0, 300.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 200.0, 60.0);
    // End 1's plane is y = 300, parallel to the axis on y = 0, so there is no intersection to
    // measure to. What is left is the distance between the ends, about 1044.03.
    EXPECT_DOUBLE_EQ(tray->length(), std::sqrt(1000.0 * 1000.0 + 300.0 * 300.0));
}
