// The approach variants of the T-connection builder: the bend passes of variants 0 and 1, the
// consumer that already points at the pipe, the eccentric shift and the reducers at the fitting,
// and the legs of the plane variants (fall, vertical pipes, slope, the drainage parts set).
#include "TConnectionBuilderFixture.h"

#include "pelmor/connect/ArcFactory.h"
#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"

#include "halvik/qenDbIdUtil.h"

#include <cmath>

using namespace tconnecttest;

namespace {

AcGeVector3d fallingBy(double degrees)
{
    return AcGeVector3d(std::cos(degrees * kDegree), 0.0, -std::sin(degrees * kDegree));
}

std::vector<const qenDbBogen*> bendsOf(const AcArray<qenDbConnectedObject*>& parts)
{
    std::vector<const qenDbBogen*> bends;
    for (int i = 0; i < parts.length(); ++i)
        if (const qenDbBogen* bend = qenDbBogen::cast(parts[i]))
            bends.push_back(bend);
    return bends;
}

// Bends of any angle, radius 3000.
class TConnectionPassesTest : public TConnectionBuilderFixture {
protected:
    std::vector<double> bendAngles() const override { return {175.0}; }
    bool variableBends() const override { return true; }
    double bendRadius() const override { return 3000.0; }
};

// Catalogue bends of 15 to 90 deg and a bend of any angle beside them.
class TConnectionPlanesTest : public TConnectionBuilderFixture {
protected:
    std::vector<double> bendAngles() const override { return {90.0, 60.0, 45.0, 30.0, 15.0}; }
    bool variableBends() const override { return true; }
};

// Pipes DN 80 and eccentric reducers besides.
class TConnectionEccentricTest : public TConnectionBuilderFixture {
protected:
    bool reducers() const override { return true; }
};

class TConnectionCatalogueTest : public TConnectionCatalogueFixture {};

// The passes modelled apart from the builder: a consumer end at (y, z) from the axis of a level
// pipe, facing -Y; each pass puts a bend of radius r with its inlet on that end, turned by the
// angle the previous pass aimed at, towards the foot of the perpendicular; the angle from the
// bend's outlet to that foot is the next aim (degrees, the first pass's first).
std::vector<double> modelledPasses(double r, double y, double z, int count)
{
    std::vector<double> angles = {std::atan2(z, y) / kDegree};
    while (static_cast<int>(angles.size()) < count) {
        const double a = angles.back() * kDegree;
        const double tangent = r * std::tan(a / 2.0);
        const double fy = y - tangent - tangent * std::cos(a), fz = z - tangent * std::sin(a);
        angles.push_back(std::atan2(fz, fy) / kDegree);
    }
    return angles;
}

}  // namespace

TEST_F(TConnectionPassesTest, VariantsZeroAndOneStopAfterFivePassesOrAtTwoBendAnglesWithinOneDegree)
{
    struct Case {
        const char* name;
        double y, z;
        int lastPass;  // 1-based
    };
    const Case cases[] = {{"halving steps: the fifth pass ends it", 3000, 3000, 5},
                          {"the fourth pass lies within 1 deg of the third", 2800, 1700, 4}};
    for (const Case& c : cases)
        for (int variant : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", variant " + std::to_string(variant));
            const std::vector<double> passes = modelledPasses(bendRadius(), c.y, c.z, 7);
            const double expected = passes[c.lastPass - 1];
            // The model tells the stop apart from one pass more or less.
            ASSERT_GT(std::fabs(passes[c.lastPass] - expected), 1e-3);
            ASSERT_GT(std::fabs(passes[c.lastPass - 2] - expected), 1e-3);
            if (c.lastPass < 5) {
                ASSERT_LE(std::fabs(expected - passes[c.lastPass - 2]), 1.0);
            } else {
                ASSERT_GT(std::fabs(passes[5] - passes[4]), 1.0) << "the 1 deg rule alone would go on";
            }
            TConnectionScene scene(*this, AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGePoint3d(2000, c.y, c.z),
                        -AcGeVector3d::kYAxis, false, 4000.0);
            ASSERT_TRUE(scene.build(input(variant)));
            const std::vector<const qenDbBogen*> bends = bendsOf(scene.parts.list);
            ASSERT_EQ(bends.size(), 1u);
            EXPECT_NEAR(bends[0]->angle() / kDegree, expected, 1e-6);
            eraseAll();
        }
}

TEST_F(TConnectionEccentricTest, AConsumerPointingAtThePipeNeedsNoBendAndAnUnequalSizeShiftsTheTeeAlongTheRun)
{
    // The consumer faces the pipe's end point; the tee goes to its foot there. With DN 80 against
    // the tee's DN 100 the foot moves by the axial part of the eccentric offset: on a falling pipe
    // that is half the diameter difference times sin 5 deg along the run, past the end.
    struct Case {
        const char* name;
        double fall;
        bool atEnd, small, succeeds;
    };
    const Case cases[] = {{"equal sizes at the end", 5.0, true, false, true},
                          {"DN 80 at the end of a falling pipe: pushed past it", 5.0, true, true, false},
                          {"DN 80 at the start of a falling pipe: pushed into it", 5.0, false, true, true},
                          {"DN 80 at the end of a level pipe: no axial part", 0.0, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeVector3d d = fallingBy(c.fall);
        const AcGePoint3d foot = c.atEnd ? AcGePoint3d::kOrigin + 2000.0 * d : AcGePoint3d::kOrigin;
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, d, foot + 700.0 * AcGeVector3d::kYAxis, -AcGeVector3d::kYAxis,
                    c.small);
        ASSERT_TRUE(scene.fitting);
        const bool built = scene.build(input(0));
        EXPECT_EQ(built, c.succeeds);
        if (!built) {
            EXPECT_EQ(scene.parts.list.length(), 0);
            EXPECT_FALSE(scene.fittingMoved()) << "refused before the tee was placed";
        } else {
            EXPECT_TRUE(bendsOf(scene.parts.list).empty()) << "no bend for a consumer facing the pipe";
        }
        eraseAll();
    }
    // The shift is about a millimetre: the same consumer 2 mm short of the end is served.
    const AcGeVector3d d = fallingBy(5.0);
    TConnectionScene inside(*this, AcGePoint3d::kOrigin, d, AcGePoint3d::kOrigin + 1998.0 * d + 700.0 * AcGeVector3d::kYAxis,
                 -AcGeVector3d::kYAxis, true);
    EXPECT_TRUE(inside.build(input(0)));
}

TEST_F(TConnectionPlanesTest, TheVerticalPlaneVariantsFirstLegFallsWithAPipeFallingUnderTenDegrees)
{
    // A consumer above and beside, facing down: the first leg runs level towards the pipe's
    // vertical plane, tilted by the pipe's fall (sin, not rescaled) only when 0 < fall < 10 deg.
    for (double fall : {0.0, 5.0, 10.0}) {
        SCOPED_TRACE(fall);
        const AcGeVector3d d = fallingBy(fall);
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, d,
                    AcGePoint3d::kOrigin + 1000.0 * d + AcGeVector3d(0, 400, 700), -AcGeVector3d::kZAxis);
        ASSERT_TRUE(scene.build(input(3)));
        const std::vector<const qenDbBogen*> bends = bendsOf(scene.parts.list);
        ASSERT_GE(bends.size(), 2u);
        const AcGeVector3d firstLeg = bends[0]->getAnschluss(1)->getNormal().normal();
        const double s = fall > 0.0 && fall < 10.0 ? std::sin(fall * kDegree) : 0.0;
        EXPECT_NEAR(firstLeg.z, -s / std::sqrt(1.0 + s * s), 1e-6);
        EXPECT_NEAR(firstLeg.y, -1.0 / std::sqrt(1.0 + s * s), 1e-6);
        EXPECT_TRUE(bends[1]->getAnschluss(1)->getNormal().isCodirectionalTo(-AcGeVector3d::kZAxis))
            << "the second leg plumb onto the pipe";
        // The tee stands square to the pipe: a 5 deg kink against the plumb leg lies within the
        // connection tolerance, no further bend; at 10 deg the completion adds one of 10 deg.
        ASSERT_EQ(bends.size(), fall < 10.0 ? 2u : 3u);
        if (fall >= 10.0) {
            EXPECT_NEAR(bends[2]->angle() / kDegree, 10.0, 1e-6);
        }
        eraseAll();
    }
}

TEST_F(TConnectionPlanesTest, TheInclinedPlaneLeansDownToThePipeOnTheConsumersSideWhicheverWayThePipeWasDrawn)
{
    // A pipe falling 5 deg, drawn downhill and uphill (as the run leaves a piece after a tee), the
    // consumer above and beside it on either side, facing across: the plane leans by the fall
    // about the pipe, so the second leg runs across the pipe falling onto it, and the run rebuilt
    // around the tee walks sound.
    const double fall = 5.0 * kDegree;
    const AcGeVector3d down = fallingBy(5.0);
    for (bool uphill : {false, true})
        for (double side : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(uphill ? "uphill" : "downhill") + (side > 0 ? ", +Y" : ", -Y"));
            const AcGePoint3d s = uphill ? AcGePoint3d::kOrigin + 2000.0 * down : AcGePoint3d::kOrigin;
            const AcGeVector3d d = uphill ? -down : down;
            const AcGePoint3d p = AcGePoint3d::kOrigin + 1000.0 * down + AcGeVector3d(300, side * 400, 400);
            TConnectionScene scene(*this, s, d, p, -side * AcGeVector3d::kYAxis);
            ASSERT_TRUE(scene.fitting);
            ASSERT_TRUE(scene.build(input(4)));
            const AcGeVector3d secondLeg = -scene.fitting->getAnschluss(2)->getNormal().normal();
            EXPECT_NEAR(secondLeg.dotProduct(down), 0.0, 1e-6);
            EXPECT_NEAR(secondLeg.y, -side * std::cos(fall), 1e-6);
            EXPECT_NEAR(secondLeg.z, -std::sin(fall) * std::cos(fall), 1e-6) << "falls onto the pipe";
            EXPECT_TRUE(scene.rebuiltRunWalksSound(s, d));
            eraseAll();
        }
}

TEST_F(TConnectionPlanesTest, OnAVerticalPipeTheVerticalPlaneTakesTheXAxisTheInclinedOneTheYAxisAndSlopeTiltsLevelLegs)
{
    // The consumer below and beside, facing up. Slope on: both level legs fall by the slope angle
    // (its sine as z, rescaled).
    const double slope = 1.0 * kDegree;
    struct Case {
        int variant;
        bool slopeOn;
        AcGeVector3d firstLeg, secondLeg;  // level parts
    };
    const Case cases[] = {{3, false, -AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis},
                          {4, false, -AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis},
                          {3, true, -AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis},
                          {4, true, -AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + (c.slopeOn ? " slope on" : " slope off"));
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, -AcGeVector3d::kZAxis, AcGePoint3d(600, 400, -1700),
                    AcGeVector3d::kZAxis);
        TConnection::InputParameters in = input(c.variant);
        in.slopeActive = c.slopeOn;
        in.slopeAngle = slope;
        ASSERT_TRUE(scene.build(in));
        const std::vector<const qenDbBogen*> bends = bendsOf(scene.parts.list);
        ASSERT_EQ(bends.size(), 2u);
        // z := -sin(slope), then rescaled.
        const double sine = c.slopeOn ? std::sin(slope) : 0.0;
        const double fallZ = -sine / std::sqrt(1.0 + sine * sine), levelPart = 1.0 / std::sqrt(1.0 + sine * sine);
        const AcGeVector3d first = bends[0]->getAnschluss(1)->getNormal().normal();
        const AcGeVector3d second = bends[1]->getAnschluss(1)->getNormal().normal();
        EXPECT_TRUE(first.isEqualTo(levelPart * c.firstLeg + fallZ * AcGeVector3d::kZAxis, AcGeTol(1e-6, 1e-6)))
            << first.x << " " << first.y << " " << first.z;
        EXPECT_TRUE(second.isEqualTo(levelPart * c.secondLeg + fallZ * AcGeVector3d::kZAxis, AcGeTol(1e-6, 1e-6)))
            << second.x << " " << second.y << " " << second.z;
        eraseAll();
    }
}

TEST_F(TConnectionPlanesTest, WithTheDrainagePartsSetTheVerticalPlaneVariantNeedsAnEndAlongTheFirstLeg)
{
    pipingSet(L"{7E446-91FC-14B}",
              {{L"Boegen rawData", pelmortest::catalogue(welded(), bend(100, 90) + bend(100, 45), L"{7E446-91635-43}")}});
    TConnection::InputParameters drainage = input(3);
    drainage.useDrainagePartsSet = true;
    {
        // Facing the pipe's vertical plane, one bend's leg away from it: the drainage bend takes
        // it down onto the pipe.
        TConnectionScene along(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGePoint3d(1000, 150, 400),
                    -AcGeVector3d::kYAxis);
        ASSERT_TRUE(along.build(drainage));
        const std::vector<const qenDbBogen*> bends = bendsOf(along.parts.list);
        ASSERT_EQ(bends.size(), 1u);
        EXPECT_EQ(ownerIdFrom(bends[0]->getPartRecId()), findDrainageBendDict(getDrainagePartsSetId(),
                                                                                AcGeVector3d::kYAxis, 100.0, 0.0));
        eraseAll();
    }
    // Facing down, beside the plane: served from the pipe's own set, refused with the drainage set
    // before anything is placed.
    TConnectionScene down(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGePoint3d(1000, 400, 700), -AcGeVector3d::kZAxis);
    EXPECT_FALSE(down.build(drainage));
    EXPECT_EQ(down.parts.list.length(), 0);
    EXPECT_FALSE(down.fittingMoved());
    EXPECT_TRUE(down.build(input(3)));
}

TEST_F(TConnectionPlanesTest, TheVerticalPlanesDrainageBendAimsAcrossAFallingPipeAndTheTeeTakesThatAim)
{
    // A pipe falling 9 deg, the consumer above and beside facing along the first leg (level,
    // tilted by the fall): the drainage bend turns it across the pipe, 9 deg off the plumb, and
    // the tee, square to the pipe, meets that leg straight: no bend of 9 deg at the tee.
    pipingSet(L"{7E446-91FC-14B}",
              {{L"Boegen rawData", pelmortest::catalogue(welded(), bend(100, 0), L"{7E446-91635-43}")}});
    const double fall = 9.0 * kDegree;
    const AcGeVector3d d = fallingBy(9.0);
    const AcGeVector3d firstLeg = AcGeVector3d(0.0, -1.0, -std::sin(fall));
    const AcGeVector3d n = firstLeg.normal();
    const AcGeVector3d across = AcGeVector3d(-std::sin(fall), 0.0, -std::cos(fall));
    // The bend's inlet on the consumer's end, its corner in the pipe's vertical plane.
    const double tangent = 150.0 * std::tan(n.angleTo(across) / 2.0);
    const AcGePoint3d p = AcGePoint3d::kOrigin + 1000.0 * d + AcGeVector3d(0.0, -tangent * n.y, 700.0);
    TConnectionScene scene(*this, AcGePoint3d::kOrigin, d, p, n);
    ASSERT_TRUE(scene.fitting);
    TConnection::InputParameters drainage = input(3);
    drainage.useDrainagePartsSet = true;
    ASSERT_TRUE(scene.build(drainage));
    const std::vector<const qenDbBogen*> bends = bendsOf(scene.parts.list);
    ASSERT_EQ(bends.size(), 1u) << "the drainage bend alone";
    EXPECT_TRUE(bends[0]->getAnschluss(1)->getNormal().normal().isEqualTo(across, AcGeTol(1e-6, 1e-6)));
    EXPECT_TRUE(scene.rebuiltRunWalksSound(AcGePoint3d::kOrigin, d));
}

// The part of the result that meets the fitting's connection (null when none).
static const qenDbConnectedObject* partAt(const AcArray<qenDbConnectedObject*>& parts, const QenAnschluss& end)
{
    for (int i = 0; i < parts.length(); ++i)
        for (int k = 0; k < parts[i]->getAnschlussCount(false); ++k)
            if (parts[i]->getAnschluss(k)->getPosition().distanceTo(end.getPosition()) < 1e-6)
                return parts[i];
    return nullptr;
}

TEST_F(TConnectionEccentricTest, ReducersGoOnATeesBranchOnlyForSizesMoreThan1e10ApartAndNeverOnABend)
{
    struct Case {
        const char* name;
        double dn;
        bool bendFitting, reducerAtFitting;
    };
    const Case cases[] = {{"tee, DN 80", 80.0, false, true},
                          {"tee, DN 100 + 5e-11", 100.0 + 5e-11, false, false},
                          {"45 deg bend, DN 80", 80.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGePoint3d(1000, 700, 0), -AcGeVector3d::kYAxis,
                    c.dn < 90.0);
        if (c.dn > 90.0) {
            {
                AcDbObjectPointer<qenDbConnectedObject> branch(scene.branch, AcDb::kForWrite);
                branch->getAnschluss(1)->setDn(c.dn);
            }
            consumerAt(scene.consumer, scene.branch, 1);
        }
        bool built = false;
        const qenDbConnectedObject* next = nullptr;
        if (c.bendFitting) {
            AcDbObjectPointer<qenDbRohr> pipe(scene.target, AcDb::kForRead);
            CArcFactoryUsingAngleAndPipe factory;
            factory.pipe = pipe.object();
            factory.angle = 45.0;
            std::unique_ptr<qenDbBogen> bend(factory.createArc());
            ASSERT_TRUE(bend);
            TConnection::InputParameters in = input(0);
            in.connectionIndex = 1;
            in.fittingDiameter = bend->durchmesser();
            in.fittingAngle = bend->angle();
            built = TConnectionEntities::getTConnectionEntities(scene.parts.list, &scene.consumer, pipe.object(),
                                                                bend.get(), in);
            if (built)
                next = partAt(scene.parts.list, *bend->getAnschluss(1));
        } else {
            built = scene.build(input(0));
            if (built)
                next = partAt(scene.parts.list, *scene.fitting->getAnschluss(2));
        }
        ASSERT_TRUE(built);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(qenDbUebergang::cast(next) != nullptr, c.reducerAtFitting);
        bool anyReducer = false;
        for (int i = 0; i < scene.parts.list.length(); ++i)
            anyReducer = anyReducer || qenDbUebergang::cast(scene.parts.list[i]) != nullptr;
        EXPECT_EQ(anyReducer, c.dn < 90.0) << "the size change is made somewhere only for DN 80";
        eraseAll();
    }
}

// A consumer beside and above a level pipe, facing -Y, 400 out and 400 up: the first pass turns it
// by 45 deg, but from that bend's outlet the foot lies 50.46 deg off. A larger bend may be at most
// 4 deg smaller or less than 35 deg larger than that: 45 and 90 both fall out, the pass finds no
// bend, and as every pass starts from a clean chain nothing is left to align. The catalogue is
// too poor for this consumer; a 60 deg bend serves it.
TEST_F(TConnectionCatalogueTest, BendsOf45And90AloneLeaveTheSecondPassForAConsumerBesideAndAboveWithoutABend)
{
    enter({90.0, 45.0});
    const AcGePoint3d p(1000, 400, 400);
    const std::vector<double> aims = modelledPasses(150.0, 400.0, 400.0, 2);
    ASSERT_NEAR(aims[1], 50.46, 0.01);
    for (int variant : {0, 1}) {
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, p, -AcGeVector3d::kYAxis);
        EXPECT_FALSE(scene.build(input(variant))) << variant;
        EXPECT_EQ(scene.parts.list.length(), 0);
        AcDbObjectPointer<qenDbRohr> pipe(scene.target, AcDb::kForRead);
        for (double aim : aims) {
            std::unique_ptr<qenDbBogen> bend(qenBogenConstructUtils::findBogen(
                100.0, aim * kDegree, p, -AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis, Schweissverbindung, eBogenLarger,
                pipe->getPartsSetId(), 0.0, L"", AcDbObjectId::kNull, 0.0, qenEntPropsContainer{}));
            EXPECT_EQ(bend != nullptr, aim < 46.0) << aim;
        }
        pipe.close();
        eraseAll();
    }
}

TEST_F(TConnectionCatalogueTest, ABendOf60ServesTheConsumerBesideAndAbove)
{
    enter({90.0, 60.0, 45.0});
    for (int variant : {0, 1}) {
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGePoint3d(1000, 400, 400), -AcGeVector3d::kYAxis);
        ASSERT_TRUE(scene.build(input(variant))) << variant;
        const std::vector<const qenDbBogen*> bends = bendsOf(scene.parts.list);
        ASSERT_EQ(bends.size(), 1u);
        EXPECT_NEAR(bends[0]->angle() / kDegree, 60.0, 1e-9);
        eraseAll();
    }
}
