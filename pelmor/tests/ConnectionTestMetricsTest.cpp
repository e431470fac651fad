// The connection test metrics: the walk's path rule, the measured values, the printouts and the
// evaluators.
#include "ConnectionTestFixture.h"

#include "pelmor/connect/TConnectionTestEvaluators.h"
#include "pelmor/connect/TConnectionTestFunctions.h"

#include <acad/AcDbHandle.h>

#include <cfloat>
#include <cwchar>
#include <functional>
#include <iomanip>
#include <sstream>

using namespace TConnectionTestFunctions;
namespace ct = TConnectionTestFunctions::Test;

namespace {

// A right angle in radians. The descent and reduction angles are compared in rad, with a downward
// slope negative, so a pipe falling straight down gives -kHalfPi.
constexpr double kHalfPi = 1.5707963267948966;

// Renders a record through its own wide operator<< into a fresh stream with default formatting.
// Tests also use the text to compare two records. Numbers carry six significant digits there, so
// values that differ further down print alike.
template <class Record>
std::wstring printed(const Record& record)
{
    std::wostringstream text;
    text << record;
    return text.str();
}

// The handle as the printouts show it: uppercase hex without prefix or leading zeros. The outer
// cast matches the argument to %llX on platforms where uint64_t is not unsigned long long. 64 bits
// take at most 16 digits, so 32 characters are enough.
std::wstring hex(const AcDbObjectId& id)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%llX", static_cast<unsigned long long>(static_cast<std::uint64_t>(id.handle())));
    return text;
}

// A value line as the printouts write it: label to 50, ":", value right-aligned in 20.
std::wstring valueLine(const std::wstring& label, const std::wstring& value)
{
    // The label must have at most 50 characters and the value at most 20. The subtractions are
    // unsigned, so a longer text would wrap to a huge count and the string constructor would
    // throw. "bSuccess" (8) with "false" (5) gets 42 blanks before the colon and 15 after it.
    return label + std::wstring(50 - label.size(), L' ') + L":" + std::wstring(20 - value.size(), L' ') + value + L"\n";
}

// Adds the recurring tee-in-a-run drawing, a one-ended consumer and a tolerance setter to the
// welded parts of the base fixture. Tests draw parts first, then link them with join, and only
// then call the metrics, because the walk follows the stored connections.
class ConnectionTestMetricsTest : public ConnectionTestTest {
protected:
    // A tee at (1000, 0, 0) on a run along X with its branch towards +Y; the run pipes to x = 0
    // and x = 2000 are joined when asked.
    struct Run {
        // The branch end is a copy taken when the run was built. It gives the position for
        // attaching further parts, but does not follow later changes to the tee.
        AcDbObjectId tee, left, right;
        QenAnschluss branch;
    };
    // Draws the tee first and takes the pipe ends from its real end positions, so the joints have
    // no gap whatever the tee's dimensions are. Leaving out a join keeps the pipe in place and
    // omits only the link. The outer pipe ends, left 0 and right 1, stay free for the caller.
    Run teeRun(bool joinLeft = true, bool joinRight = true)
    {
        Run run;
        run.tee = teeAt(AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        // Ends 0 and 1 of the tee are its run, end 2 is the branch. With the run along +X, end 0
        // faces the left pipe.
        const QenAnschluss a = endOf(run.tee, 0), e = endOf(run.tee, 1);
        run.branch = endOf(run.tee, 2);
        run.left = pipeFromTo(AcGePoint3d(0, 0, 0), a.getPosition());
        run.right = pipeFromTo(e.getPosition(), AcGePoint3d(2000, 0, 0));
        if (joinLeft)
            join(run.left, 1, run.tee, 0);
        if (joinRight)
            join(run.tee, 1, run.right, 0);
        return run;
    }

    // A consumer valve at the point, its one end facing down -Y.
    AcDbObjectId consumerAt(const AcGePoint3d& at) { return valveWith({{at, -AcGeVector3d::kYAxis}}); }

    // Opens the object for write only inside this function. The smart pointer closes it on return,
    // so the metric called next can open it again.
    static void setTolerance(const AcDbObjectId& id, int i, double tolerance)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForWrite);
        object->getAnschluss(i)->setConnectionDistanceTolerance(tolerance);
    }
};

}  // namespace

// The blocks vary which ends of the tee are joined and what stands between start and tee. Where
// the walk succeeds, the branch and both run ends are joined; a joined run alone or a joined
// branch alone fails.
TEST_F(ConnectionTestMetricsTest, TheWalkSucceedsOnlyAtATeeBuiltIntoItsRun)
{
    // A consumer joined straight to the branch of a tee in a run: two visits.
    {
        const Run run = teeRun();
        const AcDbObjectId consumer = consumerAt(run.branch.getPosition());
        join(consumer, 0, run.tee, 2);
        // The second argument is the end of the start object through which the walk leaves. The
        // consumer is visit 1 and the tee visit 2.
        const Result::Topology t = ct::topology(consumer, 0);
        EXPECT_TRUE(t.bSuccess);
        EXPECT_EQ(t.numberOfObjects, 2u);
        EXPECT_EQ(t.startId, consumer);
        EXPECT_EQ(t.endId, run.tee);
        // The tee as start: one visit, decided by its own ends.
        const Result::Topology fromTee = ct::topology(run.tee, 0);
        EXPECT_TRUE(fromTee.bSuccess);
        EXPECT_EQ(fromTee.numberOfObjects, 1u);
        EXPECT_EQ(fromTee.startId, run.tee);
    }
    // Reached through a run end with the branch free.
    {
        const Run run = teeRun();
        // Leaves the left pipe by end 1 and enters the tee at run end 0. The tee is counted and
        // reported as endId even though the walk fails, so endId tells where the walk stopped, not
        // that it succeeded.
        const Result::Topology t = ct::topology(run.left, 1);
        EXPECT_FALSE(t.bSuccess);
        EXPECT_EQ(t.numberOfObjects, 2u);
        EXPECT_EQ(t.endId, run.tee);
    }
    // Branch joined, both run ends free.
    {
        // Both run pipes are still drawn touching the tee; only the links are missing. The failure
        // therefore comes from the stored connections, not from the geometry.
        const Run run = teeRun(false, false);
        const AcDbObjectId consumer = consumerAt(run.branch.getPosition());
        join(consumer, 0, run.tee, 2);
        const Result::Topology t = ct::topology(consumer, 0);
        EXPECT_FALSE(t.bSuccess);
        EXPECT_EQ(t.endId, run.tee);
    }
    // A valve after the start ends the walk there.
    {
        // The valve is linked to a run that lies 5000 away, which the topology does not mind. The
        // tee's branch is free here, so bSuccess would be false even if the walk went on; the
        // count of 2 and endId are what show that it stopped at the valve.
        const AcDbObjectId pipe = pipeFromTo(AcGePoint3d(0, 5000, 0), AcGePoint3d(1000, 5000, 0));
        const AcDbObjectId valve = valveWith({{AcGePoint3d(1000, 5000, 0), -AcGeVector3d::kXAxis},
                                              {AcGePoint3d(1200, 5000, 0), AcGeVector3d::kXAxis}});
        const Run run = teeRun();
        join(pipe, 1, valve, 0);
        join(valve, 1, run.left, 0);
        const Result::Topology t = ct::topology(pipe, 1);
        EXPECT_FALSE(t.bSuccess);
        EXPECT_EQ(t.numberOfObjects, 2u);
        EXPECT_EQ(t.endId, valve);
    }
    // A cap (one end) is not visited.
    {
        const AcDbObjectId pipe = pipeFromTo(AcGePoint3d(0, 6000, 0), AcGePoint3d(1000, 6000, 0));
        // Built like the valve above but with a single end. That excludes it only as a part to
        // walk into: the consumer in the first block also has one end and still counts, because it
        // is the start.
        const AcDbObjectId cap = valveWith({{AcGePoint3d(1000, 6000, 0), -AcGeVector3d::kXAxis}});
        join(pipe, 1, cap, 0);
        const Result::Topology t = ct::topology(pipe, 1);
        EXPECT_FALSE(t.bSuccess);
        EXPECT_EQ(t.numberOfObjects, 1u);
        EXPECT_EQ(t.endId, pipe);
        // The type list holds the same visits as the topology count, so the cap is absent here
        // too.
        EXPECT_EQ(ct::sequentialArrangementOfObjectTypes(pipe, 1).objectTypes,
                  std::vector<std::wstring>{L"qenDbRohr"});
    }
}

// A bad start must give untouched records instead of a crash or a partial result, and the
// evaluators must then stop at the topology without looking at the other records.
TEST_F(ConnectionTestMetricsTest, AStartThatDoesNotOpenIsNoVisitAndFailsEveryEvaluatorAtTheTopology)
{
    const AcDbObjectId pipe = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    // A null id, an index one past the pipe's ends 0 and 1, and a negative index. Only the first
    // element spells out std::pair; it fixes the element type for the braced ones after it.
    for (const auto& [id, index] : {std::pair{AcDbObjectId::kNull, 0}, {pipe, 2}, {pipe, -1}}) {
        const Result::TConnectionTests tests = ct::tConnectionTests(id, index);
        EXPECT_FALSE(tests.topology.bSuccess);
        EXPECT_EQ(tests.topology.numberOfObjects, 0u);
        EXPECT_TRUE(tests.topology.startId.isNull());
        // The maximum starts at the lowest double and the minimum at the highest, so the first
        // measured value replaces either. Finding them unchanged proves that nothing was measured.
        EXPECT_EQ(tests.maximumDescentAngle.maximumDescentAngle, -DBL_MAX);
        EXPECT_EQ(tests.minimumDescentAngle.minimumDescentAngle, DBL_MAX);
        EXPECT_TRUE(tests.maximumDistanceBetweenLinks.connectedLinks.objectIdA.isNull());
        EXPECT_EQ(tests.pathLength.numberOfObjects, 0u);

        // Null ids print as handle 0. The evaluators for files return this whole record as their
        // message, without a threshold line in front.
        const std::wstring topology = L"Topology\n" + valueLine(L"bSuccess", L"false") +
                                      valueLine(L"numberOfObjects", L"0") + valueLine(L"startId.handle", L"0") +
                                      valueLine(L"endId.handle", L"0");
        // No thresholds are set on these four. The topology is judged before the values, so the
        // outcome does not depend on them.
        ct::EvaluatorWithoutDrainageContext plain;
        ct::EvaluatorWithDrainageContext drainage;
        ct::EvaluatorWithoutDrainageContextForAcDbText plainText;
        ct::EvaluatorWithDrainageContextForAcDbText drainageText;
        // The casts to the common base are needed because a braced list of different pointer types
        // has no deducible element type.
        for (const ct::Evaluator* file : {static_cast<const ct::Evaluator*>(&plain), static_cast<const ct::Evaluator*>(&drainage)}) {
            const ct::EvaluatorResult r = file->evaluate(tests);
            EXPECT_FALSE(r.passed);
            EXPECT_EQ(r.message, topology);
        }
        for (const ct::Evaluator* text : {static_cast<const ct::Evaluator*>(&plainText), static_cast<const ct::Evaluator*>(&drainageText)}) {
            const ct::EvaluatorResult r = text->evaluate(tests);
            EXPECT_FALSE(r.passed);
            EXPECT_EQ(r.message, L"Topologie fehlerhaft");
        }
    }
}

TEST_F(ConnectionTestMetricsTest, ALevelPathDescendsByZeroAndKeepsTheEarliestVisit)
{
    // consumer -> branch pipe -> tee: every candidate is 0; the consumer's visit keeps it.
    const Run run = teeRun();
    // Drawn from the tee outwards, so its end 0 is at the tee and end 1 at the consumer. The walk
    // therefore enters it at end 1, which is the linkNrB expected below.
    const AcDbObjectId branch = pipeFromTo(run.branch.getPosition(), AcGePoint3d(1000, 1000, 0));
    const AcDbObjectId consumer = consumerAt(AcGePoint3d(1000, 1000, 0));
    join(consumer, 0, branch, 1);
    join(branch, 0, run.tee, 2);
    const Result::TConnectionTests tests = ct::tConnectionTests(consumer, 0);
    EXPECT_TRUE(tests.topology.bSuccess);
    // A later visit replaces the record only if it is strictly better. With 0 at each candidate
    // the first visit stays, and its order number is 1 because visits are counted from 1.
    for (const auto* record : {&tests.maximumDescentAngle.optimumLink, &tests.minimumDescentAngle.optimumLink}) {
        EXPECT_EQ(record->objectId, consumer);
        EXPECT_EQ(record->linkNr, 0);
        EXPECT_EQ(record->objectOrderNr, 1u);
    }
    EXPECT_EQ(tests.maximumDescentAngle.maximumDescentAngle, 0.0);
    EXPECT_EQ(tests.minimumDescentAngle.minimumDescentAngle, 0.0);
    // The closing tee is counted and listed, never measured: its far run end is 500 away.
    {
        // Pulls the run pipe's end back while the link to the tee remains. If the tee's run joint
        // were measured, the maximum distance would become 500 instead of staying 0. The block
        // closes the pipe before the metrics run again.
        AcDbObjectPointer<qenDbRohr> left(run.left, AcDb::kForWrite);
        left->getAnschluss(1)->setPosition(left->getAnschluss(1)->getPosition() - AcGeVector3d(500, 0, 0));
    }
    const Result::TConnectionTests again = ct::tConnectionTests(consumer, 0);
    EXPECT_EQ(again.maximumDistanceBetweenLinks.numberOfObjects, 3u);
    // Both measured joints, consumer to branch pipe and branch pipe to tee, have distance 0. The
    // tie again keeps the earlier one, so the recorded pair is consumer and branch.
    EXPECT_EQ(again.maximumDistanceBetweenLinks.maximumDistanceBetweenLinks, 0.0);
    EXPECT_EQ(again.maximumDistanceBetweenLinks.connectedLinks.objectIdA, consumer);
    EXPECT_EQ(again.maximumDistanceBetweenLinks.connectedLinks.objectIdB, branch);
    EXPECT_EQ(again.maximumDistanceBetweenLinks.connectedLinks.linkNrB, 1);
    EXPECT_EQ(again.pathLength.numberOfObjects, 3u);
    // Only the branch pipe adds length. The path ends where the tee's branch begins, so nothing
    // inside the tee is added although it counts as the third object.
    EXPECT_NEAR(again.pathLength.pathLength, AcGePoint3d(1000, 1000, 0).distanceTo(run.branch.getPosition()), 1e-9);
    EXPECT_TRUE(again.pathLength.lastPosition.point3d().isEqualTo(run.branch.getPosition()));
    EXPECT_EQ(again.sequentialArrangementOfObjectTypes.objectTypes,
              (std::vector<std::wstring>{L"qenDbNetComponent", L"qenDbRohr", L"qenDbTStueck"}));
}

TEST_F(ConnectionTestMetricsTest, AVerticalPipeDescendsByMinusHalfPiDownwardsAndRisesUpwards)
{
    // Expected sign: from z = 1000 to z = 200 the path falls and gives -pi/2, from -1000 to -200
    // it rises and gives +pi/2. The branch points towards the arriving pipe in both cases.
    struct Case {
        const char* what;
        AcGePoint3d from, to;
        AcGeVector3d branchSide;
        double expected;
    } cases[] = {
        {"down", AcGePoint3d(0, 0, 1000), AcGePoint3d(0, 0, 200), AcGeVector3d::kZAxis, -kHalfPi},
        {"up", AcGePoint3d(0, 0, -1000), AcGePoint3d(0, 0, -200), -AcGeVector3d::kZAxis, kHalfPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AcDbObjectId tee = teeAt(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, c.branchSide);
        const AcDbObjectId pipe = pipeFromTo(c.from, c.to);
        // The run ends of this tee stay free, so the topology would fail. The descent functions
        // still deliver their values, and with the pipe as the only measured object maximum and
        // minimum agree.
        join(pipe, 1, tee, 2);
        EXPECT_NEAR(ct::maximumDescentAngle(pipe, 1).maximumDescentAngle, c.expected, 1e-12);
        EXPECT_NEAR(ct::minimumDescentAngle(pipe, 1).minimumDescentAngle, c.expected, 1e-12);
    }
    // A slope of 1e-11 counts as level and must give exactly 0, hence the comparison without
    // tolerance. The next vector has length sqrt(2) and falls at 45 degrees, so -pi/4 shows that
    // the input need not be normalized.
    EXPECT_EQ(ct::descentAngle(AcGeVector3d(1, 0, 1e-11)), 0.0);
    EXPECT_NEAR(ct::descentAngle(AcGeVector3d(1, 0, -1)), -kHalfPi / 2.0, 1e-12);
}

TEST_F(ConnectionTestMetricsTest, OnlyAnEccentricReducerOfTwoSizesOffAVerticalRunMeasuresItsOffset)
{
    // The flag separates "measured as 0" from "not measured": the offset pointing up gives a
    // recorded 0, while a concentric reducer leaves no record. The angle is taken against straight
    // up, so a sideways offset gives pi/2.
    struct Case {
        const char* what;
        AcDbObjectId record;
        AcGeVector3d axis, side;
        bool recorded;
        double expected;
    } cases[] = {
        {"concentric", reducerRecord, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, false, 0.0},
        {"eccentric of equal sizes", equalEccentricRecord, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, false, 0.0},
        {"offset up", eccentricRecord, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, true, 0.0},
        {"offset sideways", eccentricRecord, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, true, kHalfPi},
        {"vertical run", eccentricRecord, -AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, false, 0.0},
    };
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        y += 3000.0;
        const AcGePoint3d start(1000, y, 0);
        // The reducer sits between two pipes whose ends are taken from its own ends, so the chain
        // is straight and gapless for every axis. Visits are pipe 1, reducer 2, pipe 3, where the
        // free end stops the walk.
        const AcDbObjectId before = pipeFromTo(start - c.axis * 1000.0, start);
        const AcDbObjectId reducer = reducerAt(c.record, start, c.axis, c.side);
        const QenAnschluss out = endOf(reducer, 1);
        const AcDbObjectId after = pipeFromTo(out.getPosition(), out.getPosition() + c.axis * 1000.0);
        join(before, 1, reducer, 0);
        join(reducer, 1, after, 0);
        const Result::MaximumReductionDeviationAngle r = ct::maximumReductionDeviationAngle(before, 1);
        EXPECT_EQ(r.numberOfObjects, 3u);
        // A null objectId is the sign that nothing was recorded; the evaluators rely on the same
        // sign.
        EXPECT_EQ(!r.optimumLink.objectId.isNull(), c.recorded);
        if (c.recorded) {
            EXPECT_NEAR(r.maximumReductionDeviationAngle, c.expected, 1e-9);
            EXPECT_EQ(r.optimumLink.objectId, reducer);
            // The reducer is recorded with the end by which the walk leaves it.
            EXPECT_EQ(r.optimumLink.linkNr, 1);
            EXPECT_EQ(r.optimumLink.objectOrderNr, 2u);
        } else {
            EXPECT_EQ(r.maximumReductionDeviationAngle, -DBL_MAX);
        }
    }
}

TEST_F(ConnectionTestMetricsTest, ConnectionToleranceWidensAnEndAlongItsNormal)
{
    // The tolerances of both ends are subtracted from the gap and the rest stops at 0. A gap of 25
    // with 10 on each side leaves 5; a gap of 4 with 10 on either side leaves 0, not -6.
    struct Case {
        double toleranceA, toleranceB, gap, expected;
    } cases[] = {
        {0, 0, 0, 0}, {10, 0, 4, 0}, {0, 0, 4, 4}, {0, 10, 4, 0}, {10, 10, 25, 5}, {1e-11, 0, 4, 4},
    };
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.toleranceA << " " << c.toleranceB << " " << c.gap);
        y += 1000.0;
        const AcDbObjectId a = pipeFromTo(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0));
        // The gap runs along X, the direction of both end normals, so the tolerances can close it.
        const AcDbObjectId b = pipeFromTo(AcGePoint3d(1000 + c.gap, y, 0), AcGePoint3d(2000, y, 0));
        join(a, 1, b, 0);
        setTolerance(a, 1, c.toleranceA);
        setTolerance(b, 0, c.toleranceB);
        const Result::MaximumDistanceBetweenLinks d = ct::maximumDistanceBetweenLinks(a, 1);
        EXPECT_NEAR(d.maximumDistanceBetweenLinks, c.expected, 1e-9);
        EXPECT_EQ(d.connectedLinks.objectIdA, a);
        EXPECT_EQ(d.connectedLinks.objectOrderNrA, 1u);
    }
    // Missing ends give the largest possible distance, so they cannot be mistaken for a perfect
    // fit.
    EXPECT_EQ(ct::linkedDistance(nullptr, nullptr), DBL_MAX);
}

// Each single function must agree with the combined run. The chain is deliberately crooked so that
// the compared records hold real values.
TEST_F(ConnectionTestMetricsTest, EachFunctionEqualsItsPartOfTheWholeTest)
{
    // consumer -> pipe -> eccentric reducer (offset sideways) -> kinked pipe 3 mm off -> tee.
    const Run run = teeRun();
    const AcDbObjectId consumer = valveWith({{AcGePoint3d(-3000, 0, 500), AcGeVector3d(1, 0, -0.1).normal()}});
    const AcDbObjectId first = pipeFromTo(AcGePoint3d(-3000, 0, 500), AcGePoint3d(-2000, 0, 400));
    // The first pipe falls 100 over 1000 while the reducer is level, which makes an angle of about
    // 0.1 rad at this joint.
    const AcDbObjectId reducer = reducerAt(eccentricRecord, AcGePoint3d(-2000, 0, 400), AcGeVector3d::kXAxis,
                                           AcGeVector3d::kYAxis);
    const QenAnschluss out = endOf(reducer, 1);
    // Starts 3 beyond the reducer and ends at y = 30, while the run pipe it is joined to starts at
    // the origin. That second joint therefore has a gap of 30.
    const AcDbObjectId kinked = pipeFromTo(out.getPosition() + AcGeVector3d(3, 0, 0), AcGePoint3d(0, 30, 0));
    join(consumer, 0, first, 0);
    join(first, 1, reducer, 0);
    join(reducer, 1, kinked, 0);
    join(kinked, 1, run.left, 0);
    // Without this second consumer the tee's branch would be free and the topology would fail.
    join(consumerAt(run.branch.getPosition()), 0, run.tee, 2);

    const Result::TConnectionTests all = ct::tConnectionTests(consumer, 0);
    // Consumer, first pipe, reducer, kinked pipe, left run pipe and tee. The second consumer is
    // not on the path.
    EXPECT_EQ(all.topology.numberOfObjects, 6u);
    EXPECT_TRUE(all.topology.bSuccess);
    EXPECT_GT(all.maximumDistanceBetweenLinks.maximumDistanceBetweenLinks, 2.9);
    EXPECT_GT(all.maximumAngleDeviationBetweenLinks.maximumAngleDeviationBetweenLinks, 0.01);
    EXPECT_FALSE(all.maximumReductionDeviationAngle.optimumLink.objectId.isNull());

    const Result::Topology t = ct::topology(consumer, 0);
    EXPECT_EQ(printed(t), printed(all.topology));
    EXPECT_EQ(printed(ct::maximumDistanceBetweenLinks(consumer, 0)), printed(all.maximumDistanceBetweenLinks));
    EXPECT_EQ(printed(ct::maximumAngleDeviationBetweenLinks(consumer, 0)),
              printed(all.maximumAngleDeviationBetweenLinks));
    EXPECT_EQ(printed(ct::maximumDescentAngle(consumer, 0)), printed(all.maximumDescentAngle));
    EXPECT_EQ(printed(ct::minimumDescentAngle(consumer, 0)), printed(all.minimumDescentAngle));
    EXPECT_EQ(printed(ct::maximumReductionDeviationAngle(consumer, 0)), printed(all.maximumReductionDeviationAngle));
    const Result::PathLength length = ct::pathLength(consumer, 0);
    // Compared field by field and unrounded, as are the object types below; the records above are
    // compared by their printed text.
    EXPECT_EQ(length.pathLength, all.pathLength.pathLength);
    EXPECT_EQ(length.numberOfObjects, all.pathLength.numberOfObjects);
    EXPECT_TRUE(length.lastPosition.point3d().isEqualTo(all.pathLength.lastPosition.point3d()));
    const Result::SequentialArrangementOfObjectTypes types = ct::sequentialArrangementOfObjectTypes(consumer, 0);
    EXPECT_EQ(types.objectTypes, all.sequentialArrangementOfObjectTypes.objectTypes);
    EXPECT_EQ(types.numberOfObjects, all.sequentialArrangementOfObjectTypes.numberOfObjects);
}

TEST_F(ConnectionTestMetricsTest, PrintoutsPadLabelsAndRightAlignValues)
{
    const AcDbObjectId a = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId b = pipeFromTo(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0));
    Result::Topology topology;
    topology.bSuccess = true;
    topology.numberOfObjects = 12;
    topology.startId = a;
    topology.endId = b;
    // Some lines are spelled out in full, so the column widths are also checked without the help
    // of valueLine.
    EXPECT_EQ(printed(topology),
              L"Topology\n"
              L"bSuccess                                          :                true\n"
              L"numberOfObjects                                   :                  12\n" +
                  valueLine(L"startId.handle", hex(a)) + valueLine(L"endId.handle", hex(b)));

    Result::MaximumDistanceBetweenLinks distance;
    distance.maximumDistanceBetweenLinks = 1234.56789;
    distance.numberOfObjects = 3;
    // In order: objectIdA, objectIdB, linkNrA, linkNrB, objectOrderNrA. The distance 1234.56789 is
    // cut to six significant digits, 1234.57.
    distance.connectedLinks = {a, b, 1, 0, 2};
    EXPECT_EQ(printed(distance),
              L"MaximumDistanceBetweenLinks\n"
              L"maximumDistanceBetweenLinks                       :             1234.57\n"
              L"numberOfObjects                                   :                   3\n"
              L"ConnectedLinks\n" +
                  valueLine(L"objectIdA.handle", hex(a)) + valueLine(L"objectIdB.handle", hex(b)) +
                  L"linkNrA                                           :                   1\n"
                  L"linkNrB                                           :                   0\n"
                  L"objectOrderNrA                                    :                   2\n");
    // A record nobody has filled prints its starting values: the lowest double, link numbers -1,
    // order number 0 and null handles.
    Result::MaximumAngleDeviationBetweenLinks angle;
    EXPECT_EQ(printed(angle), L"MaximumAngleDeviationBetweenLinks\n" +
                                  valueLine(L"maximumAngleDeviationBetweenLinks", L"-1.79769e+308") +
                                  valueLine(L"numberOfObjects", L"0") + L"ConnectedLinks\n" +
                                  valueLine(L"objectIdA.handle", L"0") + valueLine(L"objectIdB.handle", L"0") +
                                  valueLine(L"linkNrA", L"-1") + valueLine(L"linkNrB", L"-1") +
                                  valueLine(L"objectOrderNrA", L"0"));

    const std::wstring optimum = L"OptimumLink\n" + valueLine(L"objectId.handle", hex(b)) + valueLine(L"linkNr", L"1") +
                                 valueLine(L"objectOrderNr", L"4");
    Result::MaximumDescentAngle maximum;
    maximum.maximumDescentAngle = 1e-7;
    maximum.numberOfObjects = 5;
    maximum.optimumLink = {b, 1, 4};
    EXPECT_EQ(printed(maximum), L"MaximumDescentAngle\n" + valueLine(L"maximumDescentAngle", L"1e-07") +
                                    valueLine(L"numberOfObjects", L"5") + optimum);
    Result::MinimumDescentAngle minimum;
    minimum.minimumDescentAngle = -0.5;
    minimum.numberOfObjects = 5;
    minimum.optimumLink = {b, 1, 4};
    EXPECT_EQ(printed(minimum), L"MinimumDescentAngle\n" + valueLine(L"minimumDescentAngle", L"-0.5") +
                                    valueLine(L"numberOfObjects", L"5") + optimum);
    Result::MaximumReductionDeviationAngle reduction;
    reduction.maximumReductionDeviationAngle = kHalfPi;
    reduction.numberOfObjects = 5;
    reduction.optimumLink = {b, 1, 4};
    EXPECT_EQ(printed(reduction), L"MaximumReductionDeviationAngle\n" +
                                      valueLine(L"maximumReductionDeviationAngle", L"1.5708") +
                                      valueLine(L"numberOfObjects", L"5") + optimum);

    // The caller's stream state does not leak into the printout.
    std::wostringstream odd;
    // With these settings 1e-7 would print as 0.00 and the padding as asterisks. The record must
    // still come out as on a default stream.
    odd << std::fixed << std::setprecision(2);
    odd.fill(L'*');
    odd << maximum;
    EXPECT_EQ(odd.str(), printed(maximum));
}

TEST_F(ConnectionTestMetricsTest, EvaluatorsJudgeRecordedValuesInOrderAndTheFirstFailureDecides)
{
    const AcDbObjectId a = pipeFromTo(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    Result::TConnectionTests tests;
    // Must be true, or every evaluation below would end at the topology.
    tests.topology.bSuccess = true;

    ct::EvaluatorWithDrainageContext drainage;
    ct::EvaluatorWithDrainageContextForAcDbText drainageText;
    // One loop can set both because the text evaluator derives from the file one and shares its
    // threshold fields.
    for (ct::EvaluatorWithDrainageContext* e : {&drainage, static_cast<ct::EvaluatorWithDrainageContext*>(&drainageText)}) {
        e->maximumDistanceThreshold = 1.0;
        e->maximumAngleDeviationThreshold = 0.1;
        e->maximumDescentAngleThreshold = 0.0;
        e->minimumDescentAngleThreshold = -0.01;
        e->maximumReductionDeviationThreshold = 0.1;
    }
    ct::EvaluatorWithoutDrainageContext plain;
    plain.maximumDistanceThreshold = 1.0;
    plain.maximumAngleDeviationThreshold = 0.1;

    // Nothing recorded: the initial extremes are never compared.
    EXPECT_TRUE(drainage.evaluate(tests).passed);
    // The untouched minimum is DBL_MAX, far above its threshold of -0.01, so comparing it would
    // fail here. The null object ids keep it out.
    EXPECT_TRUE(drainage.evaluate(tests).message.empty());
    EXPECT_TRUE(drainageText.evaluate(tests).passed);

    // Maximum descent 0 against 0 passes, 1e-9 fails, 1e-11 passes.
    tests.minimumDescentAngle.minimumDescentAngle = -1.0;
    // Setting an object id marks the value as recorded. The minimum of -1 lies below -0.01 and
    // passes, so only the maximum can fail in the loop.
    tests.minimumDescentAngle.optimumLink.objectId = a;
    tests.maximumDescentAngle.optimumLink.objectId = a;
    // The comparison has a small tolerance: 1e-11 over the threshold is accepted, 1e-9 is not.
    for (const auto& [value, passes] : {std::pair{0.0, true}, {1e-9, false}, {1e-11, true}}) {
        tests.maximumDescentAngle.maximumDescentAngle = value;
        EXPECT_EQ(drainage.evaluate(tests).passed, passes) << value;
        EXPECT_EQ(drainageText.evaluate(tests).passed, passes) << value;
        EXPECT_TRUE(plain.evaluate(tests).passed) << "no descent check without drainage context";
    }
    EXPECT_EQ(drainage.evaluate(tests).message, L"");
    // The loop ended on 1e-11, which passes. The failing value is put back for the messages here
    // and for the third step of the table below.
    tests.maximumDescentAngle.maximumDescentAngle = 1e-9;
    std::wostringstream descent;
    descent << L"threshold: 0\n" << tests.maximumDescentAngle;
    EXPECT_EQ(drainage.evaluate(tests).message, descent.str());
    EXPECT_EQ(drainageText.evaluate(tests).message, L"Grenzwert überschritten, Maximaler Gefällewinkel (in rad): 1e-09 > 0");

    // Every check at once: the first decides, distance before angle before descent.
    tests.maximumDistanceBetweenLinks.maximumDistanceBetweenLinks = 5.0;
    tests.maximumDistanceBetweenLinks.connectedLinks.objectIdA = a;
    tests.maximumAngleDeviationBetweenLinks.maximumAngleDeviationBetweenLinks = 0.5;
    tests.maximumAngleDeviationBetweenLinks.connectedLinks.objectIdA = a;
    tests.maximumReductionDeviationAngle.maximumReductionDeviationAngle = 1.0;
    tests.maximumReductionDeviationAngle.optimumLink.objectId = a;
    // The message expected at this stage, and the change that leads to the next one. The lambdas
    // hold tests by reference, so their changes add up from step to step.
    struct Step {
        const wchar_t* text;
        std::function<void()> mend;
    } steps[] = {
        {L"Grenzwert überschritten, Maximale Distanzabweichung (in mm) für verbundene Anschlüsse: 5 > 1",
         [&] { tests.maximumDistanceBetweenLinks.maximumDistanceBetweenLinks = 1.0; }},
        {L"Grenzwert überschritten, Maximale Winkelabweichung (in rad) für verbundene Anschlüsse: 0.5 > 0.1",
         [&] { tests.maximumAngleDeviationBetweenLinks.maximumAngleDeviationBetweenLinks = 0.0; }},
        {L"Grenzwert überschritten, Maximaler Gefällewinkel (in rad): 1e-09 > 0",
         [&] { tests.maximumDescentAngle.maximumDescentAngle = 0.0; }},
        {L"Grenzwert überschritten, Maximale Winkelabweichung (in rad) für Reduktionen: 1 > 0.1",
         [&] { tests.minimumDescentAngle.minimumDescentAngle = -0.001; }},
        {L"Grenzwert überschritten, Minimaler Gefällewinkel (in rad): -0.001 > -0.01",
         [&] { tests.minimumDescentAngle.minimumDescentAngle = -0.02; }},
        {L"Grenzwert überschritten, Maximale Winkelabweichung (in rad) für Reduktionen: 1 > 0.1",
         [&] { tests.maximumReductionDeviationAngle.maximumReductionDeviationAngle = 0.05; }},
    };
    // The reduction fails from the start, yet its message comes fourth. That step then makes the
    // minimum descent fail as well, and the minimum is reported first, which proves it is judged
    // before the reduction. The first mend sets the distance to its threshold of 1, so equality
    // passes.
    for (const Step& step : steps) {
        const ct::EvaluatorResult text = drainageText.evaluate(tests);
        EXPECT_FALSE(text.passed);
        EXPECT_EQ(text.message, step.text);
        EXPECT_FALSE(drainage.evaluate(tests).passed);
        // Must come after both evaluators have judged the current state, since it already prepares
        // the next step.
        step.mend();
    }
    EXPECT_TRUE(drainage.evaluate(tests).passed);
    EXPECT_TRUE(drainageText.evaluate(tests).passed);

    // The file wording of the first check after the topology.
    tests.maximumDistanceBetweenLinks.maximumDistanceBetweenLinks = 5.0;
    std::wostringstream distance;
    distance << L"threshold: 1\n" << tests.maximumDistanceBetweenLinks;
    EXPECT_EQ(plain.evaluate(tests).message, distance.str());
    EXPECT_EQ(drainage.evaluate(tests).message, distance.str());
    ct::EvaluatorWithoutDrainageContextForAcDbText plainText;
    // The angle threshold can stay unset because the distance fails first and decides the result.
    plainText.maximumDistanceThreshold = 1.0;
    EXPECT_EQ(plainText.evaluate(tests).message,
              L"Grenzwert überschritten, Maximale Distanzabweichung (in mm) für verbundene Anschlüsse: 5 > 1");
}
