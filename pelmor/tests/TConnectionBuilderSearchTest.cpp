// The bend-angle search variant of the T-connection builder: where its one bend goes (the root of
// the approach residual, or half the distance for a normal in the plane of the consumer and the
// pipe), which catalogue angle wins, and the drainage bend's leg that must reach the consumer.
#include "TConnectionBuilderFixture.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"

#include <cmath>

using namespace tconnecttest;

namespace {

class TConnectionSearchTest : public TConnectionCatalogueFixture {
protected:
    struct Outcome {
        bool built = false;
        std::vector<double> angles;        // of the bends made, degrees
        std::vector<AcGePoint3d> corners;  // where their legs meet
        std::vector<AcGePoint3d> starts;
        std::vector<double> legs;
    };
    // A level pipe along X through the origin, length 2000; the consumer's end at p facing n.
    Outcome search(const AcGePoint3d& p, const AcGeVector3d& n, bool drainage = false)
    {
        Outcome outcome;
        const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
        const AcDbObjectId branch = pipeFromTo(p - 500.0 * n, p);
        qen3dBaseConstructData consumer;
        consumerAt(consumer, branch, 1);
        {
            AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
            std::unique_ptr<qenDbTStueck> fitting = teeOn(pipe.object(), consumer);
            EXPECT_TRUE(fitting);
            if (!fitting)
                return outcome;
            OwnedEntities parts;
            TConnection::InputParameters in = input(TConnectionVariants::bendAngleSearch);
            in.useDrainagePartsSet = drainage;
            outcome.built =
                TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(), in);
            for (int i = 0; i < parts.list.length(); ++i)
                if (const qenDbBogen* bend = qenDbBogen::cast(parts.list[i])) {
                    const QenAnschluss* a = bend->getAnschluss(0);
                    const QenAnschluss* e = bend->getAnschluss(1);
                    AcGePoint3d corner;
                    AcGeLine3d(a->getPosition(), a->getNormal())
                        .intersectWith(AcGeLine3d(e->getPosition(), e->getNormal()), corner);
                    outcome.angles.push_back(bend->angle() / kDegree);
                    outcome.corners.push_back(corner);
                    outcome.starts.push_back(bend->startpoint());
                    outcome.legs.push_back(bend->getLegLengthAt(0));
                }
        }
        eraseAll();
        return outcome;
    }
};

// The consumer above and beside a level pipe, facing -Y at height and offset d: the tee's branch
// square to the pipe meets it at 45 deg. Running x along -Y the angle to the foot is atan(d/(d-x)):
// the bend of angle v goes where that is v.
double rootFor(double d, double degrees) { return d * (1.0 - 1.0 / std::tan(degrees * kDegree)); }

}  // namespace

TEST_F(TConnectionSearchTest, TheBendSitsAtTheResidualsRootAndTheFirstAngleOfTheListWithAChainWins)
{
    enter({70.0, 80.0});
    const double d = 800.0;
    const AcGePoint3d p(1000, d, d);
    const AcGeVector3d n = -AcGeVector3d::kYAxis;
    const Outcome both = search(p, n);
    ASSERT_TRUE(both.built);
    ASSERT_EQ(both.angles.size(), 1u);
    EXPECT_NEAR(both.angles[0], 70.0, 1e-9) << "the first of the list";
    EXPECT_LT(both.corners[0].distanceTo(p + rootFor(d, 70.0) * n), 1e-6);
}

TEST_F(TConnectionSearchTest, TheNextAngleServesWhenTheFirstIsMissing)
{
    // 80 alone serves the same consumer: 70 won above for its place in the list.
    enter({80.0});
    const double d = 800.0;
    const AcGePoint3d p(1000, d, d);
    const Outcome alone = search(p, -AcGeVector3d::kYAxis);
    ASSERT_TRUE(alone.built);
    ASSERT_EQ(alone.angles.size(), 1u);
    EXPECT_NEAR(alone.angles[0], 80.0, 1e-9);
    EXPECT_LT(alone.corners[0].distanceTo(p + rootFor(d, 80.0) * -AcGeVector3d::kYAxis), 1e-6);
}

TEST_F(TConnectionSearchTest, ANormalInThePlaneOfTheConsumerAndThePipeIsTriedOnceAtHalfTheDistance)
{
    // The normal leans 29.5 deg from the way down onto the pipe, along it: in that plane the angle
    // to the pipe is the same everywhere, no root to find. The 30 deg bend lies within 2 sin 2°
    // of it: placed at half the distance; a 45 deg bend does not.
    enter({30.0});
    const AcGePoint3d p(1000, 400, 400);
    const AcGeVector3d down = AcGeVector3d(0, -1, -1).normal();
    const double lean = 29.5 * kDegree;
    const AcGeVector3d n = std::cos(lean) * down + std::sin(lean) * AcGeVector3d::kXAxis;
    const double j = p.distanceTo(AcGePoint3d(1000, 0, 0));
    const Outcome once = search(p, n);
    ASSERT_TRUE(once.built);
    ASSERT_EQ(once.angles.size(), 1u);
    EXPECT_LT(once.corners[0].distanceTo(p + (j / 2.0) * n), 1e-6);
}

TEST_F(TConnectionSearchTest, ANormalInThatPlaneFarFromEveryAngleGetsNoSingleBend)
{
    // 45 deg is no single bend at half the distance; what serves is the pair of the two-bend
    // search, its first bend at the consumer's end.
    enter({45.0});
    const AcGeVector3d down = AcGeVector3d(0, -1, -1).normal();
    const double lean = 29.5 * kDegree;
    const AcGePoint3d p(1000, 400, 400);
    const Outcome pair = search(p, std::cos(lean) * down + std::sin(lean) * AcGeVector3d::kXAxis);
    EXPECT_TRUE(pair.built);
    ASSERT_EQ(pair.angles.size(), 2u);
    EXPECT_TRUE(pair.starts[0].isEqualTo(p));
}

TEST_F(TConnectionSearchTest, WithTheDrainagePartsSetTheBendsLegMustReachBackToTheConsumer)
{
    // A drainage bend of 60 deg whose inlet, by the root, lies 0.5 mm short of the consumer's end:
    // its straight leg at the inlet (0 or 10 mm) must bridge that.
    enter({90.0});
    for (double leg : {0.0, 10.0}) {
        SCOPED_TRACE(leg);
        const std::wstring leaf = L"  B=B::100:110:3:2:60:0:180:150:0:0:" + std::to_wstring(leg) +
                                  L":0:0:0:0:0:0:0:0:A:E\n";
        pipingSet(L"{7E446-91FC-14B}", {{L"Boegen rawData", pelmortest::catalogue(welded(), leaf, L"{7E446-91635-43}")}});
        for (double gap : {0.0, 0.5}) {
            SCOPED_TRACE(gap);
            const double x = 150.0 * std::tan(30.0 * kDegree) + leg + gap;
            const double d = x / (1.0 - 1.0 / std::tan(60.0 * kDegree));
            const AcGePoint3d p(1000, d, d);
            const Outcome outcome = search(p, -AcGeVector3d::kYAxis, true);
            const bool reaches = leg > gap - 1e-10;
            EXPECT_EQ(outcome.built, reaches);
            if (outcome.built) {
                ASSERT_EQ(outcome.angles.size(), 1u);
                EXPECT_NEAR(outcome.legs[0], leg, 1e-9);
                EXPECT_NEAR(outcome.starts[0].distanceTo(p), gap, 1e-6);
            }
        }
        // The next pass enters the set again.
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        AcDbObjectId setId;
        if (root->getAt(L"Piping_{7E446-91FC-14B}", setId) == Acad::eOk) {
            root->remove(setId);
            AcDbObjectPointer<AcDbObject> set(setId, AcDb::kForWrite);
            if (set.openStatus() == Acad::eOk)
                set->erase();
        }
        root->close();
    }
}

TEST_F(TConnectionSearchTest, AnAngleNotAboveTheBranchsTurnIsSkippedForOneBendAndServesTwo)
{
    // The consumer 400 above a level pipe faces along it: the tee's branch asks a turn of 90 deg
    // wherever the bend goes, so 45 deg is no single bend; two of 45 turn it down onto the pipe.
    enter({45.0});
    const AcGePoint3d s = AcGePoint3d::kOrigin;
    const AcGeVector3d d = AcGeVector3d::kXAxis;
    const AcGePoint3d p(1000, 0, 400);
    TConnectionScene scene(*this, s, d, p, d);
    ASSERT_TRUE(scene.fitting);
    ASSERT_TRUE(scene.build(input(TConnectionVariants::bendAngleSearch)));
    std::vector<const qenDbBogen*> bends;
    for (int i = 0; i < scene.parts.list.length(); ++i)
        if (const qenDbBogen* bend = qenDbBogen::cast(scene.parts.list[i]))
            bends.push_back(bend);
    ASSERT_EQ(bends.size(), 2u);
    for (const qenDbBogen* bend : bends)
        EXPECT_NEAR(bend->angle() / kDegree, 45.0, 1e-9);
    EXPECT_TRUE(bends[0]->getAnschluss(0)->getPosition().isEqualTo(p));
    // The second bend's outlet faces the tee's branch across the gap between them.
    const QenAnschluss* outlet = bends[1]->getAnschluss(1);
    const QenAnschluss* branch = scene.fitting->getAnschluss(2);
    EXPECT_GT((branch->getPosition() - outlet->getPosition()).dotProduct(outlet->getNormal()), -1e-6);
    EXPECT_TRUE(outlet->getNormal().isParallelTo(-AcGeVector3d::kZAxis, AcGeTol(1e-6, 2.0 * std::sin(2.0 * kDegree))));

    EXPECT_TRUE(scene.rebuiltRunWalksSound(s, d));
}
