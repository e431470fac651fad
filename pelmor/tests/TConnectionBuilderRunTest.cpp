// The T-connection builder's rebuild of the run: a bend fitting from the consumer to the pipe's
// end it faces, a tee between the pipe's two partners; and the completion's refusals: a fitting
// that an approach along its run would collapse, a consumer facing away.
#include "TConnectionBuilderFixture.h"

#include "pelmor/connect/ArcFactory.h"
#include "pelmor/fittings/qenDbBogen.h"

using namespace tconnecttest;

namespace {

class TConnectionRunTest : public TConnectionBuilderFixture {
protected:
    static void link(const AcDbObjectId& x, int i, const AcDbObjectId& y, int j)
    {
        AcDbObjectPointer<qenDbConnectedObject> px(x, AcDb::kForWrite), py(y, AcDb::kForWrite);
        px->getAnschluss(i)->setConnection(y, j);
        py->getAnschluss(j)->setConnection(x, i);
    }

    // A pipe from the origin 1000 along X joined at both ends to pipes of 300 in line.
    AcDbObjectId pipeBetweenPartners(AcDbObjectId& before, AcDbObjectId& after)
    {
        before = pipeFromTo(AcGePoint3d(-300, 0, 0), AcGePoint3d(0, 0, 0));
        const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        after = pipeFromTo(AcGePoint3d(1000, 0, 0), AcGePoint3d(1300, 0, 0));
        link(before, 1, target, 0);
        link(target, 1, after, 0);
        return target;
    }

    static bool isFreeAt(const AcDbObjectId& id, int index)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        return object.openStatus() == Acad::eOk && object->getAnschluss(index)->isFree();
    }

    struct Reach {
        AcDbObjectId last;      // the object where the walk ended
        int freeEnd = -1;       // its free connection, -1 when it ended at `until`
        AcGePoint3d freeAt;     // where that free connection lies
        bool sound = true;      // every joint within 1 mm, facing within 2 deg
    };
    // Partner after partner from connection `leave` of `from`, until `until` or a free end.
    static Reach walk(AcDbObjectId from, int leave, const AcDbObjectId& until)
    {
        Reach reach;
        for (int step = 0; step < 30; ++step) {
            AcDbObjectPointer<qenDbConnectedObject> object(from, AcDb::kForRead);
            if (object.openStatus() != Acad::eOk) {
                reach.sound = false;
                break;
            }
            reach.last = from;
            const QenAnschluss* end = object->getAnschluss(leave);
            if (end->isFree()) {
                reach.freeEnd = leave;
                reach.freeAt = end->getPosition();
                break;
            }
            AcDbObjectPointer<qenDbConnectedObject> next(end->getConBauteilId(), AcDb::kForRead);
            const QenAnschluss* other = next->getAnschluss(end->getConAnsNr());
            reach.sound = reach.sound && end->getPosition().distanceTo(other->getPosition()) < 1.0 &&
                          end->getNormal().angleTo(-other->getNormal()) < 2.0 * kDegree;
            from = end->getConBauteilId();
            leave = end->getConAnsNr() == 0 ? 1 : 0;
            if (from == until) {
                reach.last = from;
                break;
            }
        }
        return reach;
    }

    std::unique_ptr<qenDbBogen> bendOn(const qenDbRohr* pipe, double angle)
    {
        CArcFactoryUsingAngleAndPipe factory;
        factory.pipe = pipe;
        factory.angle = angle;
        return std::unique_ptr<qenDbBogen>(factory.createArc());
    }

    static TConnection::InputParameters bendInput(const qenDbBogen& bend, int variant)
    {
        TConnection::InputParameters in = input(variant);
        in.connectionIndex = 1;
        in.fittingDiameter = bend.durchmesser();
        in.fittingAngle = bend.angle();
        return in;
    }
};

// Socket pipes (A inner, E outer) and a tee whose ends mate with them.
class TConnectionSocketRunTest : public TConnectionRunTest {
protected:
    void SetUp() override
    {
        TConnectionRunTest::SetUp();
        QenAnschlussBauteilData::addGueltigeVerbindung(SteckverbindungRundInnen, SteckverbindungRundAussen);
    }
    std::wstring pipeTypes() const override { return chaintest::types(L"SteckverbindungRundInnen", L"SteckverbindungRundAussen"); }
    std::wstring teeTypes() const override
    {
        return chaintest::types(L"SteckverbindungRundInnen", L"SteckverbindungRundAussen") +
               L" VERBINDUNG_T=SteckverbindungRundInnen\n";
    }
};

}  // namespace

TEST_F(TConnectionRunTest, ABendFittingReplacesThePipeFromTheEndFacingAgainstItsOutlet)
{
    // Partners at both ends; the 45 deg bend's outlet leans towards the end point, so the end at
    // the start (normal -X) faces against it: the run from the start's partner to the bend is
    // rebuilt, the partner at the end point is let go.
    AcDbObjectId before, after;
    const AcDbObjectId target = pipeBetweenPartners(before, after);
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 700, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    OwnedEntities parts;
    std::unique_ptr<qenDbBogen> fitting;
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        fitting = bendOn(pipe.object(), 45.0);
        ASSERT_TRUE(fitting);
        ASSERT_TRUE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(),
                                                                bendInput(*fitting, 0)));
    }
    const AcGeVector3d outlet = fitting->ausgangVec();
    ASSERT_LT(AcGeVector3d(-1, 0, 0).dotProduct(outlet), -1e-10);
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), parts.list);
    ASSERT_TRUE(rebuildRun(ids, consumer, target));
    EXPECT_FALSE(exists(target));
    const Reach toBend = walk(branch, 1, ids[0]);
    EXPECT_EQ(toBend.last, ids[0]) << "the consumer reaches the bend's outlet";
    EXPECT_TRUE(toBend.sound);
    const Reach back = walk(ids[0], 0, before);
    EXPECT_EQ(back.last, before) << "the bend's inlet reaches the partner at the start";
    EXPECT_TRUE(back.sound);
    EXPECT_FALSE(isFreeAt(before, 1));
    EXPECT_TRUE(isFreeAt(after, 0)) << "the partner at the end point is not joined again";
}

// A run joined at one end only: the bend enters from that end, turns towards the consumer beyond
// and the rebuilt run reaches the partner there.
TEST_F(TConnectionRunTest, ABendOnARunJoinedAtOneEndJoinsThatEnd)
{
    for (const bool joinedAtEnd : {true, false}) {
        SCOPED_TRACE(joinedAtEnd ? "joined at the end point" : "joined at the start");
        // Each scene apart from the one before it.
        const double y = joinedAtEnd ? 0.0 : 5000.0;
        const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0));
        const AcDbObjectId partner = joinedAtEnd ? pipeFromTo(AcGePoint3d(1000, y, 0), AcGePoint3d(1300, y, 0))
                                                 : pipeFromTo(AcGePoint3d(-300, y, 0), AcGePoint3d(0, y, 0));
        if (joinedAtEnd)
            link(target, 1, partner, 0);
        else
            link(partner, 1, target, 0);
        const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, y + 1000, 0), AcGePoint3d(500, y + 700, 0));
        qen3dBaseConstructData consumer;
        consumerAt(consumer, branch, 1);
        OwnedEntities parts;
        std::unique_ptr<qenDbBogen> fitting;
        {
            AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
            fitting = bendOn(pipe.object(), 45.0);
            ASSERT_TRUE(fitting);
            ASSERT_TRUE(TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(),
                                                                    fitting.get(), bendInput(*fitting, 0)));
        }
        const AcGeVector3d towards = joinedAtEnd ? AcGeVector3d::kXAxis : -AcGeVector3d::kXAxis;
        EXPECT_TRUE(fitting->getAnschluss(0)->getNormal().isCodirectionalTo(towards));
        const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), parts.list);
        ASSERT_TRUE(rebuildRun(ids, consumer, target));
        EXPECT_FALSE(exists(target));
        const Reach toBend = walk(branch, 1, ids[0]);
        EXPECT_EQ(toBend.last, ids[0]);
        EXPECT_TRUE(toBend.sound);
        const Reach run = walk(ids[0], 0, partner);
        EXPECT_EQ(run.last, partner) << "the bend reaches the run's partner";
        EXPECT_TRUE(run.sound);
        EXPECT_FALSE(isFreeAt(partner, joinedAtEnd ? 0 : 1));
    }
}

// A bend that faces only the free end of a run joined at its other end would drain into a dead
// end and cut the partner off: the rebuild fails, the bend is erased and the run stays.
TEST_F(TConnectionRunTest, ABendFacingOnlyTheFreeEndOfARunJoinedBeyondIsNotJoined)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId after = pipeFromTo(AcGePoint3d(1000, 0, 0), AcGePoint3d(1300, 0, 0));
    link(target, 1, after, 0);
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 700, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    std::unique_ptr<qenDbBogen> fitting;
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        fitting = bendOn(pipe.object(), 45.0);
        ASSERT_TRUE(fitting);
    }
    // Entering along +X: its inlet faces the free start, its outlet leans towards the end point.
    fitting->setDataWithAxisPoint(fitting->getPartRecId(), AcGePoint3d(300, 0, 0), AcGeVector3d::kXAxis,
                                  AcGeVector3d::kYAxis, fitting->angle());
    ASSERT_TRUE(fitting->getAnschluss(0)->getNormal().isCodirectionalTo(-AcGeVector3d::kXAxis));
    ASSERT_GT(fitting->ausgangVec().dotProduct(AcGeVector3d::kXAxis), 1e-10);
    AcArray<qenDbConnectedObject*> none;
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), none);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_FALSE(rebuildRun(ids, consumer, target));
    EXPECT_FALSE(exists(ids[0]));
    EXPECT_TRUE(exists(target));
    const Reach run = walk(target, 1, after);
    EXPECT_EQ(run.last, after);
    EXPECT_FALSE(isFreeAt(after, 0));
}

TEST_F(TConnectionRunTest, ABendSquareToThePipeFacesNoEndAndItsRebuildErasesWhatWasInserted)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 700, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    std::unique_ptr<qenDbBogen> fitting;
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        fitting = bendOn(pipe.object(), 90.0);
        ASSERT_TRUE(fitting);
    }
    ASSERT_NEAR(fitting->ausgangVec().dotProduct(AcGeVector3d::kXAxis), 0.0, 1e-10);
    AcArray<qenDbConnectedObject*> none;
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), none);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_FALSE(rebuildRun(ids, consumer, target));
    EXPECT_FALSE(exists(ids[0]));
    EXPECT_TRUE(exists(target));
}

TEST_F(TConnectionRunTest, ATeeIsSetBetweenThePipesTwoPartners)
{
    AcDbObjectId before, after;
    const AcDbObjectId target = pipeBetweenPartners(before, after);
    TConnectionScene scene(*this, target, AcGePoint3d(500, 300, 0), -AcGeVector3d::kYAxis);
    ASSERT_TRUE(scene.build(input(0)));
    const AcArray<AcDbObjectId> ids = scene.insert();
    ASSERT_TRUE(rebuildRun(ids, scene.consumer, target));
    EXPECT_FALSE(exists(target));
    std::vector<AcDbObjectId> reached;
    for (int end : {0, 1}) {
        const Reach reach = walk(ids[0], end, end == 0 ? before : after);
        EXPECT_TRUE(reach.sound) << end;
        EXPECT_EQ(reach.freeEnd, -1) << end;
        reached.push_back(reach.last);
    }
    EXPECT_EQ(reached, (std::vector<AcDbObjectId>{before, after})) << "each run end reaches its partner";
    EXPECT_FALSE(isFreeAt(before, 1));
    EXPECT_FALSE(isFreeAt(after, 0));
}

TEST_F(TConnectionRunTest, AnApproachAlongTheFittingsRunIsRefusedBeforeTheFittingIsTouched)
{
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(AcGePoint3d(500, 1000, 0), AcGePoint3d(500, 700, 0));
    qen3dBaseConstructData consumer;
    consumerAt(consumer, branch, 1);
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
    AcDbObjectPointer<qenDbConnectedObject> last(branch, AcDb::kForRead);
    std::unique_ptr<qenDbTStueck> tee = teeOn(pipe.object(), consumer);
    std::unique_ptr<qenDbBogen> bend = bendOn(pipe.object(), 45.0);
    ASSERT_TRUE(tee);
    ASSERT_TRUE(bend);
    const AcGePoint3d teeAt = tee->midpoint(), bendStart = bend->startpoint();
    const AcGeVector3d bendOut = bend->ausgangVec();
    const TConnection::BuildParameters teeParams = buildParameters(input(0));
    const TConnection::BuildParameters bendParams = buildParameters(bendInput(*bend, 0));
    for (const AcGeVector3d& along : {AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis}) {
        AcArray<qenDbConnectedObject*> parts;
        EXPECT_FALSE(TConnectionEntities::completeTConnection(parts, tee.get(), teeParams, AcGePoint3d(600, 0, 0),
                                                              along, pipe.object(), last.object(), 1));
        EXPECT_FALSE(TConnectionEntities::completeTConnection(parts, bend.get(), bendParams, AcGePoint3d(600, 0, 0),
                                                              along, pipe.object(), last.object(), 1));
        EXPECT_EQ(parts.length(), 0);
    }
    EXPECT_TRUE(tee->midpoint().isEqualTo(teeAt));
    EXPECT_TRUE(bend->startpoint().isEqualTo(bendStart));
    EXPECT_TRUE(bend->ausgangVec().isEqualTo(bendOut)) << "the bend keeps its turn";
    EXPECT_TRUE(bend->ausgangVec().isUnitLength());
}

TEST_F(TConnectionRunTest, AConsumerFacingAwayFromThePipeIsNotJoinedThroughItself)
{
    // The consumer's end faces away from the pipe it lies beside: a straight piece from the tee's
    // branch would end on that end facing the same way, running back through the consumer.
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        TConnectionScene scene(*this, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGePoint3d(1000, 700, 0),
                               AcGeVector3d::kYAxis);
        ASSERT_TRUE(scene.fitting);
        EXPECT_FALSE(scene.build(input(variant)));
        EXPECT_EQ(scene.parts.list.length(), 0);
        eraseAll();
    }
}

TEST_F(TConnectionSocketRunTest, FreeEndsAreRebuiltFromTheirMatesSoTheRunKeepsItsEndTypes)
{
    // Each free end is searched from a reversed copy with the mating type: the pieces that replace
    // the pipe end where it ended, with the types it had there.
    const AcDbObjectId target = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    eVerbindungsTyp typeAtStart, typeAtEnd;
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        typeAtStart = pipe->getAnschluss(0)->getVerbindungsTyp();
        typeAtEnd = pipe->getAnschluss(1)->getVerbindungsTyp();
    }
    ASSERT_NE(typeAtStart, typeAtEnd);
    TConnectionScene scene(*this, target, AcGePoint3d(500, 300, 0), -AcGeVector3d::kYAxis);
    ASSERT_TRUE(scene.fitting);
    ASSERT_TRUE(scene.build(input(0)));
    const AcArray<AcDbObjectId> ids = scene.insert();
    ASSERT_TRUE(rebuildRun(ids, scene.consumer, target));
    EXPECT_FALSE(exists(target));
    for (int end : {0, 1}) {
        SCOPED_TRACE(end);
        const Reach reach = walk(ids[0], end, AcDbObjectId::kNull);
        EXPECT_TRUE(reach.sound);
        ASSERT_GE(reach.freeEnd, 0);
        EXPECT_TRUE(reach.freeAt.isEqualTo(end == 0 ? AcGePoint3d(0, 0, 0) : AcGePoint3d(1000, 0, 0)));
        AcDbObjectPointer<qenDbConnectedObject> last(reach.last, AcDb::kForRead);
        EXPECT_EQ(last->getAnschluss(reach.freeEnd)->getVerbindungsTyp(), end == 0 ? typeAtStart : typeAtEnd);
    }
}
