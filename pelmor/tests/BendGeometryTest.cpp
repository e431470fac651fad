// The bend: placement at its start connection and at its corner point, the angle of a variable
// record, the insulation thickness, mirroring and scaling, and the body solid.
#include "PelmorTestFixture.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <cmath>

using pelmortest::kPi;

using pelmortest::volumeOf;

// Checks the geometry of qenDbBogen by placing bends with round numbers and comparing the results
// with points, angles and volumes worked out by hand. A test that uses bendRecordId first calls
// enterStandardSet(), then places the bend, mostly through bendAtOrigin(), and reads its accessors
// while it is still open. Later tests swap the shared record for catalogue text of their own, so
// that one extension or socket length can be set. The bend stays open from append() on, so a test
// ends with close().
class BendGeometryTest : public PelmorTest {
protected:
    // A bend of the standard record at the origin, flow along X turning toward Y (left open).
    qenDbBogen* bendAtOrigin(double angle)
    {
        auto* bend = new qenDbBogen();
        append(bend);
        // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void.
        // A failed placement is recorded and the caller still gets its pointer.
        EXPECT_EQ(bend->setDataWithStartPoint(bendRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kYAxis, angle),
                  1);
        return bend;
    }
};

TEST_F(BendGeometryTest, AQuarterBendEndsAtTheArcEndWithTheFlowTurnedByNinetyDegrees)
{
    enterStandardSet();
    // The centre lies one bend radius toward Y from the start, at (0, 150, 0). After 90 degrees
    // the arc ends one radius along X from that centre, at (150, 150, 0).
    qenDbBogen* bend = bendAtOrigin(kPi / 2.0);
    EXPECT_DOUBLE_EQ(bend->bogenRadius(), 150.0);
    EXPECT_DOUBLE_EQ(bend->rohrRadius(), 114.3 / 2.0);
    EXPECT_DOUBLE_EQ(bend->dn(), 100.0);
    EXPECT_TRUE(bend->startpoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(bend->bogenCenterpoint().isEqualTo(AcGePoint3d(0, 150, 0))) << bend->bogenCenterpoint().y;
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(150, 150, 0)));
    const QenAnschluss* e = bend->getAnschluss(1);
    ASSERT_NE(e, nullptr);
    // Connection normals point out of the bend: with the flow at the end, against it at the start.
    EXPECT_TRUE(e->getNormal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(bend->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
    // The corner point of the two axes.
    EXPECT_TRUE(bend->achsenZentrum().isEqualTo(AcGePoint3d(150, 0, 0)));
    // The distance from an arc end to the corner is R tan(angle / 2), here 150 x tan 45 = 150.
    EXPECT_NEAR(bend->achsAbstand(), 150.0, 1e-9);
    bend->close();
}

TEST_F(BendGeometryTest, AVariableRecordKeepsTheAngleGiven)
{
    // With the two zeros the bend record leaves the angle open, as isAngleFix() shows below.
    // Called without arguments, enterStandardSet() gives a record fixed at 90 degrees.
    enterStandardSet(0.0, 0.0);
    qenDbBogen* bend = bendAtOrigin(kPi / 4.0);
    EXPECT_EQ(bend->isAngleFix(), 0);
    EXPECT_NEAR(bend->angle(), kPi / 4.0, 1e-12);
    const QenAnschluss* e = bend->getAnschluss(1);
    EXPECT_TRUE(e->getNormal().isEqualTo(AcGeVector3d(std::sqrt(0.5), std::sqrt(0.5), 0)));
    bend->close();
}

TEST_F(BendGeometryTest, PlacedAtItsCornerTheAxesMeetThere)
{
    enterStandardSet();
    auto* bend = new qenDbBogen();
    append(bend);
    // The point given is the corner, so the start lies 150 back along X at 850 and the end 150
    // from the corner toward Y.
    ASSERT_EQ(bend->setDataWithAxisPoint(bendRecordId, AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, kPi / 2.0),
              1);
    EXPECT_TRUE(bend->startpoint().isEqualTo(AcGePoint3d(850, 0, 0)));
    EXPECT_TRUE(bend->achsenZentrum().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(1000, 150, 0)));
    bend->close();
}

TEST_F(BendGeometryTest, ANegativeInsulationThicknessIsRefused)
{
    enterStandardSet();
    qenDbBogen* bend = bendAtOrigin(kPi / 2.0);
    bend->setIsostaerke(30.0);
    EXPECT_DOUBLE_EQ(bend->isostaerke(), 30.0);
    // A refused value must leave the 30 in place. setIsostaerke() ignores it silently, while
    // changeIsostaerke() reports it by returning 0.
    bend->setIsostaerke(-5.0);
    EXPECT_DOUBLE_EQ(bend->isostaerke(), 30.0);
    EXPECT_EQ(bend->changeIsostaerke(-1.0), 0);
    EXPECT_DOUBLE_EQ(bend->isoDicke(), 30.0);
    bend->close();
}

TEST_F(BendGeometryTest, MirroringKeepsTheAngleAndTurnsToTheOtherSide)
{
    enterStandardSet();
    qenDbBogen* bend = bendAtOrigin(kPi / 2.0);
    AcGeMatrix3d mirror;
    // The mirror plane runs through the origin with normal Y, so only y changes sign. The start
    // lies on the plane and stays, the end goes from (150, 150, 0) to (150, -150, 0), and the
    // angle must stay positive.
    mirror.setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis));
    ASSERT_EQ(bend->transformBy(mirror), Acad::eOk);
    EXPECT_NEAR(bend->angle(), kPi / 2.0, 1e-12);
    EXPECT_TRUE(bend->startpoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(150, -150, 0)));
    EXPECT_TRUE(bend->getAnschluss(1)->getNormal().isEqualTo(-AcGeVector3d::kYAxis));
    bend->close();
}

TEST_F(BendGeometryTest, ScalingMultipliesTheUnitFactor)
{
    enterStandardSet();
    qenDbBogen* bend = bendAtOrigin(kPi / 2.0);
    const double u = bend->objZeinh();
    ASSERT_EQ(bend->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    // The scale has to show in both places: the unit factor doubles and the end moves from 150 to
    // 300 on both axes.
    EXPECT_NEAR(bend->objZeinh(), 2.0 * u, 1e-12);
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(300, 300, 0)));
    bend->close();
}

TEST_F(BendGeometryTest, TheBodyIsATorusSegment)
{
    enterStandardSet();
    qenDbBogen* bend = bendAtOrigin(kPi / 2.0);
    // The caller owns the solid, so the unique_ptr frees it even when an ASSERT leaves the test
    // early.
    std::unique_ptr<AcDbEntity> body(bend->createBodySolid());
    ASSERT_NE(body, nullptr);
    const double r = 114.3 / 2.0;
    // Cross-section times the path of its centre: pi r² x 150 x pi / 2, about 2.418 million. The
    // full outer radius counts, so the body is solid and has no bore.
    const double expected = kPi * r * r * 150.0 * kPi / 2.0;
    EXPECT_NEAR(volumeOf(body.get()), expected, 1e-3 * expected);
    bend->close();
}

TEST_F(BendGeometryTest, AFixedAngleRecordSetsItsAngle)
{
    enterStandardSet();
    // 45 degrees are asked for, but the record's 90 win. Had the request been used, the end would
    // lie near (106.1, 43.9, 0) instead of (150, 150, 0).
    qenDbBogen* bend = bendAtOrigin(kPi / 4.0);
    EXPECT_EQ(bend->isAngleFix(), 1);
    EXPECT_NEAR(bend->angle(), kPi / 2.0, 1e-12);
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(150, 150, 0)));
    bend->close();
}

TEST_F(BendGeometryTest, AZeroAngleBendHasNoBody)
{
    enterStandardSet(0.0, 0.0);
    qenDbBogen* bend = bendAtOrigin(0.0);
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d::kOrigin));
    std::unique_ptr<AcDbEntity> body(bend->createBodySolid());
    // No sweep gives a null solid instead of a degenerate one, so callers of createBodySolid()
    // must check for null.
    EXPECT_EQ(body, nullptr);
    bend->close();
}

TEST_F(BendGeometryTest, WithoutARecordTheExtensionsCountZero)
{
    // The bend gets no record here, and the extension lengths must still be readable, as 0.
    auto* bend = new qenDbBogen();
    append(bend);
    EXPECT_DOUBLE_EQ(bend->anlaengungA(), 0.0);
    EXPECT_DOUBLE_EQ(bend->anlaengungE(), 0.0);
    bend->close();
}

TEST_F(BendGeometryTest, AHalfCircleHasItsCornerAtTheArcApex)
{
    enterStandardSet(0.0, 0.0);
    // At 180 degrees the two axes are parallel and tan(angle / 2) has no finite value, so the
    // corner needs a rule of its own.
    qenDbBogen* bend = bendAtOrigin(kPi);
    // C - R u N with the arc centre C = (0, 150, 0) and A's normal N = -X.
    EXPECT_TRUE(bend->achsenZentrum().isEqualTo(AcGePoint3d(150, 150, 0)));
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(0, 300, 0)));
    bend->close();
}

TEST_F(BendGeometryTest, AnExtensionEndsAtThePartnersConnection)
{
    std::vector<AcDbObjectId> ids;
    // The 25 in the leaf is the greatest extension at A. E has none, which the last check relies
    // on.
    enterSet(db, L"EXT",
             {{L"Boegen rawData",
               pelmortest::catalogue(L"", L"  R=B100::100:114.3:3.6:2:90:0:180:150:0:0:25:0:0:0:0:0:0:0:0:A:E\n")}},
             &ids);
    const AcDbObjectId record = recordAt(ids[0], 0);
    auto* bend = new qenDbBogen();
    const AcDbObjectId bendId = append(bend);
    bend->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 2.0);
    EXPECT_DOUBLE_EQ(bend->anlaengungAmax(), 25.0);
    // Without partner the maximum; the arc starts 25 along the flow.
    EXPECT_DOUBLE_EQ(bend->anlaengungA(), 25.0);
    EXPECT_TRUE(bend->bogenStartpoint().isEqualTo(AcGePoint3d(25, 0, 0)));
    // A partner whose connection lies 10 before the arc start.
    auto* pipe = new qenDbRohr();
    // The pipe ends at x = 15 and the arc starts at x = 25, so the extension shrinks from 25 to
    // the 10 between them.
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(-1000, 0, 0), AcGePoint3d(15, 0, 0), AcGeVector3d::kZAxis), 1);
    const AcDbObjectId pipeId = append(pipe);
    pipe->endAnschluss().setConnection(bendId, 0);
    // The pipe is closed before the bend is asked again, since an object open for write cannot be
    // opened a second time for reading.
    pipe->close();
    bend->getAnschluss(0)->setConnection(pipeId, 1);
    EXPECT_NEAR(bend->anlaengungA(), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(bend->anlaengungE(), 0.0);
    bend->close();
}

TEST_F(BendGeometryTest, APushFitSpigotEndToleratesEightyFivePercentOfItsSocket)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"PUSH",
             {{L"Boegen rawData",
               pelmortest::catalogue(L" DataCategory=1\n VERBINDUNG_A=SteckverbindungRundAussen\n"
                                     L" VERBINDUNG_E=Schweissverbindung\n",
                                     L"  R=B100::100:114.3:3.6:2:90:0:180:150:0:0:0:0:40:0:0:0:0:0:0:A:E\n")}},
             &ids);
    auto* bend = new qenDbBogen();
    append(bend);
    bend->setDataWithStartPoint(recordAt(ids[0], 0), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                AcGeVector3d::kYAxis, kPi / 2.0);
    EXPECT_EQ(static_cast<int>(bend->getAnschluss(0)->getVerbindungsTyp()), 8);
    // 85 percent of the socket length 40 in the leaf is 34. The welded end E has no play, hence 0.
    EXPECT_NEAR(bend->getAnschluss(0)->getConnectionDistanceTolerance(), 34.0, 1e-9);
    EXPECT_DOUBLE_EQ(bend->getAnschluss(1)->getConnectionDistanceTolerance(), 0.0);
    bend->close();
}

TEST_F(BendGeometryTest, ALongSocketCountsUpToThePartnerBeyondTheEnd)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"SOCK",
             {{L"Boegen rawData",
               pelmortest::catalogue(L"", L"  R=B50::50:60:2:1:90:0:180:100:0:0:0:0:200:0:0:0:0:0:0:A:E\n")}},
             &ids);
    auto* bend = new qenDbBogen();
    append(bend);
    bend->setDataWithStartPoint(recordAt(ids[0], 0), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                AcGeVector3d::kYAxis, kPi / 2.0);
    // Without a partner the whole socket length of the record counts.
    EXPECT_DOUBLE_EQ(bend->getRecordLengthAt(0), 200.0);
    // A partner whose connection lies 5 beyond A's plane.
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(-1000, 0, 0), AcGePoint3d(-5, 0, 0), AcGeVector3d::kZAxis), 1);
    const AcDbObjectId pipeId = append(pipe);
    pipe->close();
    // Only the bend's side is linked here, and that is enough for the length to drop from 200 to
    // 65.
    bend->getAnschluss(0)->setConnection(pipeId, 1);
    EXPECT_NEAR(bend->getRecordLengthAt(0), 65.0, 1e-9);
    bend->close();
}
