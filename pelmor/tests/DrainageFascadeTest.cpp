// The drainage T-connection fascade: what it refuses, the end-arc preparation (the pipe taking
// the consumer's size behind new transitions, undone when no variant succeeds) and the pipe
// candidates after a tee.
#include "ConnectionWalkSupport.h"
#include "DrainageConnectFixture.h"

#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TConnectionEntitiesFascade.h"
#include "pelmor/fittings/qenDbTStueck.h"

#include <acad/AcDbEntity.h>

using namespace DrainageConnect;
using drainagetest::End;

namespace {

// Derives from the fascade to run prepareForArcFactory on its own, with the pipe, pipeId and
// consumer members filled by hand. A test can then look at the state the preparation leaves,
// before any variant runs or anything is undone.
class OpenFascade : public TConnectionEntitiesFascade {
public:
    // The preparation alone on the pipe (opened here) for the consumer; the pipe closed after.
    bool prepare(const AcDbObjectId& id, const qen3dBaseConstructData* data)
    {
        AcDbObjectPointer<qenDbRohr> target(id, AcDb::kForRead);
        if (target.openStatus() != Acad::eOk)
            return false;
        // release hands the still open pipe over to the raw member, so the smart pointer no longer
        // closes it and the close below has to.
        target.release(pipe);
        pipeId = id;
        consumer = data;
        const bool ok = prepareForArcFactory();
        // The member is read again here because the preparation may have put another pipe in place
        // of the one opened above. Clearing it afterwards keeps the fascade from holding a closed
        // object.
        if (pipe != nullptr)
            pipe->close();
        pipe = nullptr;
        return ok;
    }
};

class DrainageFascadeTest : public DrainageConnectTest {
protected:
    void SetUp() override
    {
        DrainageConnectTest::SetUp();
        // The list includes "SW", the medium all pipes here are drawn on.
        candidates.berechnungsTypen = {L"MW", L"RW", L"SW"};
    }

    // A tee of the run, a short piece from its run end facing +X and the pipe after it, whose
    // far end is free; all DN 100 on "SW".
    void runFromATee()
    {
        // Only a source for the tee factory: the tee is made from this pipe, which is then erased,
        // so the run holds just the tee, the piece and the pipe.
        const AcDbObjectId helper = pipeOn(L"SW", AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0));
        qen3dBaseConstructData data;
        data.setBasicData(eConstructItemStandard, chaintest::connection(100, Schweissverbindung, AcGePoint3d(-500, 500, 0)),
                          AcDbObjectId::kNull, 0, true);
        qenDbTStueck* made = nullptr;
        {
            // The block ends the read open before the helper is opened for write; a write open
            // fails while a reader is still there.
            AcDbObjectPointer<qenDbRohr> h(helper, AcDb::kForRead);
            CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
            factory.pipe = h.object();
            factory.constructData = &data;
            factory.angle = 45.0;
            made = factory.createTJunction();
        }
        ASSERT_NE(made, nullptr);
        {
            AcDbObjectPointer<qenDbRohr> h(helper, AcDb::kForWrite);
            h->erase();
        }
        tee = append(made);
        // Picks the run end facing +X by its normal; a dot product above 0.99 allows about 8
        // degrees off the axis. With no match teeEnd stays -1 and the assertion below stops the
        // setup.
        for (int i = 0; i < 2; ++i)
            if (made->getAnschluss(i)->getNormal().dotProduct(AcGeVector3d::kXAxis) > 0.99)
                teeEnd = i;
        ASSERT_GE(teeEnd, 0);
        // The run is laid from the tee's real end position, so the ends to be linked coincide: the
        // piece covers the first 200 and the pipe the next 1000.
        const AcGePoint3d from = made->getAnschluss(teeEnd)->getPosition();
        made->close();
        piece = pipeOn(L"SW", from, from + 200.0 * AcGeVector3d::kXAxis);
        pipe = pipeOn(L"SW", from + 200.0 * AcGeVector3d::kXAxis, from + 1200.0 * AcGeVector3d::kXAxis);
        // End 0 is the start point and end 1 the far one. End 1 of the pipe is left unlinked and
        // is the free end the end-arc mode needs.
        link(tee, teeEnd, piece, 0);
        link(piece, 1, pipe, 0);
        // The order piece, then pipe is compared again after the undo.
        candidates.addPipe(piece);
        candidates.addPipe(pipe);
    }

    // A consumer of the DN beyond the pipe's free end.
    void consumerOf(double dn)
    {
        basin = consumer({End{dn, {1500, 600, 0}, AcGeVector3d(1, -1, 0).normal()}});
        AcDbObjectPointer<qenDbConnectedObject> c(basin, AcDb::kForRead);
        data.setBasicData(eConstructItemStandard, *c->getAnschluss(0), basin, 0, true);
    }

    // Hands an open pipe to the fascade, which has to close it on every path, so nothing is closed
    // here. The open check is an EXPECT because a gtest ASSERT cannot be used in a function
    // returning a value.
    DrainageConnectionResult build(TConnectionEntitiesFascade& fascade, const AcDbObjectId& id)
    {
        AcDbObjectPointer<qenDbRohr> target(id, AcDb::kForRead);
        EXPECT_EQ(target.openStatus(), Acad::eOk);
        qenDbRohr* raw = nullptr;
        target.release(raw);
        return fascade.buildConnection(raw, &data);
    }

    std::size_t entityCount() { return partsOf<AcDbEntity>(db).size(); }

    // -1.0 stands for a pipe that cannot be opened, so a comparison with a real size fails instead
    // of reading a null object.
    static double dnOf(const AcDbObjectId& id)
    {
        AcDbObjectPointer<qenDbRohr> p(id, AcDb::kForRead);
        return p.openStatus() == Acad::eOk ? p->dn() : -1.0;
    }

    PipesCandidates candidates;
    AcDbObjectId tee, piece, pipe, basin;
    int teeEnd = -1;
    qen3dBaseConstructData data;
};

// In these tests -1 means a required input was missing, 0 with false that nothing was connected,
// and 0 with true that a connection was made.
bool sameResult(const DrainageConnectionResult& r, int number, bool succeeded)
{
    return r.connectionNumber == number && r.succeeded == succeeded;
}

}  // namespace

TEST_F(DrainageFascadeTest, WithoutCandidatesPipeOrConsumerNothingAndWithoutVariantsNoAttempt)
{
    const AcDbObjectId target = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0));
    consumerOf(50);
    TConnectionEntitiesFascade fascade;
    // Pins the defaults, since the last test builds with them unchanged.
    EXPECT_TRUE(fascade.options.splitRightAngleTurns);
    EXPECT_FALSE(fascade.options.useEndArcs);
    EXPECT_EQ(fascade.options.tConnectionVariants, (std::vector<int>{2, 4}));
    EXPECT_EQ(fascade.options.berechnungsTypen, (std::vector<CString>{L"MW", L"RW", L"SW"}));
    EXPECT_TRUE(sameResult(build(fascade, target), -1, false)) << "no candidates";
    fascade.setPipesCandidates(&candidates);
    EXPECT_TRUE(sameResult(fascade.buildConnection(nullptr, &data), -1, false));
    {
        AcDbObjectPointer<qenDbRohr> p(target, AcDb::kForRead);
        qenDbRohr* raw = nullptr;
        p.release(raw);
        EXPECT_TRUE(sameResult(fascade.buildConnection(raw, nullptr), -1, false));
    }
    const std::size_t before = entityCount();
    // With all inputs present but no variants to try, the number changes from -1 to 0.
    fascade.options.tConnectionVariants.clear();
    for (const bool endArcs : {false, true}) {
        fascade.options.useEndArcs = endArcs;
        EXPECT_TRUE(sameResult(build(fascade, target), 0, false)) << endArcs;
    }
    EXPECT_EQ(entityCount(), before);
    // Every path closed the pipe it was given.
    AcDbObjectPointer<qenDbRohr> writable(target, AcDb::kForWrite);
    // A read open left behind by one of the calls above would make this write open fail.
    EXPECT_EQ(writable.openStatus(), Acad::eOk);
}

TEST_F(DrainageFascadeTest, EndArcModeRefusesAPipeWithBothEndsJoinedOrBothFree)
{
    runFromATee();
    consumerOf(100);
    TConnectionEntitiesFascade fascade;
    fascade.setPipesCandidates(&candidates);
    fascade.options.useEndArcs = true;
    // Counted before the lone pipe is drawn, hence the one extra entity expected at the end.
    const std::size_t before = entityCount();
    // The piece has both ends joined; a lone pipe has both free.
    const AcDbObjectId lone = pipeOn(L"SW", AcGePoint3d(0, 3000, 0), AcGePoint3d(3000, 3000, 0));
    for (const AcDbObjectId& id : {piece, lone}) {
        EXPECT_TRUE(sameResult(build(fascade, id), 0, false));
        // The target is recorded even when the connection is refused.
        EXPECT_EQ(fascade.targetPipeId(), id);
        // Refused by the preparation itself, though the consumer has the pipe's size.
        OpenFascade preparing;
        preparing.setPipesCandidates(&candidates);
        preparing.options.useEndArcs = true;
        EXPECT_FALSE(preparing.prepare(id, &data));
    }
    EXPECT_EQ(entityCount(), before + 1);
    EXPECT_TRUE(isFree(basin, 0));
}

TEST_F(DrainageFascadeTest, TheEndArcPreparationKeepsThePipeOfTheConsumersSizeOrWithoutAPipeOfTheNewSize)
{
    runFromATee();
    // 100 equals the pipe's size and needs no change; 60 is the size for which no pipe can be had.
    // Both count as success with the old pipe kept.
    for (const double dn : {100.0, 60.0}) {
        SCOPED_TRACE(dn);
        consumerOf(dn);
        // Counted anew in each round because consumerOf adds another consumer.
        const std::size_t before = entityCount();
        OpenFascade fascade;
        fascade.setPipesCandidates(&candidates);
        fascade.options.useEndArcs = true;
        EXPECT_TRUE(fascade.prepare(pipe, &data));
        EXPECT_EQ(fascade.targetPipeId(), pipe);
        EXPECT_EQ(dnOf(pipe), 100.0);
        EXPECT_EQ(entityCount(), before) << "no transition left behind";
        EXPECT_EQ(partnerOf(pipe, 0), piece);
        EXPECT_TRUE(candidates.contains(pipe));
    }
}

TEST_F(DrainageFascadeTest, ASizeChangeReplacesThePipeBehindTheTransitions)
{
    runFromATee();
    consumerOf(50);
    // Measured beforehand, as the preparation erases this pipe.
    double length = 0.0;
    {
        AcDbObjectPointer<qenDbRohr> p(pipe, AcDb::kForRead);
        length = p->length(true);
    }
    OpenFascade fascade;
    fascade.setPipesCandidates(&candidates);
    fascade.options.useEndArcs = true;
    ASSERT_TRUE(fascade.prepare(pipe, &data));
    const AcDbObjectId replaced = fascade.targetPipeId();
    EXPECT_NE(replaced, pipe);
    EXPECT_FALSE(exists(pipe));
    EXPECT_FALSE(exists(piece)) << "the walked piece is erased";
    EXPECT_EQ(dnOf(replaced), 50.0);
    EXPECT_FALSE(candidates.contains(pipe));
    EXPECT_TRUE(candidates.contains(replaced));
    AcDbObjectPointer<qenDbRohr> p(replaced, AcDb::kForRead);
    ASSERT_EQ(p.openStatus(), Acad::eOk);
    // The transitions do not shorten the pipe: its replacement is as long as the original.
    EXPECT_NEAR(p->length(true), length, 1e-6);
    EXPECT_TRUE(p->getAnschluss(1)->isFree()) << "the free end stays the free end";
    p.close();
    // From the tee through the transitions to the new pipe.
    EXPECT_TRUE(pelmortest::walksJoinedTo(tee, teeEnd, [&](const qenDbConnectedObject& o) {
        return o.objectId() == replaced;
    }));
}

TEST_F(DrainageFascadeTest, WhenNoVariantSucceedsAfterTheReplacementItIsUndone)
{
    runFromATee();
    consumerOf(50);
    const std::size_t before = entityCount();
    TConnectionEntitiesFascade fascade;
    fascade.setPipesCandidates(&candidates);
    fascade.options.useEndArcs = true;
    // The preparation still swaps the pipe for DN 50, as in the test before, but then no variant
    // can succeed, which forces the undo.
    fascade.options.tConnectionVariants.clear();
    EXPECT_TRUE(sameResult(build(fascade, pipe), 0, false));
    EXPECT_EQ(fascade.targetPipeId(), pipe);
    // The same ids must be valid again, so the erased pipes themselves come back rather than new
    // copies.
    EXPECT_TRUE(exists(pipe));
    EXPECT_TRUE(exists(piece));
    EXPECT_EQ(dnOf(pipe), 100.0);
    EXPECT_EQ(entityCount(), before) << "the transitions and the new pipe are gone";
    // Each join is checked from both sides, since a link restored on one side only would pass a
    // single check.
    EXPECT_EQ(partnerOf(tee, teeEnd), piece);
    EXPECT_EQ(partnerOf(piece, 0), tee);
    EXPECT_EQ(partnerOf(piece, 1), pipe);
    EXPECT_EQ(partnerOf(pipe, 0), piece);
    EXPECT_TRUE(isFree(pipe, 1));
    EXPECT_EQ(candidates.ids(), (std::vector<AcDbObjectId>{piece, pipe}));
    EXPECT_TRUE(isFree(basin, 0));
}

TEST_F(DrainageFascadeTest, AfterATeeTheOldPipeLeavesTheCandidatesAndThePiecesOfAnAcceptedMediumJoin)
{
    // The pipes are on "SW": a list accepting "SW" takes in the two new pieces, one accepting only
    // "RW" does not.
    const struct {
        const wchar_t* types;
        bool piecesJoin;
    } cases[] = {{L"SW", true}, {L"RW", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piecesJoin);
        const AcDbObjectId target = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0));
        const AcGePoint3d at(1000, 800, 0);
        basin = consumer({End{50, at, aimAlongBranch(target, at, 50)}});
        {
            AcDbObjectPointer<qenDbConnectedObject> o(basin, AcDb::kForRead);
            data.setBasicData(eConstructItemStandard, *o->getAnschluss(0), basin, 0, true);
        }
        // A local list for each round, because the fixture's own accepts all three media and would
        // hide the difference.
        PipesCandidates pipes;
        pipes.berechnungsTypen = {c.types};
        pipes.addPipe(target);
        TConnectionEntitiesFascade fascade;
        fascade.setPipesCandidates(&pipes);
        ASSERT_TRUE(sameResult(build(fascade, target), 0, true));
        EXPECT_FALSE(exists(target));
        EXPECT_FALSE(pipes.contains(target));
        const AcDbObjectId placed = fascade.insertedFittingId();
        ASSERT_NE(qenDbTStueck::cast(AcDbObjectPointer<AcDbObject>(placed, AcDb::kForRead).object()), nullptr);
        // Ends 0 and 1 are the tee's run ends, so their partners are the two pieces left of the
        // split target.
        for (int i = 0; i < 2; ++i) {
            const AcDbObjectId partner = partnerOf(placed, i);
            ASSERT_FALSE(partner.isNull()) << i;
            EXPECT_EQ(pipes.contains(partner), c.piecesJoin) << i;
        }
        EXPECT_TRUE(pelmortest::walksJoinedTo(basin, 0, [&](const qenDbConnectedObject& o) { return o.objectId() == placed; }));
    }
}
