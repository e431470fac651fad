// The records of a drainage run, its consumer and pipe candidates, the medium key of a layer and
// the target pipe of a consumer connection.
#include "DrainageConnectFixture.h"

#include "pelmor/connect/ConsumerCandidates.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TargetPipeFinder.h"

#include <cfloat>
#include <cmath>

using namespace DrainageConnect;
using drainagetest::End;

namespace {

// The list the records should carry by default; vector equality compares place by place, so the
// order counts. "VL" is left out on purpose of the tests: its layer has a medium key, yet no
// candidate list takes it.
const std::vector<CString> kTypes{L"MW", L"RW", L"SW"};

// Adds a hose to the fixture's parts: on an "SW" layer its medium is a listed one, so a test can
// show that the kind of object, too, decides what becomes a target pipe.
class DrainageCandidatesTest : public DrainageConnectTest {
protected:
    // A flexible pipe from a to b on the layer, closed.
    AcDbObjectId flexOn(const wchar_t* layer, const AcGePoint3d& a, const AcGePoint3d& b)
    {
        auto* hose = new qenDbFlexRohr();
        AcGePoint3dArray points;
        points.append(a);
        points.append(b);
        // The vertices go in before the object joins the drawing. Unlike pipeOn, no dimensions
        // record is set, since the candidate test asks for kind and layer alone.
        hose->setVertices(points);
        const AcDbObjectId id = append(hose);
        EXPECT_EQ(hose->setLayer(layers.at(layer)), Acad::eOk);
        hose->close();
        return id;
    }
};

}  // namespace

// A plain TEST, as the records need no drawing. The options and the input state their defaults
// separately, so both are checked; a default changed in one alone shows up here.
TEST(DrainageRecordsTest, DefaultsAndResults)
{
    const DrainageConnectorOptions options;
    EXPECT_TRUE(options.splitRightAngleTurns);
    EXPECT_FALSE(options.useEndArcs);
    EXPECT_EQ(options.tJunctionAngle, 45.0);
    EXPECT_EQ(options.arcAngle, 45.0);
    EXPECT_EQ(options.tConnectionVariants, (std::vector<int>{2, 4}));
    EXPECT_EQ(options.berechnungsTypen, kTypes);
    const DrainageConnectorInput input;
    EXPECT_TRUE(input.splitRightAngleTurns);
    EXPECT_FALSE(input.useEndArcs);
    EXPECT_EQ(input.tConnectionVariants, (std::vector<int>{2, 4}));
    EXPECT_EQ(input.berechnungsTypen, kTypes);
    EXPECT_EQ(input.objectIds.length(), 0);
    const DrainageConnectionResult result;
    // The number before any connection is -1, apart from the real ones, which start at 0.
    EXPECT_EQ(result.connectionNumber, -1);
    EXPECT_FALSE(result.succeeded);
    const DrainageConnectorResultsSummary summary;
    // The counts are unsigned, so a single sum of 0 stands for all four.
    EXPECT_EQ(summary.numberOfConsumerCandidates + summary.numberOfPipeCandidates +
                  summary.numberOfConnectedConsumers + summary.numberOfFailedConsumers,
              0u);
}

// The key is read from the layer whatever types a run lists: "VL" comes back although kTypes lacks
// it. The pipe made with "0" lies on the layer "OTHER", outside the mask, and gives an empty key,
// as a null id does.
TEST_F(DrainageCandidatesTest, TheLayerMediumKeyIsTheMediumOfTheLayerKey)
{
    const AcDbObjectId sw = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId flow = pipeOn(L"VL", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId other = pipeOn(L"0", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    // std::pair deduces a plain pointer from each literal, so the three pairs share one type
    // although L"" and L"SW" differ in length; the braced list needs that.
    for (const auto& [id, key] : {std::pair{sw, L"SW"}, std::pair{flow, L"VL"}, std::pair{other, L""}}) {
        AcDbObjectPointer<qenDbRohr> pipe(id, AcDb::kForRead);
        EXPECT_EQ(getLayerMediumKey(*pipe), CString(key)) << key;
    }
    EXPECT_EQ(getLayerMediumKey(AcDbObjectId::kNull), CString());
}

TEST_F(DrainageCandidatesTest, ConsumersAreNetComponentsWithAFreeConnectionOfAListedType)
{
    ConsumerCandidates consumers;
    consumers.berechnungsTypen = kTypes;
    const AcDbObjectId basin = consumer({End{50, {0, 500, 0}}});
    // The type is compared with case, so "sw" does not match the listed "SW" and this consumer
    // stays out.
    const AcDbObjectId lower = consumer({End{50, {0, 500, 0}, -AcGeVector3d::kYAxis, L"sw"}});
    const AcDbObjectId other = consumer({End{50, {0, 500, 0}, -AcGeVector3d::kYAxis, L"UDF"}});
    const AcDbObjectId occupied = consumer({End{50, {0, 500, 0}}});
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    link(occupied, 0, pipe, 0);
    // A pipe part with a free "SW" connection is no consumer.
    const AcDbObjectId part = pipeOn(L"SW", AcGePoint3d(0, 100, 0), AcGePoint3d(1000, 100, 0));
    {
        // The connection test alone accepts this pipe, which shows that add() also looks at the
        // kind of object. The inner block closes the pipe again before add() is given its id.
        AcDbObjectPointer<qenDbRohr> p(part, AcDb::kForWrite);
        p->getAnschluss(0)->setBerechnungsTyp(L"SW");
        EXPECT_TRUE(consumers.hasMatchingFreeConnection(*p));
    }
    // The second of two ends matches.
    const AcDbObjectId wc = consumer({End{100, {0, 500, 0}, -AcGeVector3d::kYAxis, L"UDF"}, End{100, {0, 600, 0}}});
    // Of the eight ids, "sw", "UDF", the occupied end, the pipe and the null id drop out; basin,
    // wc and the second basin stay. A repeat is kept here, whereas PipesCandidates drops it.
    for (const AcDbObjectId& id : {basin, lower, other, occupied, part, wc, basin, AcDbObjectId::kNull})
        consumers.add(id);
    EXPECT_EQ(consumers.ids(), (std::vector<AcDbObjectId>{basin, wc, basin})) << "in order, a repeat listed again";
    std::vector<AcDbObjectId> visited;
    // The visitor returns false after basin and true after wc, so the third entry, basin again, is
    // not reached.
    consumers.forEach([&](const qenDbConnectedObject& o) {
        visited.push_back(o.objectId());
        return visited.size() == 2;
    });
    EXPECT_EQ(visited, (std::vector<AcDbObjectId>{basin, wc})) << "true ends the visit";
}

TEST_F(DrainageCandidatesTest, TargetPipesAreStraightPipesOfAListedMediumEachOnce)
{
    PipesCandidates pipes;
    pipes.berechnungsTypen = kTypes;
    const AcDbObjectId a = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId b = pipeOn(L"RW", AcGePoint3d(0, 100, 0), AcGePoint3d(1000, 100, 0));
    const AcDbObjectId flow = pipeOn(L"VL", AcGePoint3d(0, 200, 0), AcGePoint3d(1000, 200, 0));
    const AcDbObjectId other = pipeOn(L"0", AcGePoint3d(0, 300, 0), AcGePoint3d(1000, 300, 0));
    const AcDbObjectId hose = flexOn(L"SW", AcGePoint3d(0, 400, 0), AcGePoint3d(1000, 400, 0));
    const AcDbObjectId basin = consumer({End{50, {0, 500, 0}}});
    // Each refused id fails for its own reason: "VL" is not listed, "0" gives no medium, the hose
    // is no straight pipe and the basin no pipe at all, though both lie on "SW". The repeated b
    // and a change neither count nor order.
    for (const AcDbObjectId& id : {b, a, flow, other, hose, basin, b, a})
        pipes.addPipe(id);
    EXPECT_EQ(pipes.count(), 2u);
    EXPECT_EQ(pipes.ids(), (std::vector<AcDbObjectId>{b, a})) << "insertion order";
    // The first removal finds b, the second finds nothing and says so. Adding b afterwards must
    // work, so a removed pipe may not be remembered as already seen.
    EXPECT_TRUE(pipes.removePipe(b));
    EXPECT_FALSE(pipes.removePipe(b));
    pipes.addPipe(b);
    EXPECT_EQ(pipes.ids(), (std::vector<AcDbObjectId>{a, b})) << "back at the end";
    // Only after the types are given.
    PipesCandidates untyped;
    // The types are applied while adding, not when the list is read: with none given, even an "SW"
    // pipe is turned away.
    untyped.addPipe(a);
    EXPECT_EQ(untyped.count(), 0u);
}

// Medium comes before distance. The pipes lie at y 0 ("SW"), 200 ("SW") and 400 ("RW"), and each
// consumer stands at x 500, so its distance to a pipe is the difference in y.
TEST_F(DrainageCandidatesTest, TheNearestPipeOfTheConnectionsMedium)
{
    PipesCandidates pipes;
    pipes.berechnungsTypen = kTypes;
    const AcDbObjectId farSw = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId nearRw = pipeOn(L"RW", AcGePoint3d(0, 400, 0), AcGePoint3d(1000, 400, 0));
    const AcDbObjectId nearSw = pipeOn(L"SW", AcGePoint3d(0, 200, 0), AcGePoint3d(1000, 200, 0));
    for (const AcDbObjectId& id : {farSw, nearRw, nearSw})
        pipes.addPipe(id);
    const AcDbObjectId rainwater = consumer({End{50, {500, 600, 0}, -AcGeVector3d::kYAxis, L"RW"}});
    // At y 390 the "RW" pipe is 10 away, the nearer "SW" pipe 190 and the other 390. End 0 must
    // therefore pass over the closest pipe and take the one at 200.
    const AcDbObjectId waste = consumer({End{50, {500, 390, 0}},
                                         End{50, {500, 390, 0}, -AcGeVector3d::kYAxis, L"sw"},
                                         End{50, {500, 390, 0}, -AcGeVector3d::kYAxis, L"UDF"}});
    // A rainwater end right beside the nearer "SW" pipe.
    const AcDbObjectId gully = consumer({End{50, {500, 210, 0}, -AcGeVector3d::kYAxis, L"RW"}});
    TargetPipeFinder finder;
    AcDbObjectPointer<qenDbConnectedObject> r(rainwater, AcDb::kForRead), w(waste, AcDb::kForRead);
    EXPECT_TRUE(finder.findTargetPipe(w.object(), 0).isNull()) << "no candidates set";
    finder.setPipesCandidates(&pipes);
    EXPECT_EQ(finder.findTargetPipe(r.object(), 0), nearRw);
    {
        AcDbObjectPointer<qenDbConnectedObject> g(gully, AcDb::kForRead);
        EXPECT_EQ(finder.findTargetPipe(g.object(), 0), nearRw) << "never the nearer \"SW\" pipe";
    }
    // The "RW" pipe lies nearer to the waste end than any "SW" pipe.
    EXPECT_EQ(finder.findTargetPipe(w.object(), 0), nearSw);
    EXPECT_TRUE(finder.findTargetPipe(w.object(), 1).isNull()) << "\"sw\" matches nothing";
    EXPECT_TRUE(finder.findTargetPipe(w.object(), 2).isNull()) << "not a listed type";
    // The ends are numbered 0 to 2, so 3 and -1 lie just outside; they and a null object give a
    // null id.
    EXPECT_TRUE(finder.findTargetPipe(w.object(), 3).isNull());
    EXPECT_TRUE(finder.findTargetPipe(w.object(), -1).isNull());
    EXPECT_TRUE(finder.findTargetPipe(nullptr, 0).isNull());
    r.close();
    // An occupied end has no target.
    w.close();
    // Both objects are opened for write in link, so the pointers that read them must be closed
    // first. End 0 had a target a moment ago; being joined is all that has changed.
    link(waste, 0, nearRw, 0);
    AcDbObjectPointer<qenDbConnectedObject> joined(waste, AcDb::kForRead);
    EXPECT_TRUE(finder.findTargetPipe(joined.object(), 0).isNull());
}

TEST_F(DrainageCandidatesTest, DistancesWithin1e10AreATieTheFirstVisitedWins)
{
    // The connection 1 above the first pipe's axis; the second pipe below it at a squared
    // distance of 1 + delta.
    const AcDbObjectId first = pipeOn(L"SW", AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    const AcDbObjectId basin = consumer({End{50, {500, 1, 0}}});
    {
        AcDbObjectPointer<qenDbConnectedObject> c(basin, AcDb::kForRead);
        AcDbObjectPointer<qenDbRohr> a(first, AcDb::kForRead);
        EXPECT_NEAR(squaredDistanceToPipe(c->getAnschluss(0), a.object()), 1.0, 1e-15);
        // A missing connection or pipe gives the largest double, so it cannot beat a real
        // distance.
        EXPECT_EQ(squaredDistanceToPipe(nullptr, a.object()), DBL_MAX);
        EXPECT_EQ(squaredDistanceToPipe(c->getAnschluss(0), nullptr), DBL_MAX);
        // Beyond the end the distance is to the end point.
        QenAnschluss beyond(*c->getAnschluss(0));
        beyond.setPosition(AcGePoint3d(1300, 400, 0));
        EXPECT_NEAR(squaredDistanceToPipe(&beyond, a.object()), 300.0 * 300.0 + 400.0 * 400.0, 1e-6);
    }
    // The flag counts only outside the tolerance of 1e-10 on squared distances. At -1e-9 the
    // second pipe is nearer by more than that and wins; at 1e-9 it loses; at 1e-11 either way the
    // order of visiting decides.
    const struct {
        double delta;
        bool secondWins;
    } cases[] = {{1e-11, false}, {-1e-11, false}, {-1e-9, true}, {1e-9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // The connection is at y 1, so a pipe at 1 + sqrt(1 + delta) lies sqrt(1 + delta) from it,
        // and squaring gives 1 + delta.
        const double y = 1.0 + std::sqrt(1.0 + c.delta);
        const AcDbObjectId second = pipeOn(L"SW", AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0));
        AcDbObjectPointer<qenDbConnectedObject> end(basin, AcDb::kForRead);
        {
            AcDbObjectPointer<qenDbRohr> b(second, AcDb::kForRead);
            // The tolerance of 1e-13 is a hundredth of the smallest delta, which proves that the
            // delta survived the rounding in y and in the distance.
            EXPECT_NEAR(squaredDistanceToPipe(end->getAnschluss(0), b.object()), 1.0 + c.delta, 1e-13);
        }
        // Both orders are tried: a tie must follow the order, while a real difference must give
        // the same pipe both times.
        for (const bool secondFirst : {false, true}) {
            PipesCandidates pipes;
            pipes.berechnungsTypen = kTypes;
            pipes.addPipe(secondFirst ? second : first);
            pipes.addPipe(secondFirst ? first : second);
            TargetPipeFinder finder;
            finder.setPipesCandidates(&pipes);
            const bool tie = std::fabs(c.delta) <= 1e-10;
            const AcDbObjectId expected = tie ? (secondFirst ? second : first) : (c.secondWins ? second : first);
            EXPECT_EQ(finder.findTargetPipe(end.object(), 0), expected) << secondFirst;
        }
        end.close();
        // The second pipe goes before the next case, so each case starts from the first pipe and
        // the basin alone.
        AcDbObjectPointer<qenDbRohr> gone(second, AcDb::kForWrite);
        gone->erase();
    }
}
