// The drainage connection engine: the factory, the run's order and summary, the results store,
// the end-arc selection, the tee of a vertical pipe and the direction of the pieces that replace
// a pipe of the run.
#include "ConnectionWalkSupport.h"
#include "DrainageConnectFixture.h"

#include "pelmor/connect/ConsumerCandidates.h"
#include "pelmor/connect/DrainageConnector.h"
#include "pelmor/connect/DrainageConnectorFactory.h"
#include "pelmor/connect/DrainageConnectorResults.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace DrainageConnect;
using drainagetest::End;
using pelmortest::kPi;

namespace {

using Summary = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;

Summary tupleOf(const DrainageConnectorResultsSummary& s)
{
    return {s.numberOfConsumerCandidates, s.numberOfPipeCandidates, s.numberOfConnectedConsumers,
            s.numberOfFailedConsumers};
}

bool isTee(const qenDbConnectedObject& o) { return qenDbTStueck::cast(&o) != nullptr; }

class DrainageConnectorTest : public DrainageConnectTest {
protected:
    static std::unique_ptr<DrainageConnector> connector(bool endArcs)
    {
        CDrainageConnectorFactory factory;
        DrainageConnectorOptions options;
        options.useEndArcs = endArcs;
        factory.setDrainageConnectorOptions(options);
        return factory.CreateDrainageConnector();
    }
    static Summary run(DrainageConnector& engine, DrainageConnectorInput input)
    {
        std::unique_ptr<DrainageConnectorResultsSummary> summary = engine.makeConnections(std::move(input));
        EXPECT_TRUE(summary);
        return summary ? tupleOf(*summary) : Summary{99, 99, 99, 99};
    }
    static std::vector<DrainageConnectionResult> resultsOf(const DrainageConnector& engine, const AcDbObjectId& id)
    {
        const auto* plain = dynamic_cast<const CDrainageConnector*>(&engine);
        return plain != nullptr ? plain->results()->resultsOf(id) : std::vector<DrainageConnectionResult>{};
    }
    static bool endArc(const DrainageConnector& engine, const AcDbObjectId& id, int n = 0)
    {
        const auto* plain = dynamic_cast<const CDrainageConnector*>(&engine);
        return plain != nullptr && plain->usesEndArc(id, n);
    }
    // An "SW" pipe falling from x 0 to 3000, its end joined to a short piece beyond.
    AcDbObjectId runWithJoinedEnd()
    {
        const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 30), AcGePoint3d(3000, 0, 0));
        const AcDbObjectId beyond = pipeOn(L"0", AcGePoint3d(3000, 0, 0), AcGePoint3d(3300, 0, -3));
        link(pipe, 1, beyond, 0);
        return pipe;
    }
    static DrainageConnectorInput withoutVariants(std::initializer_list<AcDbObjectId> ids)
    {
        DrainageConnectorInput input = inputOf(ids, true);
        input.tConnectionVariants.clear();
        return input;
    }
    // The straight pieces on the axis y = y0 of a run along X: each runs towards +x (and falls when
    // asked) and is joined both ways to its partners.
    struct RunPieces {
        int count = 0;
        double length = 0.0;
    };
    RunPieces runPieces(double y0, bool falling) const
    {
        RunPieces found;
        for (const AcDbObjectId& id : partsOf<qenDbRohr>(db)) {
            AcDbObjectPointer<qenDbRohr> piece(id, AcDb::kForRead);
            const AcGePoint3d a = piece->startpoint(), b = piece->endpoint();
            if (std::fabs(a.y - y0) > 1.0 || std::fabs(b.y - y0) > 1.0)
                continue;
            ++found.count;
            found.length += a.distanceTo(b);
            EXPECT_LT(a.x, b.x) << "piece from " << a.x << " to " << b.x;
            if (falling) {
                EXPECT_GT(a.z, b.z) << "piece from " << a.x << " to " << b.x;
            }
            for (int i = 0; i < 2; ++i) {
                const QenAnschluss* end = piece->getAnschluss(i);
                if (end->isFree())
                    continue;
                AcDbObjectPointer<qenDbConnectedObject> partner(end->getConBauteilId(), AcDb::kForRead);
                const QenAnschluss* back =
                    partner.openStatus() == Acad::eOk ? partner->getAnschluss(end->getConAnsNr()) : nullptr;
                if (back == nullptr) {
                    ADD_FAILURE() << "piece from " << a.x << ": no partner at " << i;
                    continue;
                }
                EXPECT_EQ(back->getConBauteilId(), id) << i;
                EXPECT_EQ(back->getConAnsNr(), i);
                EXPECT_LT(back->getPosition().distanceTo(end->getPosition()), 1.0) << i;
            }
        }
        return found;
    }
};

bool sameResults(const std::vector<DrainageConnectionResult>& a, const std::vector<std::pair<int, bool>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].connectionNumber != b[i].first || a[i].succeeded != b[i].second)
            return false;
    return true;
}

}  // namespace

TEST_F(DrainageConnectorTest, TheFactoryMakesThePlainConnectorUnlessEndArcsAreSet)
{
    CDrainageConnectorFactory factory;
    EXPECT_FALSE(factory.drainageConnectorOptions().useEndArcs);
    EXPECT_EQ(factory.drainageConnectorOptions().tConnectionVariants, (std::vector<int>{2, 4}));
    std::unique_ptr<DrainageConnector> plain = factory.CreateDrainageConnector();
    EXPECT_NE(dynamic_cast<CDrainageConnector*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CDrainageConnectorUsingEndArcs*>(plain.get()), nullptr);
    DrainageConnectorOptions options;
    options.splitRightAngleTurns = false;
    options.useEndArcs = true;
    options.tJunctionAngle = 87.5;
    options.arcAngle = 30.0;
    options.tConnectionVariants = {4};
    options.berechnungsTypen = {L"RW"};
    factory.setDrainageConnectorOptions(options);
    const DrainageConnectorOptions& copied = factory.drainageConnectorOptions();
    EXPECT_EQ(std::make_tuple(copied.splitRightAngleTurns, copied.useEndArcs, copied.tJunctionAngle, copied.arcAngle),
              std::make_tuple(false, true, 87.5, 30.0));
    EXPECT_EQ(copied.tConnectionVariants, (std::vector<int>{4}));
    EXPECT_EQ(copied.berechnungsTypen, (std::vector<CString>{L"RW"}));
    EXPECT_NE(dynamic_cast<CDrainageConnectorUsingEndArcs*>(factory.CreateDrainageConnector().get()), nullptr);
}

TEST_F(DrainageConnectorTest, NoIdsGiveFourZerosAndASecondRunNoSummary)
{
    for (const bool endArcs : {false, true}) {
        auto engine = connector(endArcs);
        EXPECT_EQ(run(*engine, inputOf({})), (Summary{0, 0, 0, 0})) << endArcs;
        EXPECT_FALSE(engine->makeConnections(inputOf({}))) << "the summary was handed out";
    }
}

TEST_F(DrainageConnectorTest, AConsumerWhoseOnlyDrainageConnectionIsOccupiedCountsNowhere)
{
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0));
    const AcDbObjectId basin = consumer({End{50, {1000, 800, 0}, -AcGeVector3d::kYAxis},
                                         End{50, {1000, 800, 0}, -AcGeVector3d::kYAxis, L"UDF"}});
    const AcDbObjectId other = pipeOn(L"0", AcGePoint3d(1000, 800, 0), AcGePoint3d(1000, 1800, 0), 50);
    link(basin, 0, other, 0);
    auto engine = connector(false);
    EXPECT_EQ(run(*engine, inputOf({basin, pipe})), (Summary{0, 1, 0, 0}));
    EXPECT_TRUE(resultsOf(*engine, basin).empty());
}

TEST_F(DrainageConnectorTest, OneConnectionJoinedAndOneFailedCountsAsFailedOnly)
{
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0));
    const AcGePoint3d at(1000, 800, 0);
    // The second end faces away from the pipe, and no bend of its DN 70 is there to turn it (two
    // bends of DN 50 would lead it up and over onto the pipe).
    const AcDbObjectId wc = consumer({End{50, at, aimAlongBranch(pipe, at, 50)}, End{70, {1200, 800, 0}, AcGeVector3d::kYAxis}});
    auto engine = connector(false);
    EXPECT_EQ(run(*engine, inputOf({wc, pipe})), (Summary{1, 1, 0, 1}));
    EXPECT_TRUE(sameResults(resultsOf(*engine, wc), {{0, true}, {1, false}}));
    EXPECT_TRUE(pelmortest::walksJoinedTo(wc, 0, isTee));
}

TEST_F(DrainageConnectorTest, ByTheInclinedPlaneTwoBasinsBesideAFallingRunJoinOnEitherSide)
{
    // The second basin meets the piece the first tee leaves downstream, which falls on as the run did.
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        const double x0 = side > 0.0 ? 0.0 : 10000.0;  // the scenes apart
        const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(x0, 0, 30), AcGePoint3d(x0 + 3000, 0, 0));
        const AcDbObjectId first = consumer({End{50, {x0 + 1000, side * 800, 700}, -side * AcGeVector3d::kYAxis}});
        const AcDbObjectId second = consumer({End{50, {x0 + 2000, side * 800, 700}, -side * AcGeVector3d::kYAxis}});
        DrainageConnectorInput input = inputOf({first, second, pipe});
        input.tConnectionVariants = {4};
        EXPECT_EQ(run(*connector(false), std::move(input)), (Summary{2, 1, 2, 0}));
        for (const AcDbObjectId& basin : {first, second}) {
            // The 87.5 deg bend down and the pair of 45 deg across leave the chain's last joint
            // 2.5 deg and the fall off line, within the connection tolerance.
            const pelmortest::JointWalk walk = pelmortest::walkJoints(basin, 0, isTee);
            EXPECT_TRUE(walk.fault.empty()) << walk.fault;
            EXPECT_LT(walk.largestGap, 1.0);
            EXPECT_LT(walk.largestFacing, 5.0 * kPi / 180.0);
        }
    }
}

TEST_F(DrainageConnectorTest, APipeGivenTwiceIsOneCandidateAConsumerGivenTwiceFindsNoTargetTheSecondTime)
{
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0));
    const AcGePoint3d at(1000, 800, 0);
    const AcDbObjectId basin = consumer({End{50, at, aimAlongBranch(pipe, at, 50)}});
    auto engine = connector(false);
    EXPECT_EQ(run(*engine, inputOf({basin, pipe, basin, pipe})), (Summary{2, 1, 1, 0}));
    // One result: the joined connection of the second pass has no target and records none.
    EXPECT_TRUE(sameResults(resultsOf(*engine, basin), {{0, true}}));
    EXPECT_TRUE(pelmortest::walksJoinedTo(basin, 0, isTee));
}

namespace {

// Records results as given, without building anything.
class RecordingConnector : public CDrainageConnector {
public:
    std::vector<std::pair<AcDbObjectId, DrainageConnectionResult>> given;

protected:
    void connectConsumerCandidates() override
    {
        for (const auto& [id, result] : given)
            m_results->addResult(id, result);
    }
};

}  // namespace

TEST_F(DrainageConnectorTest, TheSummaryCountsConsumersAndSkipsResultsBeforeAnyConnection)
{
    const AcDbObjectId a = consumer({End{}}), b = consumer({End{}}), c = consumer({End{}}), d = consumer({End{}});
    const AcDbObjectId erased = consumer({End{}});
    {
        AcDbObjectPointer<qenDbConnectedObject> gone(erased, AcDb::kForWrite);
        gone->erase();
    }
    RecordingConnector engine;
    engine.given = {{a, {-1, false}},                   // stored, not counted
                    {b, {0, true}},  {b, {1, false}},   // failed
                    {c, {1, false}}, {c, {1, true}},    // replaced: connected
                    {d, {0, false}}, {d, {2, true}},    // failed whatever the order
                    {erased, {0, true}},                // not visited
                    {AcDbObjectId::kNull, {0, true}}};  // ignored
    EXPECT_EQ(run(engine, inputOf({})), (Summary{0, 0, 1, 2}));
    EXPECT_TRUE(sameResults(engine.results()->resultsOf(a), {{-1, false}}));
    EXPECT_TRUE(sameResults(engine.results()->resultsOf(c), {{1, true}}));
    EXPECT_TRUE(sameResults(engine.results()->resultsOf(d), {{0, false}, {2, true}}));
    int visited = 0;
    engine.results()->forEachResult([&](const auto&) { return ++visited == 3; });
    EXPECT_EQ(visited, 3) << "true ends the visit";
}

TEST_F(DrainageConnectorTest, EndArcsGoToTheConnectionNearestTheFreeEnd)
{
    struct Case {
        const char* name;
        double startZ, endZ;
        bool startJoined, endJoined;
        int marked;  // index of the consumer, -1 none
    };
    const Case cases[] = {
        {"start free and higher", 30, 0, false, true, 0},
        {"both free, level within 1e-10", 0, 1e-11, false, false, 0},
        {"both free, start higher", 30, 0, false, false, 0},
        {"both free, end higher", 0, 30, false, false, 2},
        {"only the end free", 30, 0, true, false, 2},
        {"both joined", 30, 0, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, c.startZ), AcGePoint3d(3000, 0, c.endZ));
        if (c.startJoined)
            link(pipe, 0, pipeOn(L"0", AcGePoint3d(-300, 0, c.startZ), AcGePoint3d(0, 0, c.startZ)), 1);
        if (c.endJoined)
            link(pipe, 1, pipeOn(L"0", AcGePoint3d(3000, 0, c.endZ), AcGePoint3d(3300, 0, c.endZ)), 0);
        // Given out of order along the pipe.
        const AcDbObjectId near = consumer({End{100, {500, 800, 0}}});
        const AcDbObjectId middle = consumer({End{100, {1500, 800, 0}}});
        const AcDbObjectId far = consumer({End{100, {2500, 800, 0}}});
        const AcDbObjectId along[] = {near, middle, far};
        auto engine = connector(true);
        run(*engine, withoutVariants({middle, far, pipe, near}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(endArc(*engine, along[i]), i == c.marked) << i;
        AcDbObjectPointer<qenDbRohr> gone(pipe, AcDb::kForWrite);
        gone->erase();
    }
}

TEST_F(DrainageConnectorTest, OfTwoConnectionsAtTheSamePositionTheOneRecordedFirstGetsTheEndArc)
{
    const AcDbObjectId pipe = runWithJoinedEnd();
    const AcDbObjectId left = consumer({End{100, {500, 800, 0}}});
    const AcDbObjectId right = consumer({End{100, {500, -800, 0}, AcGeVector3d::kYAxis}});
    const AcDbObjectId far = consumer({End{100, {2500, 800, 0}}});
    for (const bool swapped : {false, true}) {
        auto engine = connector(true);
        run(*engine, withoutVariants({far, swapped ? right : left, swapped ? left : right, pipe}));
        EXPECT_EQ(endArc(*engine, left), !swapped);
        EXPECT_EQ(endArc(*engine, right), swapped);
        EXPECT_FALSE(endArc(*engine, far));
    }
}

namespace {

// The end-arc search with a first consumer that no longer opens.
class EndArcsAfterALostConsumer : public CDrainageConnectorUsingEndArcs {
public:
    AcDbObjectId lost;

protected:
    void connectConsumerCandidates() override
    {
        recordConsumerConnections();
        m_consumerIndex.clear();
        m_consumerConnections.insert(m_consumerConnections.begin(), {lost, ConnectionTable{{0, DrainageConnectorOptions{}}}});
        for (std::size_t i = 0; i < m_consumerConnections.size(); ++i)
            m_consumerIndex[m_consumerConnections[i].first] = i;
        findEndArcTargets();
        markEndArcConsumers();
    }
};

}  // namespace

TEST_F(DrainageConnectorTest, AConsumerThatDoesNotOpenInTheEndArcSearchIsPassedOver)
{
    const AcDbObjectId first = runWithJoinedEnd();
    const AcDbObjectId second = pipeOn(L"SW", AcGePoint3d(0, 5000, 30), AcGePoint3d(3000, 5000, 0));
    const AcDbObjectId lost = consumer({End{100, {100, 800, 0}}});
    const AcDbObjectId a = consumer({End{100, {500, 800, 0}}});
    const AcDbObjectId b = consumer({End{100, {500, 4200, 0}, AcGeVector3d::kYAxis}});
    {
        AcDbObjectPointer<qenDbConnectedObject> gone(lost, AcDb::kForWrite);
        gone->erase();
    }
    EndArcsAfterALostConsumer engine;
    engine.lost = lost;
    run(engine, withoutVariants({a, b, first, second}));
    EXPECT_TRUE(engine.usesEndArc(a, 0));
    EXPECT_TRUE(engine.usesEndArc(b, 0));
}

TEST_F(DrainageConnectorTest, AVerticalPipeGetsAnSteepTeeEvenWhereAnEndArcWasMarked)
{
    const AcDbObjectId stack = pipeOn(L"SW", AcGePoint3d(0, 0, 3000), AcGePoint3d(0, 0, 0));
    link(stack, 1, pipeOn(L"0", AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, -300)), 0);
    const AcGePoint3d at(800, 0, 1500);
    const AcDbObjectId basin = consumer({End{50, at, aimAlongBranch(stack, at, 50, 87.5)}});
    auto engine = connector(true);
    EXPECT_EQ(run(*engine, inputOf({basin, stack}, true)), (Summary{1, 1, 1, 0}));
    EXPECT_TRUE(endArc(*engine, basin)) << "marked nearest the free upper end";
    EXPECT_TRUE(pelmortest::walksJoinedTo(basin, 0, [](const qenDbConnectedObject& o) {
        const qenDbTStueck* tee = qenDbTStueck::cast(&o);
        return tee != nullptr && std::fabs(tee->angleT() - 87.5 * kPi / 180.0) < 1e-9;
    }));
    EXPECT_TRUE(partsOf<qenDbBogen>(db).empty()) << "no end bend";
}

TEST_F(DrainageConnectorTest, TheEndBendNearestTheHigherFreeStartIsBuiltAfterTheTees)
{
    const AcDbObjectId pipe = runWithJoinedEnd();
    // Before the start, aimed at the bend's outlet there; two beside the pipe aimed along the
    // tees' branches (the one further down given first, so that each meets the pipe upstream
    // of the tees built before it).
    const AcDbObjectId nearStart = consumer({End{100, {-500, 500, 30}, AcGeVector3d(1, -1, 0).normal()}});
    const AcGePoint3d second(1800, 800, 0), first(1000, 800, 0);
    const AcDbObjectId down = consumer({End{100, second, aimAlongBranch(pipe, second, 100)}});
    const AcDbObjectId up = consumer({End{100, first, aimAlongBranch(pipe, first, 100)}});
    auto engine = connector(true);
    EXPECT_EQ(run(*engine, inputOf({nearStart, down, up, pipe}, true)), (Summary{3, 1, 3, 0}));
    EXPECT_TRUE(endArc(*engine, nearStart));
    EXPECT_FALSE(endArc(*engine, down));
    EXPECT_FALSE(endArc(*engine, up));
    AcDbObjectId bend;
    EXPECT_TRUE(pelmortest::walksJoinedTo(nearStart, 0, [&](const qenDbConnectedObject& o) {
        if (qenDbTStueck::cast(&o) != nullptr)
            ADD_FAILURE() << "a tee before the end bend";
        bend = o.objectId();
        return qenDbBogen::cast(&o) != nullptr;
    }));
    std::vector<AcDbObjectId> tees;
    for (const AcDbObjectId& id : {down, up})
        EXPECT_TRUE(pelmortest::walksJoinedTo(id, 0, [&](const qenDbConnectedObject& o) {
            if (isTee(o))
                tees.push_back(o.objectId());
            return isTee(o);
        }));
    ASSERT_FALSE(bend.isNull());
    ASSERT_EQ(tees.size(), 2u);
    // Handles grow with creation.
    for (const AcDbObjectId& tee : tees)
        EXPECT_GT(bend.handle().value(), tee.handle().value());
    // The bend sits at the free start, joined to the pipe run there.
    AcDbObjectPointer<qenDbBogen> placed(bend, AcDb::kForRead);
    ASSERT_EQ(placed.openStatus(), Acad::eOk);
    EXPECT_LT(placed->getAnschluss(0)->getPosition().distanceTo(AcGePoint3d(0, 0, 30)), 200.0);
    EXPECT_FALSE(placed->getAnschluss(0)->isFree());
}

// An "SW" run falling 1 degree, slope on; three consumers above and beside it (DN 100, reached
// through the inclined plane) given first from the low end, then three beside it aimed along the
// tees' branches (DN 100, 70, 50). Each joint passes the walk apart from the builder, in the
// drawing and after it was saved and read back.
TEST_F(DrainageConnectorTest, ASceneOfSixConsumersOnAFallingRun)
{
    const double slope = kPi / 180.0;
    setSlope(true, slope);
    const double length = 12000.0;
    const auto zAt = [&](double x) { return -x * std::tan(slope); };
    const AcDbObjectId run = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, zAt(length)));
    const AcGeVector3d down = AcGeVector3d(0, -1, -1).normal();
    std::vector<AcDbObjectId> consumers{consumer({End{100, {11000, 1000, 600}, down}}),
                                        consumer({End{100, {9000, 800, 800}, down}}),
                                        consumer({End{100, {7000, 600, 600}, down}})};
    for (const auto& [x, dn] : {std::pair{5000.0, 100.0}, std::pair{3000.0, 70.0}, std::pair{1000.0, 50.0}}) {
        const AcGePoint3d at(x, 800, zAt(x));
        consumers.push_back(consumer({End{dn, at, aimAlongBranch(run, at, dn)}}));
    }
    DrainageConnectorInput input = inputOf({});
    for (const AcDbObjectId& id : consumers)
        input.objectIds.append(id);
    input.objectIds.append(run);
    auto engine = connector(false);
    EXPECT_EQ(this->run(*engine, std::move(input)), (Summary{6, 1, 6, 0}));
    std::vector<AcDbHandle> handles;
    for (const AcDbObjectId& id : consumers) {
        EXPECT_TRUE(pelmortest::walksJoinedTo(id, 0, isTee));
        handles.push_back(id.handle());
    }
    EXPECT_EQ(partsOf<qenDbTStueck>(db).size(), 6u);

    std::unique_ptr<AcDbDatabase> read = saveAndRead("drainage.dwg");
    EXPECT_EQ(partsOf<qenDbTStueck>(read.get()).size(), 6u);
    EXPECT_EQ(partsOf<qenDbRohr>(read.get()).size(), partsOf<qenDbRohr>(db).size());
    for (const AcDbHandle& handle : handles) {
        AcDbObjectId id;
        ASSERT_EQ(read->getAcDbObjectId(id, false, handle), Acad::eOk);
        EXPECT_TRUE(pelmortest::walksJoinedTo(id, 0, isTee)) << "read back";
    }
    // Every link of the drawing, by handles.
    int links = 0;
    for (const AcDbObjectId& id : partsOf<qenDbConnectedObject>(db)) {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        AcDbObjectId copyId;
        ASSERT_EQ(read->getAcDbObjectId(copyId, false, id.handle()), Acad::eOk);
        AcDbObjectPointer<qenDbConnectedObject> copy(copyId, AcDb::kForRead);
        ASSERT_EQ(copy.openStatus(), Acad::eOk);
        ASSERT_EQ(copy->getAnschlussCount(false), object->getAnschlussCount(false));
        for (int i = 0; i < object->getAnschlussCount(false); ++i) {
            const QenAnschluss* end = object->getAnschluss(i);
            const QenAnschluss* copied = copy->getAnschluss(i);
            ASSERT_EQ(copied->isFree(), end->isFree()) << i;
            if (end->isFree())
                continue;
            EXPECT_EQ(copied->getConBauteilId().handle(), end->getConBauteilId().handle()) << i;
            EXPECT_EQ(copied->getConAnsNr(), end->getConAnsNr()) << i;
            ++links;
        }
    }
    EXPECT_GT(links, 6 * 2);
}

// Three basins beside a run from x 0 to 4000 (DN 100, each 800 mm aside, aimed back at the run
// along (-1, -1, 0)): they join in either order, with and without end arcs, level or falling,
// and every piece of the run keeps running from x 0 to 4000 (falling where the run falls).
TEST_F(DrainageConnectorTest, BasinsGivenInEitherOrderJoinAndThePiecesOfTheRunKeepItsDirection)
{
    const double slope = kPi / 180.0;
    struct Case {
        const char* name;
        bool rising, endArcs, falling;
    };
    const Case cases[] = {
        {"falling order", false, false, false},          {"rising order", true, false, false},
        {"falling order, end arcs", false, true, false}, {"rising order, end arcs", true, true, false},
        {"rising order, sloped", true, false, true},     {"falling order, sloped", false, false, true},
    };
    double offset = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSlope(c.falling, c.falling ? slope : 0.0);
        // Each scene apart from the ones before it.
        const double y0 = offset;
        offset += 5000.0;
        const auto zAt = [&](double x) { return c.falling ? -x * std::tan(slope) : 0.0; };
        const AcDbObjectId run = pipeOn(L"SW", AcGePoint3d(0, y0, 0), AcGePoint3d(4000, y0, zAt(4000)));
        std::vector<AcDbObjectId> basins;
        for (const double x : {3600.0, 2400.0, 1200.0})
            basins.push_back(consumer({End{100, {x, y0 + 800, zAt(x)}, AcGeVector3d(-1, -1, 0).normal()}}));
        if (c.rising)
            std::reverse(basins.begin(), basins.end());
        DrainageConnectorInput input = inputOf({}, c.endArcs);
        for (const AcDbObjectId& id : basins)
            input.objectIds.append(id);
        input.objectIds.append(run);
        EXPECT_EQ(this->run(*connector(c.endArcs), std::move(input)), (Summary{3, 1, 3, 0}));
        for (const AcDbObjectId& id : basins)
            EXPECT_TRUE(pelmortest::walksJoinedTo(
                id, 0, [](const qenDbConnectedObject& o) { return isTee(o) || qenDbBogen::cast(&o) != nullptr; }));
        const RunPieces along = runPieces(y0, c.falling);
        EXPECT_GE(along.count, 3);
        EXPECT_GT(along.length, 2000.0);
    }
}

// A basin whose end bend lands inside the run, downstream of its free start: the bend joins the
// run towards the tee beyond it, and the run goes on unbroken from the bend to the free end.
TEST_F(DrainageConnectorTest, AnEndBendInsideTheRunJoinsItDownstreamAndTheRunStaysWhole)
{
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0));
    std::vector<AcDbObjectId> basins;
    for (const double x : {1200.0, 2400.0, 3600.0})
        basins.push_back(consumer({End{100, {x, 800, 0}, AcGeVector3d(-1, -1, 0).normal()}}));
    auto engine = connector(true);
    DrainageConnectorInput input = inputOf({}, true);
    for (const AcDbObjectId& id : basins)
        input.objectIds.append(id);
    input.objectIds.append(pipe);
    ASSERT_EQ(run(*engine, std::move(input)), (Summary{3, 1, 3, 0}));
    EXPECT_TRUE(endArc(*engine, basins[0]));
    for (const AcDbObjectId& id : basins)
        EXPECT_TRUE(pelmortest::walksJoinedTo(
            id, 0, [](const qenDbConnectedObject& o) { return isTee(o) || qenDbBogen::cast(&o) != nullptr; }));

    // Every tee is joined all round.
    int tees = 0;
    for (const AcDbObjectId& id : partsOf<qenDbTStueck>(db)) {
        AcDbObjectPointer<qenDbTStueck> tee(id, AcDb::kForRead);
        ++tees;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(tee->getAnschluss(i)->isFree()) << "tee at " << tee->getAnschluss(0)->getPosition().x << ": " << i;
    }
    EXPECT_EQ(tees, 2);

    // The end bend: the one with a connection on the run's axis.
    AcDbObjectId start;
    for (const AcDbObjectId& id : partsOf<qenDbBogen>(db)) {
        AcDbObjectPointer<qenDbBogen> bend(id, AcDb::kForRead);
        const QenAnschluss* in = bend->getAnschluss(0);
        if (std::fabs(in->getPosition().y) < 1.0 && std::fabs(in->getNormal().y) < 1e-6)
            start = id;
    }
    ASSERT_FALSE(start.isNull());

    // Along the axis from the bend: each joint closed, each step further towards +x, through both
    // tees, up to the run's free end at x 4000.
    AcDbObjectId at = start;
    int leave = 0, metTees = 0;
    double x = -1e9;
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE(step);
        AcDbObjectPointer<qenDbConnectedObject> object(at, AcDb::kForRead);
        ASSERT_EQ(object.openStatus(), Acad::eOk);
        const QenAnschluss* end = object->getAnschluss(leave);
        ASSERT_NE(end, nullptr);
        EXPECT_LT(std::fabs(end->getPosition().y), 1.0);
        EXPECT_GT(end->getPosition().x, x);
        x = end->getPosition().x;
        if (end->isFree())
            break;
        AcDbObjectPointer<qenDbConnectedObject> next(end->getConBauteilId(), AcDb::kForRead);
        ASSERT_EQ(next.openStatus(), Acad::eOk);
        const int entry = end->getConAnsNr();
        const QenAnschluss* back = next->getAnschluss(entry);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getConBauteilId(), at);
        EXPECT_LT(back->getPosition().distanceTo(end->getPosition()), 1.0);
        if (isTee(*next)) {
            ASSERT_LT(entry, 2) << "the run enters a tee through its branch";
            ++metTees;
        }
        leave = entry == 0 ? 1 : 0;
        at = next->objectId();
    }
    EXPECT_EQ(metTees, 2);
    EXPECT_NEAR(x, 4000.0, 1.0);
}

// The end bend at the free start of a run whose end is joined: the piece that replaces the run
// between the bend and the end's partner runs and falls from the bend towards that partner.
TEST_F(DrainageConnectorTest, ThePieceBehindAnEndBendRunsFromTheBendTowardsTheJoinedEnd)
{
    const AcDbObjectId pipe = runWithJoinedEnd();
    const AcDbObjectId basin = consumer({End{100, {-500, 500, 30}, AcGeVector3d(1, -1, 0).normal()}});
    auto engine = connector(true);
    EXPECT_EQ(run(*engine, inputOf({basin, pipe}, true)), (Summary{1, 1, 1, 0}));
    EXPECT_TRUE(endArc(*engine, basin));
    EXPECT_TRUE(pelmortest::walksJoinedTo(
        basin, 0, [](const qenDbConnectedObject& o) { return qenDbBogen::cast(&o) != nullptr; }));
    // The run's own piece and the short one beyond it.
    const RunPieces along = runPieces(0.0, true);
    EXPECT_EQ(along.count, 2);
    EXPECT_GT(along.length, 2800.0);
}
