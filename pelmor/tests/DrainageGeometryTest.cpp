// The drainage geometry functions: the angle to the horizontal plane, projections and the
// vertical-plane helpers, the eccentric offset, branch alignment, and the drainage parts set's
// three bend dictionaries with their bends.
#include "TransitionChainFixture.h"

#include "pelmor/base/qenDbPipeBaseObjectFactory.h"
#include "pelmor/connect/AngleToXYPlane.h"
#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"

#include "corvex/framework/CorvexDbData.h"

using namespace chaintest;
using pelmortest::kPi;

namespace {

// Degrees to radians: the catalogue lines and the tests give angles in degrees, while rotateBy and
// angle() use radians.
constexpr double kDeg = kPi / 180.0;

// Builds one catalogue line for a bend. The second value is 1.1 times the DN, so DN 100 gets 110,
// and std::to_wstring writes six decimals, so 87.5 goes in as 87.500000.
std::wstring bend(double dn, double angle)
{
    return L"  B=B::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) + L":3:2:" + std::to_wstring(angle) +
           L":0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

class DrainageGeometryTest : public TransitionChainTest {
protected:
    // The drainage set: DN 90-100 any way, DN 40-50 horizontal and vertical.
    AcDbObjectId drainageSet(std::vector<AcDbObjectId>* ids = nullptr)
    {
        const std::wstring sockets = types(L"SteckverbindungRundInnen", L"SteckverbindungRundAussen");
        // The order of the three groups matters, since the ids come back in it and the dictionary
        // test addresses them by index. The last two both hold DN 50 but with different angles, so
        // a mix-up between horizontal and vertical would show.
        return pipingSet(L"{7E446-91FC-14B}",
                         {{L"Boegen rawData", pelmortest::catalogue(sockets, bend(100, 15) + bend(100, 45) + bend(100, 87.5),
                                                                    L"{7E446-91635-43}")},
                          {L"Boegen rawData", pelmortest::catalogue(sockets, bend(50, 5) + bend(50, 45), L"{7E446-917C-204}")},
                          {L"Boegen rawData", pelmortest::catalogue(sockets, bend(50, 30) + bend(50, 88), L"{7E446-91711-9F}")}},
                         ids);
    }

    std::unique_ptr<qenDbBogen> bendTowards(const QenAnschluss& c, double degrees, const AcGeVector3d& axis)
    {
        // The wanted direction is the connection's own normal turned by the given angle, so that
        // angle is the deflection asked of the bend. The axis must not be parallel to the normal,
        // or the direction would not change.
        AcGeVector3d d = c.getNormal();
        d.rotateBy(degrees * kDeg, axis);
        return createDrainageBend(c, d, eBogenNearest, c.getPosition(), 0.0, L"", AcDbObjectId::kNull, 0.0,
                                  qenEntPropsContainer{});
    }
};

}  // namespace

TEST_F(DrainageGeometryTest, AngleToThePlane)
{
    // The vector has length sqrt(2), so the sine is 1/1.4142 = 0.7071 and the angle pi/4 = 0.7854.
    // Both stay positive for a falling vector; the sign is carried by pointsDown alone.
    const AngleToXYPlane::Result down = AngleToXYPlane::calculateFrom(AcGeVector3d(1, 0, -1));
    EXPECT_TRUE(down.pointsDown);
    EXPECT_NEAR(down.sine, 0.7071, 1e-4);
    EXPECT_NEAR(down.angle, 0.7854, 1e-4);
    // A zero vector has no direction and no length to divide by, so the result has to be plain
    // zeros.
    const AngleToXYPlane::Result zero = AngleToXYPlane::calculateFrom(AcGeVector3d(0, 0, 0));
    EXPECT_FALSE(zero.pointsDown);
    EXPECT_EQ(zero.sine, 0.0);
    EXPECT_EQ(zero.angle, 0.0);
    // The length is sqrt(0.36 + 0.64) = 1, so the sine equals the z component.
    const AngleToXYPlane::Result unit = AngleToXYPlane::calculateFrom(AcGeVector3d(0, 0.6, 0.8));
    EXPECT_FALSE(unit.pointsDown);
    EXPECT_NEAR(unit.sine, 0.8, 1e-12);
}

TEST_F(DrainageGeometryTest, ProjectionsAndVerticalPlaneHelpers)
{
    EXPECT_TRUE(projectOnto(AcGeVector3d::kXAxis, AcGeVector3d(3, 4, 5)).isEqualTo(AcGeVector3d(3, 0, 0)));
    // The axis has to be a unit vector: one of length 2 gives the zero vector, not a scaled
    // projection.
    EXPECT_TRUE(projectOnto(AcGeVector3d(2, 0, 0), AcGeVector3d(3, 4, 5)).isZeroLength());
    EXPECT_TRUE(projectOnto(AcGeVector3d::kXAxis, AcGeVector3d(0, 0, 0)).isZeroLength());
    // A vertical vector fits into infinitely many vertical planes, so the answer is fixed as the Z
    // axis, whatever the length or sign of the input.
    EXPECT_TRUE(perpendicularInVerticalPlane(AcGeVector3d(0, 0, -2)).isEqualTo(AcGeVector3d::kZAxis));
    // The result stays in the XZ plane and rises: (1,0,1) and (-1,0,1) have the scalar product -1
    // + 1 = 0.
    const AcGeVector3d up = perpendicularInVerticalPlane(AcGeVector3d(1, 0, 1).normal());
    EXPECT_TRUE(up.isEqualTo(AcGeVector3d(-1, 0, 1).normal()));
    // The zero vector means no rotation: here the angle is zero, and in the next check the two
    // directions are opposite and span no plane to turn in.
    EXPECT_TRUE(rotateAwayFrom(0.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis).isZeroLength());
    EXPECT_TRUE(rotateAwayFrom(0.5, AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis).isZeroLength());
    // A quarter turn of X away from Y ends at -Y; turning towards Y would end at +Y.
    const AcGeVector3d away = rotateAwayFrom(kPi / 2, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    EXPECT_TRUE(away.isEqualTo(-AcGeVector3d::kYAxis)) << away.x << " " << away.y << " " << away.z;
}

TEST_F(DrainageGeometryTest, TheEccentricOffsetIsHalfTheDiameterStepUpwards)
{
    std::vector<AcDbObjectId> ids;
    standardSet(&ids);
    AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
    const AcDbObjectId record = dict->getAt(100.0);
    dict->close();
    auto fitting = qenDbPipeBaseObjectFactory::createObjectFromRecId(record, 1.0, 0, AcGePoint3d::kOrigin,
                                                                     AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    ASSERT_TRUE(fitting);
    QenAnschluss small = connection(50, SteckverbindungRundInnen);
    small.setDurchmesser(50.0);
    // The diameters stay 110 and 50 while the drawing unit changes, so half the step, (110 - 50) /
    // 2 = 30, must come out as 30 and then as 0.03.
    for (double unit : {1.0, 0.001}) {
        CorvexDbData::instance()->setZeinh(unit);
        const AcGeVector3d offset =
            eccentricOffsetAtConnection(*fitting, 0, 110.0, 0.3, small, AcGeVector3d::kYAxis);
        EXPECT_NEAR(offset.length(), 30.0 * unit, 1e-9 * unit) << unit;
        EXPECT_GT(offset.z, 0.0);
    }
    // The unit is held by a singleton, so the loop's last value of 0.001 would otherwise stay in
    // force for what follows.
    CorvexDbData::instance()->setZeinh(1.0);
    // The same DN: none, whatever the diameters; a bad connection number: none.
    QenAnschluss same = connection(100, SteckverbindungRundInnen);
    same.setDurchmesser(50.0);
    EXPECT_TRUE(eccentricOffsetAtConnection(*fitting, 0, 110.0, 0.3, same, AcGeVector3d::kYAxis).isZeroLength());
    // Here the bad number 2 belongs to the second part; in the next check the bad number 5 belongs
    // to the first.
    EXPECT_TRUE(eccentricOffset(*fitting, 0, 110.0, 0.3, *fitting, 2, AcGeVector3d::kYAxis).isZeroLength());
    EXPECT_TRUE(eccentricOffsetAtConnection(*fitting, 5, 110.0, 0.3, small, AcGeVector3d::kYAxis).isZeroLength());
}

TEST_F(DrainageGeometryTest, TheBendDictionaryFollowsDnAndOrientation)
{
    std::vector<AcDbObjectId> ids;
    const AcDbObjectId set = drainageSet(&ids);
    // drainageBendAngles below is given no set, so it depends on this lookup finding the set just
    // entered.
    ASSERT_EQ(getDrainagePartsSetId(), set);
    const AcGeVector3d inclined = AcGeVector3d(1, 0, 1).normal();
    EXPECT_EQ(findDrainageBendDict(set, inclined, 100, 0), ids[0]);
    // The catalogue lists no DN 40 bend, yet the dictionary is found: the choice goes by DN range
    // and orientation, not by the records inside.
    EXPECT_EQ(findDrainageBendDict(set, AcGeVector3d::kXAxis, 40, 0), ids[1]);
    // Pointing down counts as vertical just as pointing up would, which separates this DN 50 case
    // from the horizontal one.
    EXPECT_EQ(findDrainageBendDict(set, -AcGeVector3d::kZAxis, 50, 0), ids[2]);
    // DN 70 lies between the ranges 40-50 and 90-100. The next check fails on orientation instead:
    // DN 50 is covered, but not at 45 degrees.
    EXPECT_TRUE(findDrainageBendDict(set, AcGeVector3d::kXAxis, 70, 0).isNull());
    EXPECT_TRUE(findDrainageBendDict(set, inclined, 50, 0).isNull());
    EXPECT_TRUE(findDrainageBendDict(AcDbObjectId::kNull, AcGeVector3d::kXAxis, 50, 0).isNull());
    EXPECT_EQ(drainageBendAngles(connection(100, SteckverbindungRundInnen), 0), (std::vector<double>{15, 45, 87.5}));
    EXPECT_TRUE(drainageBendAngles(connection(70, SteckverbindungRundInnen), 0).empty());
}

TEST_F(DrainageGeometryTest, DrainageBendsStartAtFiveDegrees)
{
    drainageSet();
    const QenAnschluss horizontal = connection(50, SteckverbindungRundAussen, AcGePoint3d(5, 5, 0), AcGeVector3d::kXAxis);
    // The nearest bend would be the 5 degree one, only 0.1 degrees away, but the lower limit comes
    // first. At exactly 5.0 the limit is inclusive.
    EXPECT_FALSE(bendTowards(horizontal, 4.9, AcGeVector3d::kZAxis));
    auto five = bendTowards(horizontal, 5.0, AcGeVector3d::kZAxis);
    ASSERT_TRUE(five);
    EXPECT_NEAR(five->angle(), 5.0 * kDeg, 1e-9);
    // DN 70, or DN 50 with an inclined normal: no dictionary, no bend.
    EXPECT_FALSE(bendTowards(connection(70, SteckverbindungRundAussen), 45, AcGeVector3d::kZAxis));
    EXPECT_FALSE(bendTowards(connection(50, SteckverbindungRundAussen, AcGePoint3d::kOrigin, AcGeVector3d(1, 0, 1).normal()),
                             45, AcGeVector3d::kYAxis));
    // Placed at the connection: the bend starts on it.
    AcGeVector3d d = horizontal.getNormal();
    d.rotateBy(45 * kDeg, AcGeVector3d::kZAxis);
    // This variant takes no position argument and places the bend at the connection's own
    // position, here (5, 5, 0).
    auto at = createDrainageBendAt(horizontal, d, eBogenNearest, 0.0, L"", AcDbObjectId::kNull, 0.0, qenEntPropsContainer{});
    ASSERT_TRUE(at);
    EXPECT_TRUE(at->getAnschluss(0)->getPosition().isEqualTo(horizontal.getPosition()));
}

TEST_F(DrainageGeometryTest, TheBranchMeetsThePipeAxis)
{
    std::vector<AcDbObjectId> ids;
    standardSet(&ids);
    AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
    const AcDbObjectId record = dict->getAt(100.0);
    dict->close();
    auto part = qenDbPipeBaseObjectFactory::createObjectFromRecId(record, 1.0, 0, AcGePoint3d(0, 0, -500),
                                                                  AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    // The cast gives null unless the record produced a pipe. The pointer is only borrowed; part
    // keeps the ownership.
    auto* pipe = qenDbRohr::cast(part.get());
    ASSERT_NE(pipe, nullptr);
    // B at (100, 40, 0) looking down; A's normal along Y: moving by the offset puts B above the axis.
    const QenAnschluss a = connection(100, Schweissverbindung, AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis);
    const QenAnschluss b = connection(100, Schweissverbindung, AcGePoint3d(100, 40, 0), -AcGeVector3d::kZAxis);
    const BranchAlignment aligned = alignBranchToPipeAxis(*pipe, a, b);
    ASSERT_TRUE(aligned.valid);
    // The pipe runs along X at y = 0 and B looks along -Z from y = 40, so B must move by -40 along
    // A's normal. It then looks straight down at x = 100 and meets the axis at z = -500.
    EXPECT_TRUE(aligned.offset.isEqualTo(AcGeVector3d(0, -40, 0))) << aligned.offset.y;
    EXPECT_TRUE(aligned.pointOnAxis.isEqualTo(AcGePoint3d(100, 0, -500)));
    // B's normal along the pipe: no plane, no alignment.
    EXPECT_FALSE(alignBranchToPipeAxis(*pipe, a, connection(100, Schweissverbindung, AcGePoint3d(100, 40, 0),
                                                           AcGeVector3d::kXAxis))
                     .valid);
}
