// The tee: placement by its inlet and by a point on its run axis, the branch angle and rotation,
// the cut-outs after the three regular connections, and the body solid.
#include "PelmorTestFixture.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <cmath>

using pelmortest::kPi;

using pelmortest::volumeOf;

class TeeGeometryTest : public PelmorTest {
protected:
    // Returns the tee still open, and the calling test closes it. The tests that use this helper
    // call enterStandardSet first, so that teeRecordId names a record by then. With rotation 0 the
    // second vector, +Y, is the branch side.
    qenDbTStueck* teeAtOrigin(double rotation)
    {
        auto* tee = new qenDbTStueck();
        append(tee);
        EXPECT_EQ(tee->setDataWithStartPoint(teeRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                             AcGeVector3d::kYAxis, rotation),
                  1);
        return tee;
    }
};

TEST_F(TeeGeometryTest, PlacedByItsInletTheBranchLeavesAtRightAngles)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(0.0);
    const QenAnschluss* a = tee->getAnschluss(0);
    const QenAnschluss* e = tee->getAnschluss(1);
    const QenAnschluss* t = tee->getAnschluss(2);
    ASSERT_TRUE(a && e && t);
    // The X and Y vectors span the connection's plane. At T, X cross -Z gives +Y, the normal
    // checked below; the same product at A, Y cross -Z, gives -X, pointing out of the tee against
    // the run.
    EXPECT_TRUE(a->getXVec().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(a->getYVec().isEqualTo(-AcGeVector3d::kZAxis));
    EXPECT_TRUE(tee->runDirection().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(tee->branchDirection().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_NEAR(tee->angleT(), kPi / 2.0, 1e-12);
    // The legs are 100 each: the centre lies at x = 100, the outlet another 100 on at 200, and the
    // branch end 100 to the side of the centre.
    EXPECT_TRUE(e->getPosition().isEqualTo(AcGePoint3d(200, 0, 0)));
    EXPECT_TRUE(t->getPosition().isEqualTo(AcGePoint3d(100, 100, 0)));
    EXPECT_TRUE(t->getXVec().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(t->getYVec().isEqualTo(-AcGeVector3d::kZAxis));
    EXPECT_TRUE(t->getNormal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_DOUBLE_EQ(tee->dnT(), 100.0);
    EXPECT_DOUBLE_EQ(tee->durchmesserA(), 114.3);
    tee->close();
}

TEST_F(TeeGeometryTest, TheRotationTurnsTheBranchAboutTheRun)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(kPi / 2.0);
    // A quarter turn takes the branch from +Y to -Z, not +Z, so a positive angle turns clockwise
    // when seen against the run direction.
    EXPECT_TRUE(tee->branchDirection().isEqualTo(-AcGeVector3d::kZAxis));
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(100, 0, -100)));
    // The argument is the new angle, not an increment: 0 brings the branch back to +Y from the
    // quarter turn.
    EXPECT_EQ(tee->changeRotationT(0.0), 1);
    EXPECT_TRUE(tee->branchDirection().isEqualTo(AcGeVector3d::kYAxis));
    tee->close();
}

TEST_F(TeeGeometryTest, TheDictionaryBranchAngleTiltsTheBranch)
{
    enterStandardSet(0.0, 90.0, L" ANGLE_T=45\n");
    qenDbTStueck* tee = teeAtOrigin(0.0);
    EXPECT_NEAR(tee->angleT(), kPi / 4.0, 1e-12);
    // At 45° the branch leans towards the outlet: its X component is positive, along the run.
    EXPECT_TRUE(tee->branchDirection().isEqualTo(AcGeVector3d(std::sqrt(0.5), std::sqrt(0.5), 0)));
    tee->close();
}

TEST_F(TeeGeometryTest, PlacingAgainWithTheSameRecordAndRotationMovesTheTeeRigidly)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(0.0);
    // Nothing but position and axes changes. The run now follows +Y and the branch side is -X, so
    // from the inlet (0, 0, 500) the outlet is 200 along Y and the branch end lies at 100 along Y
    // and -100 along X.
    ASSERT_EQ(tee->setDataWithStartPoint(teeRecordId, AcGePoint3d(0, 0, 500), AcGeVector3d::kYAxis,
                                         -AcGeVector3d::kXAxis, 0.0),
              1);
    EXPECT_TRUE(tee->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(0, 200, 500)));
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(-100, 100, 500)));
    tee->close();
}

TEST_F(TeeGeometryTest, PlacedByAnAxisPointTheInletLiesOneLegBack)
{
    enterStandardSet();
    auto* tee = new qenDbTStueck();
    append(tee);
    ASSERT_EQ(tee->setDataWithAxisPoint(teeRecordId, AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis,
                                        AcGeVector3d::kYAxis, 0.0),
              1);
    EXPECT_TRUE(tee->startpoint().isEqualTo(AcGePoint3d(900, 0, 0)));
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(1000, 100, 0)));
    // A branch side parallel to the run spans no plane with it, so the placement is refused with
    // 0.
    EXPECT_EQ(tee->setDataWithAxisPoint(teeRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                        -AcGeVector3d::kXAxis, 0.0),
              0);
    tee->close();
}

TEST_F(TeeGeometryTest, CutOutsFollowTheThreeRegularConnections)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(0.0);
    for (int i = 0; i < 2; ++i) {
        auto* cut = new QenAnschluss();
        // 57.15 is half of the outer diameter 114.3, so the two cut-outs sit on the run's surface,
        // above x = 50 and x = 100.
        cut->setPosition(AcGePoint3d(50.0 + 50.0 * i, 0, 57.15));
        int index = -1;
        // The index comes back through the reference and counts on from the connections 0 to 2,
        // hence 3 and then 4. The test does not delete the cut-out it passes in.
        ASSERT_EQ(tee->appendAusschnitt(cut, index), 1);
        EXPECT_EQ(index, 3 + i);
    }
    EXPECT_EQ(tee->getAnschlussCount(true), 5);
    EXPECT_EQ(tee->getAnschlussCount(false), 3);
    // The general index and the cut-out index lead to the same object, offset by three.
    EXPECT_EQ(tee->getAnschluss(3), tee->ausschnittAt(0));
    tee->close();
}

TEST_F(TeeGeometryTest, TheBodyIsTheUnionOfRunAndBranch)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(0.0);
    std::unique_ptr<AcDbEntity> body(tee->createBodySolid());
    ASSERT_NE(body, nullptr);
    const double r = 114.3 / 2.0;
    const double run = kPi * r * r * 200.0;
    const double branch = kPi * r * r * 100.0;
    const double volume = volumeOf(body.get());
    // With equal radii the branch cylinder, starting at the centre, shares 8/3 r^3 with the run,
    // about 498,000. The union is then about 2.58 million, just above the lower bound of 2.565
    // million. Two solids merely added up would reach run + branch, about 3.08 million, which the
    // upper bound excludes.
    EXPECT_GT(volume, run + 0.5 * branch);
    EXPECT_LT(volume, run + branch - 1.0);
    tee->close();
}

TEST_F(TeeGeometryTest, ANegativeThicknessIsRefusedAndTheReferencePointStays)
{
    enterStandardSet();
    qenDbTStueck* tee = teeAtOrigin(0.0);
    // One bad value rejects the whole call: the branch's thickness stays 0. The single-argument
    // call further down sets all of the tee's thicknesses at once.
    EXPECT_EQ(tee->changeIsostaerke(20.0, 20.0, -1.0), 0);
    EXPECT_DOUBLE_EQ(tee->isostaerkeT(), 0.0);
    const AcGePoint3d before = tee->getBezugPoint();
    EXPECT_EQ(tee->changeIsostaerke(20.0), 1);
    EXPECT_DOUBLE_EQ(tee->isostaerkeA(), 20.0);
    EXPECT_DOUBLE_EQ(tee->isostaerkeT(), 20.0);
    EXPECT_TRUE(tee->getBezugPoint().isEqualTo(before));
    tee->close();
}

TEST_F(TeeGeometryTest, AnEndZoneAtTheInletMovesTheCentreOnFromTheAxisPoint)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"ZONE",
             {{L"TStueck rawData V1",
               pelmortest::catalogue(
                   L"", L"  R=T100::3:100:114.3:100:3.6:0:5:0:0:0:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n")}},
             &ids);
    auto* tee = new qenDbTStueck();
    append(tee);
    ASSERT_EQ(tee->setDataWithAxisPoint(recordAt(ids[0], 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis,
                                        AcGeVector3d::kYAxis, 0.0),
              1);
    // The inlet is one leg of 100 back from the axis point, and the zone of 5 does not shift it.
    // The zone pushes the centre to 1005 instead, so the outlet ends at 1105 and the whole run is
    // 205 long.
    EXPECT_TRUE(tee->startpoint().isEqualTo(AcGePoint3d(900, 0, 0)));
    // The branch leaves the centre C = P + 5 u d1.
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(1005, 100, 0)));
    EXPECT_TRUE(tee->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1105, 0, 0)));
    tee->close();
}

TEST_F(TeeGeometryTest, WithoutARecordLegsAndEndZonesCountZero)
{
    auto* tee = new qenDbTStueck();
    append(tee);
    // A null record is accepted, not refused. With all lengths zero, outlet and branch end fall
    // onto the start point, whatever the rotation.
    ASSERT_EQ(tee->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d(5, 0, 0), AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, 0.5),
              1);
    EXPECT_TRUE(tee->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(5, 0, 0)));
    EXPECT_TRUE(tee->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(5, 0, 0)));
    tee->close();
}
