// The straight pipe: placement limits, the fixed length of a record, connection data from the
// record, reference queries, turning end for end, extents and the body solid.
#include "PelmorTestFixture.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <cmath>

using pelmortest::volumeOf;

// The pipes are checked while still open for write, so each test closes its pipe itself. The
// bodies from createBodySolid belong to the caller and are held in unique pointers.
class PipeGeometryTest : public PelmorTest {
protected:
    // A pipe of the standard record from the origin along X (left open for write).
    qenDbRohr* pipeAlongX(double length, AcDbObjectId* id = nullptr)
    {
        auto* pipe = new qenDbRohr();
        EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(length, 0, 0), AcGeVector3d::kZAxis), 1);
        const AcDbObjectId appended = append(pipe);
        if (id != nullptr)
            *id = appended;
        // The record comes after the geometry because it may change it: one with a fixed length
        // moves the end point just set.
        pipe->setDimensions(pipeRecordId);
        return pipe;
    }
};

TEST_F(PipeGeometryTest, TheRecordGivesBothConnectionsTheirDiameterAndNominalWidth)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    // The nominal width 100 and the outer diameter 114.3 are separate values of the record;
    // neither is worked out from the other.
    EXPECT_DOUBLE_EQ(pipe->dn(), 100.0);
    EXPECT_DOUBLE_EQ(pipe->durchmesser(), 114.3);
    EXPECT_DOUBLE_EQ(pipe->radius(), 114.3 / 2.0);
    EXPECT_DOUBLE_EQ(pipe->wandstaerke(), 3.6);
    EXPECT_DOUBLE_EQ(pipe->startAnschluss().getDn(), 100.0);
    EXPECT_DOUBLE_EQ(pipe->endAnschluss().getDn(), 100.0);
    EXPECT_TRUE(pipe->getRichtVec().isEqualTo(AcGeVector3d::kXAxis));
    // length(true) is given in the record's units, without the drawing's unit factor; with a
    // factor of 0.001 a pipe 1.0 long in the drawing gives 1000.
    EXPECT_DOUBLE_EQ(pipe->length(true), 1000.0);
    EXPECT_EQ(pipe->getPartRecId(), pipeRecordId);
    pipe->close();
}

TEST_F(PipeGeometryTest, TheEndMayComeExactlyTenUnitsCloseButTheStartNotLess)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    // The limit of ten is in record units, so points in the drawing are multiplied by the unit
    // factor.
    const double u = pipe->objZeinh();
    EXPECT_EQ(pipe->setEndpoint(AcGePoint3d(10.0 * u, 0, 0)), 1);
    EXPECT_TRUE(pipe->endpoint().isEqualTo(AcGePoint3d(10.0 * u, 0, 0)));
    EXPECT_EQ(pipe->setEndpoint(AcGePoint3d(1000.0 * u, 0, 0)), 1);
    // This start would leave 10 units less 1e-12, just under the limit, so it is refused with 0
    // and the old start stays.
    EXPECT_EQ(pipe->setStartpoint(AcGePoint3d(1000.0 * u - (10.0 * u - 1e-12), 0, 0)), 0);
    EXPECT_TRUE(pipe->startpoint().isEqualTo(AcGePoint3d::kOrigin));
    // setGeometry does not apply the limit of ten: 9.5 units are accepted here, though moving one
    // end that close is refused.
    EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(9.5 * u, 0, 0), AcGeVector3d::kZAxis), 1);
    EXPECT_NEAR(pipe->length(true), 9.5, 1e-9);
    pipe->close();
}

TEST_F(PipeGeometryTest, MovingTheEndAlongTheUpVectorIsRefused)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(0, 0, 1000), AcGePoint3d(1000, 0, 1000), AcGeVector3d::kZAxis), 1);
    append(pipe);
    // From the start (0, 0, 1000) this end would point straight down, parallel to the up vector Z,
    // which leaves no plane to orient the pipe by. The next two calls fail for the same reason.
    EXPECT_EQ(pipe->setEndpoint(AcGePoint3d(0, 0, 0)), 0);
    EXPECT_EQ(pipe->setStartpoint(AcGePoint3d(1000, 0, 2000)), 0);
    EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(0, 0, 500), AcGeVector3d::kZAxis), 0);
    // A refused call must leave the geometry as it was, so after three refusals the first end
    // point still stands.
    EXPECT_TRUE(pipe->endpoint().isEqualTo(AcGePoint3d(1000, 0, 1000)));
    pipe->close();
}

TEST_F(PipeGeometryTest, AFixedLengthRecordPutsTheEndAtThatLength)
{
    // The argument gives the pipe record a fixed length of 500.
    enterStandardSet(500.0);
    qenDbRohr* pipe = pipeAlongX(1000.0);
    EXPECT_NEAR(pipe->length(true), 500.0, 1e-9);
    // The result 1 means that the call was accepted, not that the end lies at the given point:
    // 2000 gives only the direction, and the end is put at 500.
    EXPECT_EQ(pipe->setEndpoint(AcGePoint3d(2000, 0, 0)), 1);
    EXPECT_NEAR(pipe->length(true), 500.0, 1e-9);
    EXPECT_TRUE(pipe->endpoint().isEqualTo(AcGePoint3d(500.0 * pipe->objZeinh(), 0, 0)));
    pipe->close();
}

TEST_F(PipeGeometryTest, ReferenceQueriesBeyondTheTwoEndsGiveNothing)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    // Index 2 is the first beyond start 0 and end 1. The queries do not fail there but give a zero
    // vector, a point that is neither end, or null, so callers have to check the index or the
    // result.
    EXPECT_TRUE(pipe->getBezugVecAt(2).isZeroLength());
    const AcGePoint3d undefined = pipe->getBezugPointAt(2);
    EXPECT_FALSE(undefined.isEqualTo(pipe->startpoint()));
    EXPECT_FALSE(undefined.isEqualTo(pipe->endpoint()));
    EXPECT_EQ(pipe->getAnschlussCount(true), 2);
    EXPECT_EQ(pipe->getAnschluss(2), nullptr);
    pipe->close();
}

TEST_F(PipeGeometryTest, TheBodyIsACylinderOfTheOuterDiameter)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    std::unique_ptr<AcDbEntity> body(pipe->createBodySolid());
    ASSERT_NE(body, nullptr);
    const double r = 114.3 / 2.0;
    // The body is solid, without a bore: pi * 57.15² * 1000 is about 10.26 million, whereas a tube
    // with the wall of 3.6 would hold only about 1.25 million. The tolerance is about 0.03 percent
    // of the volume.
    EXPECT_NEAR(volumeOf(body.get()), pelmortest::kPi * r * r * 1000.0, 1e-3 * r * r * 1000.0);
    AcDbExtents box;
    ASSERT_EQ(body->getGeomExtents(box), Acad::eOk);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().x, 1000.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().y, r, 1e-3);
    pipe->close();
}

TEST_F(PipeGeometryTest, TheBodyScalesWithTheUnitFactor)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    // The factor is set before the geometry and the record, so both are taken in the same units:
    // 1.0 in the drawing is then 1000 in the record.
    pipe->setObjZeinh(0.001);
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1.0, 0, 0), AcGeVector3d::kZAxis), 1);
    append(pipe);
    pipe->setDimensions(pipeRecordId);
    EXPECT_NEAR(pipe->length(true), 1000.0, 1e-9);
    std::unique_ptr<AcDbEntity> body(pipe->createBodySolid());
    ASSERT_NE(body, nullptr);
    // The record's radius shrinks with the factor to 0.05715, while the length is already 1.0 in
    // the drawing.
    const double r = 114.3 / 2.0 * 0.001;
    EXPECT_NEAR(volumeOf(body.get()), pelmortest::kPi * r * r * 1.0, 1e-3 * r * r);
    pipe->close();
}

TEST_F(PipeGeometryTest, TheExtentsHoldTheWholePipe)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    AcDbExtents box;
    ASSERT_EQ(pipe->getGeomExtents(box), Acad::eOk);
    // The bounds are checked from one side only: the box must hold the pipe but may be larger.
    EXPECT_LE(box.minPoint().x, 1e-9);
    EXPECT_GE(box.maxPoint().x, 1000.0 - 1e-9);
    EXPECT_GE(box.maxPoint().y, 114.3 / 2.0 - 1e-6);
    EXPECT_LE(box.minPoint().z, -114.3 / 2.0 + 1e-6);
    pipe->close();
}

TEST_F(PipeGeometryTest, MirroringKeepsTheLengthAndTurnsTheDirection)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    AcGeMatrix3d mirror;
    // The plane at x = 2000 maps x to 4000 - x, so the start goes from 0 to 4000 and the end from
    // 1000 to 3000. The pipe then runs towards -X at the same length.
    mirror.setToMirroring(AcGePlane(AcGePoint3d(2000, 0, 0), AcGeVector3d::kXAxis));
    ASSERT_EQ(pipe->transformBy(mirror), Acad::eOk);
    EXPECT_NEAR(pipe->length(true), 1000.0, 1e-9);
    EXPECT_TRUE(pipe->startpoint().isEqualTo(AcGePoint3d(4000, 0, 0)));
    EXPECT_TRUE(pipe->getRichtVec().isEqualTo(-AcGeVector3d::kXAxis));
    pipe->close();
}

// A pipe welded at its start and flanged at its end, referenced top left: turned, each end keeps
// its type and its reference point where it lay; turned back, it is as before.
TEST_F(PipeGeometryTest, TurningEndForEndLeavesEachEndsDataWhereItLies)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"MIXED",
             {{L"Rohre rawData V2",
               pelmortest::catalogue(L" VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Flanschverbindung\n",
                                     pelmortest::pipeLeaf(L"R1"), L"Pipes")}},
             &ids);
    ASSERT_EQ(ids.size(), 1u);
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    append(pipe);
    pipe->setDimensions(recordAt(ids[0], 0));
    // The reference is moved off the axis so that the hook points differ from the end positions
    // and can be followed separately.
    pipe->setBezugAt(0, eObenLinks);
    struct Ends {
        AcGePoint3d at[2], hook[2];
        int type[2];
        AcGeVector3d up;
    };
    // Takes a copy of the values by index, so that later turns do not change an earlier snapshot.
    const auto ends = [&] {
        Ends e;
        for (int i = 0; i < 2; ++i) {
            e.at[i] = pipe->getAnschluss(i)->getPosition();
            e.hook[i] = pipe->connectedPointHook(i);
            e.type[i] = pipe->getAnschluss(i)->getVerbindungsTyp();
        }
        e.up = pipe->getAnschluss(0)->getYVec();
        return e;
    };
    const Ends before = ends();
    // These two are conditions of the test: with equal types or hooks on the axis, the comparisons
    // below would prove little.
    ASSERT_NE(before.type[0], before.type[1]);
    ASSERT_FALSE(before.hook[0].isEqualTo(before.at[0]));
    ASSERT_EQ(pipe->turnEndForEnd(), 1);
    const Ends turned = ends();
    EXPECT_TRUE(pipe->getRichtVec().isEqualTo(-AcGeVector3d::kXAxis));
    // Only the direction is reversed; the up vector stays, so top remains top.
    EXPECT_TRUE(turned.up.isEqualTo(before.up));
    for (int i = 0; i < 2; ++i) {
        // Connection 0 now lies where 1 lay, at x = 1000, and the other way round, so index i is
        // compared with the former 1 - i.
        EXPECT_TRUE(turned.at[i].isEqualTo(before.at[1 - i])) << i;
        EXPECT_TRUE(turned.hook[i].isEqualTo(before.hook[1 - i])) << i;
        EXPECT_EQ(turned.type[i], before.type[1 - i]) << i;
    }
    ASSERT_EQ(pipe->turnEndForEnd(), 1);
    const Ends back = ends();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(back.at[i].isEqualTo(before.at[i])) << i;
        EXPECT_TRUE(back.hook[i].isEqualTo(before.hook[i])) << i;
        EXPECT_EQ(back.type[i], before.type[i]) << i;
    }
    pipe->close();
}

TEST_F(PipeGeometryTest, ADiameterOfOneHundredByAMetreHoldsPiTimesTwoAndAHalfMillion)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"D100",
             {{L"Rohre rawData V2",
               pelmortest::catalogue(L"", L"  R=P90:90:100:0:3:8:0:6000:0:0:0:0:0:0:0:0:A:E\n")}},
             &ids);
    const AcDbObjectId record = recordAt(ids[0], 0);
    // The same pipe is built in both unit factors from one record; the length in the drawing is
    // 1000 or 1.0.
    for (double u : {1.0, 0.001}) {
        auto* pipe = new qenDbRohr();
        pipe->setObjZeinh(u);
        ASSERT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000.0 * u, 0, 0), AcGeVector3d::kZAxis), 1);
        append(pipe);
        pipe->setDimensions(record);
        std::unique_ptr<AcDbEntity> body(pipe->createBodySolid());
        ASSERT_NE(body, nullptr);
        // The radius of 50 gives pi * 50² * 1000 = pi * 2.5 million. A volume scales with the cube
        // of the factor, so 0.001 leaves pi * 0.0025. The tolerance is relative because no fixed
        // one would suit both sizes.
        const double expected = pelmortest::kPi * 2.5e6 * u * u * u;
        EXPECT_NEAR(volumeOf(body.get()), expected, 1e-6 * expected) << u;
        pipe->close();
    }
}

TEST_F(PipeGeometryTest, AMirrorCarriesTheCutOuts)
{
    enterStandardSet();
    qenDbRohr* pipe = pipeAlongX(1000.0);
    auto* cut = new QenAnschluss();
    // The cut-out sits on the surface at x = 300, away from mid-length, so that its distance from
    // each end can be told apart.
    cut->setPosition(AcGePoint3d(300, 0, 57.15));
    cut->setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    int index = -1;
    ASSERT_EQ(pipe->appendAusschnitt(cut, index), 1);
    AcGeMatrix3d mirror;
    mirror.setToMirroring(AcGePlane(AcGePoint3d(2000, 0, 0), AcGeVector3d::kXAxis));
    ASSERT_EQ(pipe->transformBy(mirror), Acad::eOk);
    ASSERT_EQ(pipe->ausschnittCount(), 1);
    // The cut-out is mirrored with the pipe: 4000 - 300 = 3700. It stays 300 from the start, now
    // at 4000, and its height of 57.15 is unchanged because the plane is at right angles to X.
    EXPECT_TRUE(pipe->ausschnittAt(0)->getPosition().isEqualTo(AcGePoint3d(3700, 0, 57.15)));
    EXPECT_EQ(pipe->hasAusschnitteToPurge(), 1);  // free, so it would go with the next purge
    pipe->close();
}
