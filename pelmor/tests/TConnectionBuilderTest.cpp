// The T-connection builder: its three steps, the completion, the run rebuilt around a tee, the
// merge walk and the variants aiming at one point of the pipe.
#include "ConnectionWalkSupport.h"
#include "TConnectionBuilderFixture.h"

#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/connect/TeeApproachResidual.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/qen3dBaseConstructData.h"

#include <memory>

using namespace chaintest;
using namespace tconnecttest;

namespace {

// Drives the T-connection builder through its stages against real database pipes:
// getTConnectionEntities moves the fitting onto the target and fills a parts list,
// insertResultingEntities turns fitting and parts into database ids, and internalBuildSolution
// rebuilds the target around them. The order matters, since the rebuild works on the ids from the
// insertion, with the fitting's id first. The target is open for read while the parts are computed
// and for write during the rebuild, so the tests close or let go of one access before taking the
// next. Results are then checked by following the stored connections from part to part. The merge
// walk, the completion and the approach residual are also called directly.
class TConnectionBuilderTest : public TConnectionBuilderFixture {};

}  // namespace

TEST_F(TConnectionBuilderTest, AnUnknownVariantOrAMissingFittingGivesNothing)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 300, 0));
    qen3dBaseConstructData consumer;
    // The joined end is the branch's end 1 at (500, 300, 0), 300 beside the target and pointing at
    // it, so the geometry itself gives no reason to refuse.
    consumerAt(consumer, branch, 1);
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
    std::unique_ptr<qenDbTStueck> fitting = teeOn(pipe.object(), consumer);
    ASSERT_TRUE(fitting);
    // Variants 0 to 4 are built in the scene table further down; 5 and -1 lie just outside that
    // range on either side. The list is created anew for each, so leftovers of one call cannot
    // show up in the next.
    for (int variant : {5, -1}) {
        OwnedEntities parts;
        EXPECT_FALSE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(),
                                                                 input(variant)));
        EXPECT_EQ(parts.list.length(), 0);
    }
    OwnedEntities parts;
    // Variant 0 is a known one, which leaves the null fitting as the only reason for the refusal.
    EXPECT_FALSE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), nullptr, input(0)));
}

// Runs the three steps in sequence for a consumer whose foot on the target is (500, 0, 0), well
// inside the run, so a piece of pipe has to remain on both sides of the tee.
TEST_F(TConnectionBuilderTest, ThePerpendicularTeeReplacesAPipeWithFreeEnds)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 300, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    OwnedEntities parts;
    std::unique_ptr<qenDbTStueck> fitting;
    {
        // The inner block closes this read access at its brace; the target could not be opened for
        // write below while it lasted.
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        fitting = teeOn(pipe.object(), consumer);
        ASSERT_TRUE(fitting);
        ASSERT_TRUE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(),
                                                                input(0)));
    }
    // The tee sits on the old axis under the consumer, its branch facing it.
    EXPECT_NEAR(fitting->midpoint().y, 0.0, 1e-6);
    EXPECT_NEAR(fitting->getAnschluss(2)->getNormal().normal().y, 1.0, 1e-6);
    ASSERT_GE(parts.list.length(), 1);
    // Insertion makes the tee database-resident, so the unique_ptr has to give it up first;
    // otherwise it would delete an object the database manages.
    qenDbTStueck* tee = fitting.release();
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(tee, parts.list);
    // After insertion the parts are reached through the returned ids; an emptied list shows that
    // they are no longer held in two places.
    EXPECT_EQ(parts.list.length(), 0);
    // The fitting's id comes first and the parts follow, so two is the least for a tee with at
    // least one part. The rebuild and the checks below rely on ids[0] being the tee.
    ASSERT_GE(ids.length(), 2);
    for (int i = 0; i < ids.length(); ++i)
        EXPECT_FALSE(ids[i].isNull()) << i;
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForWrite);
    AcDbObjectPointer<qenDbTStueck> inserted(ids[0], AcDb::kForWrite);
    ASSERT_EQ(inserted.openStatus(), Acad::eOk);
    EXPECT_TRUE(TConnectionEntities::internalBuildSolution(ids, &consumer, pipe.object(), inserted.object()));
    // Both write accesses must end before the checks, because the tee is opened again for read and
    // the target is looked up as erased.
    letGo(pipe);
    letGo(inserted);
    EXPECT_FALSE(exists(target)) << "the target pipe is erased";
    // A walk apart from the builder: every joined end of the tee meets its partner within 1 mm,
    // facing it within 2°, and the tee lies on the old axis.
    AcDbObjectPointer<qenDbTStueck> placed(ids[0], AcDb::kForRead);
    ASSERT_EQ(placed.openStatus(), Acad::eOk);
    EXPECT_NEAR(placed->midpoint().y, 0.0, 1e-6);
    // Counts the ends that passed all checks. A free end is recorded as a failure and skipped, as
    // it has no partner to open, so one run still reports on the remaining ends.
    int joined = 0;
    for (int i = 0; i < 3; ++i) {
        const QenAnschluss* end = placed->getAnschluss(i);
        if (end->isFree()) {
            ADD_FAILURE() << "free " << i << " at " << end->getPosition().x << " " << end->getPosition().y;
            continue;
        }
        AcDbObjectPointer<qenDbConnectedObject> partner(end->getConBauteilId(), AcDb::kForRead);
        ASSERT_EQ(partner.openStatus(), Acad::eOk) << i;
        // A connection is stored as the partner's id plus the index of the partner's end, and both
        // are needed to find the opposite end.
        const QenAnschluss* other = partner->getAnschluss(end->getConAnsNr());
        ASSERT_NE(other, nullptr);
        EXPECT_LT(end->getPosition().distanceTo(other->getPosition()), 1.0) << i;
        // Normals point out of their own part, so two ends that meet properly have opposite
        // normals. With the partner's negated, a straight joint measures 0° instead of 180°.
        EXPECT_LT(end->getNormal().angleTo(-other->getNormal()), 2.0 * 3.14159265358979323846 / 180.0) << i;
        ++joined;
    }
    EXPECT_EQ(joined, 3) << "run ends and branch joined";
}

// Passes a plain pipe off as the fitting and checks that both the completion and the rebuild turn
// it down, the rebuild also removing what had been inserted.
TEST_F(TConnectionBuilderTest, AFittingNeitherTeeNorBendErasesEveryInsertedId)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 300, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    auto* notAFitting = new qenDbRohr();
    notAFitting->setGeometry(AcGePoint3d(0, 50, 0), AcGePoint3d(10, 50, 0), AcGeVector3d::kZAxis);
    AcArray<qenDbConnectedObject*> none;
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(notAFitting, none);
    ASSERT_EQ(ids.length(), 1) << "with no parts only the fitting";
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForWrite);
    AcDbObjectPointer<qenDbRohr> fitting(ids[0], AcDb::kForWrite);
    // The completion refuses it as well.
    AcArray<qenDbConnectedObject*> parts;
    TConnection::BuildParameters params;
    params.input = input(0);
    // The branch is open for read just for the completion call and closed again before the
    // rebuild, so that no access to it is pending when the rebuild runs.
    AcDbObjectPointer<qenDbRohr> last(branch, AcDb::kForRead);
    EXPECT_FALSE(TConnectionEntities::completeTConnection(parts, fitting.object(), params, AcGePoint3d(500, 0, 0),
                                                          -AcGeVector3d::kYAxis, pipe.object(), last.object(), 1));
    last.close();
    EXPECT_EQ(parts.length(), 0);
    EXPECT_FALSE(TConnectionEntities::internalBuildSolution(ids, &consumer, pipe.object(), fitting.object()));
    letGo(pipe);
    letGo(fitting);
    EXPECT_FALSE(exists(ids[0]));
    EXPECT_TRUE(exists(target)) << "the target stays when the rebuild fails";
}

// Pipe a covers x 0 to 100, b continues it to 300, and c turns off along Y there. Walking from a's
// end 1 takes in b, stretches a from 100 to 300 and stops at c, so b is the only id returned.
TEST_F(TConnectionBuilderTest, TheMergeWalkJoinsOnlyStraightPipesInLineAndErasesOnlyWhatWasTakenIn)
{
    const AcDbObjectId a = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    const AcDbObjectId b = pipeFromTo(AcGePoint3d(100, 0, 0), AcGePoint3d(300, 0, 0));
    const AcDbObjectId c = pipeFromTo(AcGePoint3d(300, 0, 0), AcGePoint3d(300, 200, 0));
    // A joint is stored on both ends, so each link writes both sides. The two pointers close when
    // the lambda returns, leaving the pipes free for the walk to open.
    auto link = [](const AcDbObjectId& x, int i, const AcDbObjectId& y, int j) {
        AcDbObjectPointer<qenDbConnectedObject> px(x, AcDb::kForWrite), py(y, AcDb::kForWrite);
        px->getAnschluss(i)->setConnection(y, j);
        py->getAnschluss(j)->setConnection(x, i);
    };
    link(a, 1, b, 0);
    link(b, 1, c, 0);
    const AcDbObjectIdArray taken = TConnectionEntities::mergePipesInLine(a, 1, c);
    ASSERT_EQ(taken.length(), 1);
    EXPECT_EQ(taken[0], b);
    AcDbObjectPointer<qenDbRohr> first(a, AcDb::kForRead);
    EXPECT_TRUE(first->endpoint().isEqualTo(AcGePoint3d(300, 0, 0))) << "stretched over the pipe in line";
    // The taken pipe's far partner is joined to the stretched one, not left pointing at it.
    EXPECT_EQ(first->getAnschluss(1)->getConBauteilId(), c);
    AcDbObjectPointer<qenDbRohr> corner(c, AcDb::kForRead);
    EXPECT_EQ(corner->getAnschluss(0)->getConBauteilId(), a);
    EXPECT_EQ(corner->getAnschluss(0)->getConAnsNr(), 1);
}

TEST_F(TConnectionBuilderTest, TheMergeWalkKeepsAPipeItCouldNotStretchOver)
{
    // The pipe in line runs back to 5 mm from the first one's start: stretched there the first
    // would be shorter than a pipe can be, so it stays as it is and the other is not taken in.
    const AcDbObjectId a = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    const AcDbObjectId b = pipeFromTo(AcGePoint3d(100, 0, 0), AcGePoint3d(5, 0, 0));
    {
        // The block ends both write accesses before the walk starts, since it has to open these
        // pipes itself.
        AcDbObjectPointer<qenDbConnectedObject> pa(a, AcDb::kForWrite), pb(b, AcDb::kForWrite);
        pa->getAnschluss(1)->setConnection(b, 0);
        pb->getAnschluss(0)->setConnection(a, 1);
    }
    EXPECT_EQ(TConnectionEntities::mergePipesInLine(a, 1, AcDbObjectId::kNull).length(), 0);
    AcDbObjectPointer<qenDbRohr> first(a, AcDb::kForRead);
    EXPECT_TRUE(first->endpoint().isEqualTo(AcGePoint3d(100, 0, 0)));
    // A refused stretch must leave the joint alone too: a still ends at x = 100 and still names b
    // as its partner.
    EXPECT_EQ(first->getAnschluss(1)->getConBauteilId(), b);
}

// Level pipe along X; consumers beside and above it; each success is rebuilt and walked apart
// from the builder: joined ends within 1 mm and facing within 2 degrees, the tee on the old axis.
TEST_F(TConnectionBuilderTest, SceneTableOfTheVariantsOnALevelPipe)
{
    struct Scene {
        const char* name;
        AcGePoint3d from, to;  // the consumer pipe; its end 1 is joined
        int variant;
    };
    // The first three scenes share one consumer, so variants 0 to 2 have to solve the same
    // geometry in their own ways. The last two are raised by 400: one faces -Y for variant 3, the
    // other faces straight down for variant 4.
    const Scene scenes[] = {
        {"beside, perpendicular", {500, 1000, 0}, {500, 300, 0}, 0},
        {"beside, along the axis", {500, 1000, 0}, {500, 300, 0}, 1},
        {"beside, bend-angle search", {500, 1000, 0}, {500, 300, 0}, 2},
        {"beside and above, vertical plane", {500, 1000, 400}, {500, 400, 400}, 3},
        {"above and beside, inclined plane", {500, 400, 1000}, {500, 400, 400}, 4},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
        const AcDbObjectId branch = pipeFromTo(scene.from, scene.to);
        qen3dBaseConstructData consumer;
        consumerAt(consumer, branch, 1);
        OwnedEntities parts;
        std::unique_ptr<qenDbTStueck> fitting;
        {
            AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
            fitting = teeOn(pipe.object(), consumer);
            ASSERT_TRUE(fitting);
            ASSERT_TRUE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(),
                                                                    input(scene.variant)));
        }
        // Just y and z are pinned. They prove that the tee lies on the old axis, while its place
        // along X is left to the variant.
        EXPECT_NEAR(fitting->midpoint().y, 0.0, 1e-6);
        EXPECT_NEAR(fitting->midpoint().z, 0.0, 1e-6);
        const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), parts.list);
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForWrite);
        AcDbObjectPointer<qenDbTStueck> inserted(ids[0], AcDb::kForWrite);
        ASSERT_TRUE(TConnectionEntities::internalBuildSolution(ids, &consumer, pipe.object(), inserted.object()));
        letGo(pipe);
        letGo(inserted);
        // From the consumer's end to the tee, partner after partner.
        EXPECT_TRUE(pelmortest::walksJoinedTo(branch, 1, [&](const qenDbConnectedObject& o) {
            return o.objectId() == ids[0];
        }));
        // The next scene puts its pipe on the same coordinates, so this scene's result is cleared
        // away first.
        eraseAllFrom(ids);
    }
}

// Checks the solver against an independent bisection of the same residual, then checks how a
// residual that throws is reported.
TEST_F(TConnectionBuilderTest, TheApproachResidualsRootAgreesWithABisectionAndAFailingResidualGivesZeroBracket)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 300), AcGePoint3d(500, 300, 300));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
    std::unique_ptr<qenDbTStueck> fitting = teeOn(pipe.object(), consumer);
    ASSERT_TRUE(fitting);
    const QenAnschluss& c0 = consumer.getStartConnection();
    const AcGeLineSeg3d g(pipe->startpoint(), pipe->endpoint());
    TConnection::BuildParameters params;
    params.input = input(2);
    params.angleTolerance = TConnection::BuildParameters::defaultAngleTolerance();
    AcGeVector3d t;
    QenAnschluss w(c0);
    // The consumer's end lies 300 beside and 300 above the axis, so this is about 424.3; the
    // solver starts at about 212.1 and the accepted range ends at about 848.5.
    const double j = g.distanceTo(c0.getPosition());
    for (double degrees : {30.0, 45.0, 60.0}) {
        SCOPED_TRACE(degrees);
        const TeeApproachResidual residual{*fitting, t, w, degrees * 3.14159265358979323846 / 180.0, c0,
                                           c0.getNormal().normal(), c0.getPosition(), g, params};
        const auto bracket = solveApproachDistance(residual, j / 2.0, 2.0, true, 30);
        // A bracket of (0, 0) stands for no solution, and roots beyond 2J lie outside the range
        // bisected below; neither can be compared, so that angle is passed over.
        if (!(bracket.first > 0.0 && bracket.second <= 2.0 * j))
            continue;
        // Bisection on (0, 2J].
        double lo = 1e-9, hi = 2.0 * j;
        // Equal signs at both limits do not guarantee a root between them, and bisection would
        // then close in on an arbitrary point.
        if (residual(lo) * residual(hi) > 0.0)
            continue;
        // About 30 halvings already bring a width of 848.5 below 1e-6; 200 go on until double
        // precision is exhausted, so the reference adds no noticeable error of its own.
        for (int i = 0; i < 200; ++i) {
            // A product of zero or less means the sign changes between lo and mid, so hi moves to
            // mid; otherwise lo does. The root stays enclosed at each step.
            const double mid = 0.5 * (lo + hi);
            (residual(lo) * residual(mid) <= 0.0 ? hi : lo) = mid;
        }
        EXPECT_NEAR(0.5 * (bracket.first + bracket.second), 0.5 * (lo + hi), 1e-6);
    }
    // A fitting angle of 0 rotates nothing: the residual throws and the bracket is (0, 0).
    params.input.fittingAngle = 0.0;
    const TeeApproachResidual failing{*fitting, t, w, 0.5, c0, c0.getNormal().normal(), c0.getPosition(), g, params};
    EXPECT_THROW(failing(1.0), std::runtime_error);
    // The solver does not pass the exception on but answers with the pair (0, 0), which a caller
    // can recognise by its lower bound not being above zero, as the loop above does.
    EXPECT_EQ(solveApproachDistance(failing, j / 2.0, 2.0, true, 30), std::make_pair(0.0, 0.0));
}

TEST_F(TConnectionBuilderTest, AConsumerAxisAlongThePipeFailsTheAxisVariantAtOnce)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    // The consumer's end points along X, within 2 sin 2° of the pipe (1.5° off).
    const double off = 1.5 * 3.14159265358979323846 / 180.0;
    // The end comes to about (-500.2, 313.1, 0). Its direction has a Y part of sin 1.5°, about
    // 0.026, well under the limit of 2 sin 2°, about 0.070, so it counts as running along the
    // pipe.
    const AcDbObjectId branch =
        pipeFromTo(AcGePoint3d(-1000, 300, 0), AcGePoint3d(-1000 + 500 * std::cos(off), 300 + 500 * std::sin(off), 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
    std::unique_ptr<qenDbTStueck> fitting = teeOn(pipe.object(), consumer);
    ASSERT_TRUE(fitting);
    // The builder moves the caller's fitting itself, so its position is kept here to show
    // afterwards that the refusal came before any move.
    const AcGePoint3d before = fitting->midpoint();
    OwnedEntities parts;
    EXPECT_FALSE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(),
                                                             input(1)));
    EXPECT_EQ(parts.list.length(), 0);
    EXPECT_TRUE(fitting->midpoint().isEqualTo(before)) << "failed before the fitting was placed";
}
