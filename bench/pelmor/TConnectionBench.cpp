// The T-connection builder: one connection per variant (0 to 4) on a level pipe through all three
// steps (new parts, insertion, run rebuilt), the drawing cleared after each; and the bend-angle
// search's residual solved by TOMS 748 (bracket_and_solve_root) beside a bisection of the same
// residual to the same width ("evaluations" per root; the two rows of one run give the ratio).
#include "PipeBenchSupport.h"

#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/connect/TeeApproachResidual.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>
#include <boost/math/tools/roots.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Angles in radians are built from this; the tee factory below is given its angle as 90.0 instead.
constexpr double kPi = 3.14159265358979323846;

AcDbDatabase* drawing()
{
    // The static runs the setup once, so the welded-to-welded pair is registered a single time
    // however often the benchmarks are called. A null result is kept as well: after a failure each
    // later call returns null without another attempt.
    static AcDbDatabase* const db = []() -> AcDbDatabase* {
        AcDbDatabase* made = pipebench::benchDrawing();
        if (made == nullptr)
            return nullptr;
        QenAnschlussBauteilData::initStaticData(L"");
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
        return made;
    }();
    return db;
}

std::wstring catalogue(const std::wstring& id, const std::wstring& head, const std::wstring& leaves)
{
    // The head and each leaf line have to end with their own newline, since nothing is added
    // between the pieces. An empty head leaves the Items block directly after the two VERBINDUNG
    // lines.
    return L"D {\n ID=" + id + L"\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n" + head +
           L" Items {\n" + leaves + L" }\n}\n";
}

// Welded pipes, bends of 45 and 90 degrees and a 90-degree tee, all DN 100; the pipe record.
AcDbObjectId pipeRecord(AcDbDatabase& db)
{
    // Built on the first call only, so the record belongs to the database of that call; a later
    // call with another database would get the same id back.
    static AcDbObjectId record = [&db]() {
        const std::wstring bends = L"  B=B::100:110:3:2:90:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n"
                                   L"  B=B::100:110:3:2:45:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
        const std::wstring tee = L"  T=T::3:100:110:100:3.6:0:0:0:0:0:100:110:100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:"
                                 L"DA:DT:DE\n";
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
        auto* set = new qenPartsSet();
        AcDbObjectId setId, pipes;
        // The set stays open after the dictionary is closed, because the loop below still appends
        // to it.
        root->setAt(L"Piping_TCONNECT", set, setId);
        root->close();
        const std::vector<std::pair<const wchar_t*, std::wstring>> dicts = {
            {L"Rohre rawData V2",
             catalogue(L"P", L"", L"  P=P:100:110:0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n")},
            {L"Boegen rawData", catalogue(L"B", L"", bends)},
            {L"TStueck rawData V1", catalogue(L"T", L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=90\n", tee)}};
        for (const auto& [type, text] : dicts) {
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
            AcDbObjectId dictId;
            db.addAcDbObject(dictId, dict);
            std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
            dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
            set->appendDict(dict, dict->getSetGroupName());
            // Only the first pass finds a null id, so the pipe catalogue has to stay first in the
            // list; with the bends first, the record looked up below would come from the bends.
            if (pipes.isNull())
                pipes = dictId;
            dict->close();
        }
        set->close();
        // The dictionary can be opened again here because the loop closed it. The key 100.0 is the
        // DN of the single pipe leaf.
        AcDbObjectPointer<qenPartsDataDict> dict(pipes, AcDb::kForRead);
        return dict->getAt(100.0);
    }();
    return record;
}

AcDbObjectId pipeFromTo(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b)
{
    // The pipe is given its axis, appended to the current space and only then given its
    // dimensions, while it is still open from the append. It is closed before the id is returned,
    // so callers can open it in the mode they need.
    auto* p = new qenDbRohr();
    p->setGeometry(a, b, (b - a).perpVector());
    AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, p);
    p->setDimensions(pipeRecord(db));
    p->close();
    return id;
}

void clearDrawing(AcDbDatabase& db)
{
    AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    // The ids are gathered first and the space closed before anything is erased, so the iterator
    // never walks a space that is changing. The catalogues hang in the parts sets dictionary and
    // not in this space, so the cached pipe record outlives the clearing.
    std::vector<AcDbObjectId> all;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        all.push_back(id);
    }
    delete it;
    space.close();
    for (const AcDbObjectId& id : all) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite);
        if (object.openStatus() == Acad::eOk)
            object->erase();
    }
}

struct Scene {
    AcGePoint3d from, to;
};

void BM_TConnection(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int variant = static_cast<int>(state.range(0));
    // Indexed by the variant. The target pipe runs along X at y = z = 0: variants 0 to 2 share a
    // branch level with it, variant 3 has one 400 higher, and variant 4 comes straight down at y =
    // 400 and ends at z = 400.
    const Scene scenes[] = {{{500, 1000, 0}, {500, 300, 0}}, {{500, 1000, 0}, {500, 300, 0}},
                            {{500, 1000, 0}, {500, 300, 0}}, {{500, 1000, 400}, {500, 400, 400}},
                            {{500, 400, 1000}, {500, 400, 400}}};
    const Scene& scene = scenes[variant];
    std::int64_t done = 0;
    for (auto _ : state) {
        // Making the two pipes stays out of the measured time, and so does building the catalogue,
        // which happens in the first call.
        state.PauseTiming();
        const AcDbObjectId target = pipeFromTo(*db, AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
        const AcDbObjectId branch = pipeFromTo(*db, scene.from, scene.to);
        qen3dBaseConstructData consumer;
        {
            AcDbObjectPointer<qenDbConnectedObject> object(branch, AcDb::kForRead);
            consumer.setBasicData(eConstructItemStandard, *object->getAnschluss(1), branch, 1, true);
        }
        state.ResumeTiming();
        TConnection::InputParameters in;
        in.connectionIndex = 2;
        in.fittingDiameter = 110.0;
        // The same right angle is given twice, as pi/2 here and as 90.0 to the factory, so the two
        // have to be changed together.
        in.fittingAngle = kPi / 2.0;
        in.variant = variant;
        AcArray<qenDbConnectedObject*> parts;
        qenDbTStueck* tee = nullptr;
        bool ok = false;
        {
            // The block ends the read access to the target; still open for read, it could not be
            // opened for write for the rebuild below.
            AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
            CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
            factory.pipe = pipe.object();
            factory.constructData = &consumer;
            factory.angle = 90.0;
            tee = factory.createTJunction();
            // Without a tee the second call is skipped and the parts list stays empty.
            ok = tee != nullptr &&
                 TConnectionEntities::getTConnectionEntities(parts, &consumer, pipe.object(), tee, in);
        }
        if (ok) {
            const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(tee, parts);
            qenDbRohr* pipe = nullptr;
            qenDbPipeBaseObject* fitting = nullptr;
            acdbOpenObject(pipe, target, AcDb::kForWrite);
            // The first inserted id is taken as the fitting, so this depends on the order in which
            // the insertion returns its ids.
            acdbOpenObject(fitting, ids[0], AcDb::kForWrite);
            // Overwrites the earlier result, so a connection counts as joined only when the
            // rebuild succeeds too.
            ok = TConnectionEntities::internalBuildSolution(ids, &consumer, pipe, fitting);
        } else {
            // Nothing was inserted on this path, so the tee and any parts already made still
            // belong to this function. Deleting a null tee does nothing.
            delete tee;
            for (int i = 0; i < parts.length(); ++i)
                delete parts[i];
        }
        done += ok ? 1 : 0;
        state.PauseTiming();
        clearDrawing(*db);
        // The timer has to be running when the iteration ends, because the benchmark loop stops it
        // itself.
        state.ResumeTiming();
    }
    // The share of iterations that got through all steps: 1 means every one did, 0.5 every second
    // one.
    state.counters["joined"] = benchmark::Counter(static_cast<double>(done) / state.iterations());
}
// Both ends are included, which gives five runs, one for each entry of the scene table; a higher
// argument would read past it.
BENCHMARK(BM_TConnection)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The residual of a consumer above and beside a level pipe for a 60-degree bend (its root 127 along the normal).
void BM_ApproachRoot(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const AcDbObjectId target = pipeFromTo(*db, AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0));
    const AcDbObjectId branch = pipeFromTo(*db, AcGePoint3d(500, 1000, 300), AcGePoint3d(500, 300, 300));
    qen3dBaseConstructData consumer;
    {
        AcDbObjectPointer<qenDbConnectedObject> object(branch, AcDb::kForRead);
        consumer.setBasicData(eConstructItemStandard, *object->getAnschluss(1), branch, 1, true);
    }
    AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
    CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
    factory.pipe = pipe.object();
    factory.constructData = &consumer;
    factory.angle = 90.0;
    std::unique_ptr<qenDbTStueck> tee(factory.createTJunction());
    if (!tee) {
        state.SkipWithError("no tee");
        return;
    }
    const QenAnschluss& c0 = consumer.getStartConnection();
    const AcGeLineSeg3d g(pipe->startpoint(), pipe->endpoint());
    TConnection::BuildParameters params;
    params.input.fittingAngle = kPi / 2.0;
    params.angleTolerance = TConnection::BuildParameters::defaultAngleTolerance();
    AcGeVector3d t;
    QenAnschluss w(c0);
    // The distance from the consumer's connection to the pipe's axis sets the scale of the search:
    // both solvers work from it, TOMS 748 starting at J/2 and the bisection taking 2J as its upper
    // end.
    const double j = g.distanceTo(c0.getPosition());
    long evaluations = 0;
    const TeeApproachResidual inner{*tee, t, w, kPi / 3.0, c0, c0.getNormal().normal(), c0.getPosition(), g, params};
    const bool toms = state.range(0) == 0;
    double root = 0.0, width = 0.0;
    // The bracketing solver must be told whether the function rises. The value 1e-9 takes the
    // place of the open end at 0.
    const bool rising = inner(2.0 * j) > inner(1e-9);
    // A positive product means equal signs at both ends and so no proven root between them: 5 and
    // 3 give 15 and are skipped, 5 and -3 give -15 and go on.
    if (inner(2.0 * j) * inner(1e-9) > 0.0) {
        state.SkipWithError("no root in (0, 2J]");
        return;
    }
    // The bracket TOMS 748 ends with sets the width the bisection has to reach.
    {
        const auto bracket = solveApproachDistance(inner, j / 2.0, 2.0, rising, 30);
        // The lower bound matters when the solver hits the root exactly and returns a bracket of
        // width 0: the bisection's loop could then never end, as two neighbouring doubles still
        // differ.
        width = std::max(bracket.second - bracket.first, 1e-10);
    }
    for (auto _ : state) {
        long counted = 0;
        const TeeApproachResidual residual = inner;
        // The count goes through a reference to the local variable, so it stays right although
        // Boost takes the function by value and calls a copy.
        auto f = [&](double x) {
            ++counted;
            return residual(x);
        };
        if (toms) {
            // Boost overwrites this limit with the number it used, so it has to be set again for
            // each solve.
            std::uintmax_t iterations = 30;
            const auto bracket = boost::math::tools::bracket_and_solve_root(
                f, j / 2.0, 2.0, rising, [](double a, double b) { return std::fabs(b - a) <= 1e-10; }, iterations);
            root = 0.5 * (bracket.first + bracket.second);
        } else {
            // The upper end needs no evaluation, since the check before the loop has ruled out
            // equal signs. With 2J = 800 and a width of 1e-10, for instance, 43 halvings follow,
            // 44 evaluations with this one.
            double lo = 1e-9, hi = 2.0 * j, flo = f(lo);
            while (hi - lo > width) {
                const double mid = 0.5 * (lo + hi), fm = f(mid);
                // Equal signs at the lower end and the middle put the root in the upper half. For
                // a root at 127 between about 0 and 800, the middles 400 and 200 pull the upper
                // end down, then 100 lifts the lower end.
                if ((flo < 0) == (fm < 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            root = 0.5 * (lo + hi);
        }
        evaluations += counted;
        benchmark::DoNotOptimize(root);
    }
    state.counters["evaluations"] = benchmark::Counter(static_cast<double>(evaluations) / state.iterations());
    // The root of the last iteration, which lets the two rows be checked against each other.
    state.counters["root"] = root;
    clearDrawing(*db);
}
// Argument 0 runs TOMS 748 and argument 1 the bisection.
BENCHMARK(BM_ApproachRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
