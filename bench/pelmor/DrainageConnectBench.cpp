// The drainage connector: 500 consumers onto 2,000 "SW", "RW" and "MW" pipes, the target search
// (candidates collected, the nearest pipe of each connection's medium) and the whole run (the
// tees built) timed apart; and the nearest-pipe search of the finder, which keeps the medium key
// of every layer met for its run, beside the literal scan that decomposes the layer name of
// every pipe on every query, on random scenes checked to give the same targets (the two rows of
// one run give the ratio).
#include "PipeBenchSupport.h"

#include "pelmor/connect/ConsumerCandidates.h"
#include "pelmor/connect/DrainageConnector.h"
#include "pelmor/connect/DrainageConnectorFactory.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TargetPipeFinder.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace DrainageConnect;

// The scenes pick from this list with random() % 5, so that modulus has to follow its length. The
// last two entries are there to be passed over: "VL" is a medium that kTypes does not list, and
// "OTHER" gets a layer but no medium record.
const wchar_t* const kLayers[] = {L"SW", L"RW", L"MW", L"VL", L"OTHER"};

std::wstring num(double v) { return std::to_wstring(v); }

// Both head and leaves are pasted in as they are, so each line in them must bring its own indent
// and line break. The two connection keys name the one type that freshDrawing declares joinable
// with itself.
std::wstring catalogue(const std::wstring& id, const std::wstring& head, const std::wstring& leaves)
{
    return L"D {\n ID=" + id + L"\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n" + head +
           L" Items {\n" + leaves + L" }\n}\n";
}

// The run's two ends stay at 100:110 and only the branch varies with t: 50 gives the name T50 and
// the pair 50.000000:55.000000. The factor 1.1 is the one addConsumer applies, so a consumer's
// diameter equals that of the branch of its DN.
std::wstring tee(double t)
{
    return L"  T" + std::to_wstring(int(t)) + L"=T::3:100:110:100:3.6:0:0:0:0:0:" + num(t) + L":" + num(t * 1.1) +
           L":100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

// A fresh drawing: the layer key "<<MM>>" with its media and layers, and the parts set of the
// pipes (DN 100 and 50, tees of 45 degrees onto DN 100); the DN 100 pipe record.
AcDbObjectId freshDrawing(AcDbDatabase*& db)
{
    // A failure up to the opening of the document leaves db as the caller passed it, which is why
    // the callers start with nullptr and test both db and the returned id.
    if (!pipebench::loadModules())
        return AcDbObjectId::kNull;
    // This ends the drawing of the previous call, and with it the ids and database pointers taken
    // from it. The scene kept by randomDrawing is therefore usable only until another benchmark
    // calls this function.
    while (acDocManager->documentCount() > 0)
        acDocManager->closeDocument(acDocManager->documents().front().get());
    if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
        return AcDbObjectId::kNull;
    db = acDocManager->curDocument()->database();
    QenAnschlussBauteilData::initStaticData(L"");
    // The pipes, the tees and the consumers' ends all carry this one connection type, so a single
    // pairing covers every joint of the bench.
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    QENTARVARS* vars = GetQeNtarVarsPtr();
    vars->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg);
    // The mask is the medium field alone, with no other field or separator, so the names in
    // kLayers serve both as layer names and as the keys of the medium records below.
    vars->make_set(L"CRVX_LAYERMASKE", CString(L"<<MM>>"), eVarSaveDwg);
    AcCmColor color;
    color.setColorIndex(7);
    for (const wchar_t* layer : kLayers) {
        if (std::wstring(layer) != L"OTHER") {
            qenLayerPartsBaseRecord* record = qenMedienManager::instance()->newRecord();
            record->setLayerkuerzel(layer);
            qenMedienManager::instance()->appendRec(layer, record, db, false);
        }
        // Outside the condition, so that "OTHER" exists as a layer as well and layerOf can find it
        // for the pipes placed there.
        qenLayerUtil::addLayer(layer, L"CONTINUOUS", AcDb::kLnWtByLwDefault, color, false, 0, db);
    }
    const AcDbObjectId record = pipebench::enterCatalogue(
        *db, L"Rohre rawData V2",
        catalogue(L"Pipes", L"", L"  P100=P:100:110:0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n  P50=P:50:55:0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n"));
    // The id of the tee record is dropped because the bench places no tee itself; the catalogue
    // only has to be in the drawing for the connector. The 45 degrees match the aim of the
    // consumers in gridScene, and the two tees cover both consumer sizes, 50 and 100.
    pipebench::enterCatalogue(*db, L"TStueck rawData V1",
                              catalogue(L"Tees", L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=45\n", tee(50) + tee(100)));
    return record;
}

// The id stays null if the layer table cannot be opened. The table is closed before returning,
// since addPipe goes on to open other objects for write.
AcDbObjectId layerOf(AcDbDatabase& db, const wchar_t* name)
{
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (db.getLayerTable(table, AcDb::kForRead) == Acad::eOk) {
        table->getAt(name, id);
        table->close();
    }
    return id;
}

AcDbObjectId addPipe(AcDbDatabase& db, const AcDbObjectId& record, const AcGePoint3d& a, const AcGePoint3d& b,
                     const AcDbObjectId& layer)
{
    auto* p = new qenDbRohr();
    // The second direction must not run along the pipe, or the two would span no plane. Z serves
    // for level and inclined pipes, X only for vertical ones.
    p->setGeometry(a, b, (b - a).isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis);
    AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    // The pipe joins the drawing before its record and layer are set, as both are ids of that same
    // drawing. From close() on it is reached by its id alone.
    space->appendAcDbEntity(id, p);
    p->setDimensions(record);
    p->setLayer(layer);
    p->close();
    return id;
}

// Builds a component with exactly one end, which is why the searches below ask for connection 0
// only. The type becomes the medium that a target pipe's layer has to match.
AcDbObjectId addConsumer(AcDbDatabase& db, const AcGePoint3d& at, const AcGeVector3d& normal, double dn,
                         const wchar_t* type)
{
    auto* component = new qenDbNetComponent();
    auto* end = new QenAnschluss();
    end->setVerbindungsTyp(Schweissverbindung);
    end->setDn(dn);
    end->setDurchmesser(dn * 1.1);
    end->setPn(16.0);
    end->setPosition(at);
    end->setNormal(normal);
    end->setBerechnungsTyp(type);
    component->appendNewAnschluss(end, true);
    AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, component);
    component->close();
    return id;
}

// Holds ids and no open objects, so the searches and the connector can open each object in the
// mode they need.
struct Scene {
    std::vector<AcDbObjectId> pipes, consumers;

    // The objects of a run: the consumers, then the pipes.
    std::vector<AcDbObjectId> all() const
    {
        std::vector<AcDbObjectId> ids = consumers;
        ids.insert(ids.end(), pipes.begin(), pipes.end());
        return ids;
    }
};

// 2,000 level pipes along X, 50 to a row and rows 3,000 apart, of random media; 500 consumers
// 800 beside an "SW" pipe each, aimed along the branch of a 45-degree tee into it.
Scene gridScene(AcDbDatabase& db, const AcDbObjectId& record, unsigned seed)
{
    std::mt19937 random(seed);
    Scene scene;
    // Indices into scene.pipes. Each pass of the loop adds one pipe, so such an index equals i and
    // the pipe's place in the grid can be worked out again from it further down.
    std::vector<std::size_t> waste;
    for (int i = 0; i < 2000; ++i) {
        // Pipe 73, for example, is column 23 of row 1 and starts at (92000, 3000). With a length
        // of 3,000 in a pitch of 4,000, a gap of 1,000 remains to the next pipe of the row.
        const double x = (i % 50) * 4000.0, y = (i / 50) * 3000.0;
        // Every fourth pipe is "SW" by rule, which alone makes 500 of the 2,000; the random draws
        // add more. The 500 consumers can thus each have a pipe of their own.
        const wchar_t* layer = i % 4 == 0 ? L"SW" : kLayers[random() % 5];
        if (std::wstring(layer) == L"SW")
            waste.push_back(scene.pipes.size());
        scene.pipes.push_back(addPipe(db, record, {x, y, 0}, {x + 3000.0, y, 0}, layerOf(db, layer)));
    }
    // Taking the first 500 of the shuffled list spreads the consumers over the grid without using
    // a pipe twice. The standard leaves the algorithm of std::shuffle open, so a seed repeats the
    // scene within one library, not across libraries.
    std::shuffle(waste.begin(), waste.end(), random);
    const AcGeVector3d aim = AcGeVector3d(-1, -1, 0).normal();
    for (std::size_t k = 0; k < 500 && k < waste.size(); ++k) {
        const std::size_t i = waste[k];
        const double x = (i % 50) * 4000.0, y = (i / 50) * 3000.0;
        // From (x + 1500, y + 800) the aim meets the axis at x + 700, well inside the pipe's
        // 3,000. The pipe's own row is 800 away and the next one 2,200, so the intended pipe is
        // also the nearest.
        scene.consumers.push_back(addConsumer(db, {x + 1500.0, y + 800.0, 0}, aim, k % 2 == 0 ? 50.0 : 100.0, L"SW"));
    }
    return scene;
}

// Pipes of random direction, length and medium, and consumers of random medium anywhere.
Scene randomScene(AcDbDatabase& db, const AcDbObjectId& record, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> where(0.0, 100000.0), along(-1.0, 1.0), length(500.0, 6000.0);
    Scene scene;
    for (int i = 0; i < 2000; ++i) {
        const AcGePoint3d a(where(random), where(random), where(random) * 0.05);
        AcGeVector3d d(along(random), along(random), along(random) * 0.2);
        // A zero vector has no direction to normalise, so the unlikely draw of three zeros is
        // replaced by X.
        if (d.isZeroLength())
            d = AcGeVector3d::kXAxis;
        scene.pipes.push_back(addPipe(db, record, a, a + length(random) * d.normal(), layerOf(db, kLayers[random() % 5])));
    }
    // Only the media of kTypes are drawn, so the pipes on "VL" and "OTHER" are no consumer's
    // target; they are there to be rejected by the search.
    const wchar_t* const types[] = {L"SW", L"RW", L"MW"};
    for (int k = 0; k < 500; ++k)
        scene.consumers.push_back(addConsumer(db, {where(random), where(random), 0}, -AcGeVector3d::kYAxis, 100.0,
                                              types[random() % 3]));
    return scene;
}

const std::vector<CString> kTypes{L"MW", L"RW", L"SW"};

// Each consumer's nearest pipe of its medium, the layer name of every pipe decomposed per query.
std::vector<AcDbObjectId> literalTargets(const PipesCandidates& pipes, const Scene& scene)
{
    std::vector<AcDbObjectId> targets;
    for (const AcDbObjectId& id : scene.consumers) {
        AcDbObjectPointer<qenDbConnectedObject> consumer(id, AcDb::kForRead);
        const QenAnschluss* end = consumer->getAnschluss(0);
        const CString medium = end->getBerechnungsTyp();
        AcDbObjectId nearest;
        double best = DBL_MAX;
        // The callback returns false on both paths so that the walk goes on to the last pipe;
        // stopping at a match would give the first pipe of the medium, not the nearest.
        pipes.forEach([&](const qenDbRohr& pipe) {
            if (getLayerMediumKey(pipe) != medium)
                return false;
            const double d = squaredDistanceToPipe(end, &pipe);
            // The first pipe of the medium is taken whatever its distance. A later one must be
            // closer by more than 1e-10 in squared distance, so of two equally near pipes the
            // earlier candidate stays. The finder has to settle ties alike for the two lists to
            // agree.
            if (nearest.isNull() || d < best - 1e-10) {
                nearest = pipe.objectId();
                best = d;
            }
            return false;
        });
        // A consumer without a matching pipe adds a null id, which keeps entry k of the list
        // belonging to consumer k.
        targets.push_back(nearest);
    }
    return targets;
}

std::vector<AcDbObjectId> finderTargets(const PipesCandidates& pipes, const Scene& scene)
{
    // A new finder for each call, so its medium keys are gathered afresh and the cost of gathering
    // them is part of the measured time. It is given a pointer to the candidates, which have to
    // outlive it.
    TargetPipeFinder finder;
    finder.setPipesCandidates(&pipes);
    std::vector<AcDbObjectId> targets;
    for (const AcDbObjectId& id : scene.consumers) {
        AcDbObjectPointer<qenDbConnectedObject> consumer(id, AcDb::kForRead);
        targets.push_back(finder.findTargetPipe(consumer.object(), 0));
    }
    return targets;
}

struct RandomDrawing {
    AcDbDatabase* db = nullptr;
    Scene scene;
    PipesCandidates pipes;
    bool same = false;
};

RandomDrawing& randomDrawing()
{
    // Built on the first call and then shared by both rows of the benchmark, so they search the
    // very same scene and the slow check of the two searches runs once.
    static RandomDrawing drawing = [] {
        RandomDrawing d;
        const AcDbObjectId record = freshDrawing(d.db);
        if (d.db == nullptr || record.isNull())
            return d;
        d.scene = randomScene(*d.db, record, 7);
        d.pipes.berechnungsTypen = kTypes;
        for (const AcDbObjectId& id : d.scene.pipes)
            d.pipes.addPipe(id);
        // Compares the targets consumer by consumer, null ids included. The flag starts as false,
        // so a drawing that was not set up completely is not measured either.
        d.same = literalTargets(d.pipes, d.scene) == finderTargets(d.pipes, d.scene);
        return d;
    }();
    return drawing;
}

void BM_NearestPipeSearch(benchmark::State& state)
{
    RandomDrawing& d = randomDrawing();
    if (d.db == nullptr || !d.same) {
        state.SkipWithError(d.db == nullptr ? "no drawing" : "the searches disagree");
        return;
    }
    const bool cached = state.range(0) == 1;
    for (auto _ : state) {
        // One iteration answers the queries of all 500 consumers, so the reported time is that of
        // the whole list and not of one query.
        auto targets = cached ? finderTargets(d.pipes, d.scene) : literalTargets(d.pipes, d.scene);
        benchmark::DoNotOptimize(targets.data());
    }
    state.SetLabel(cached ? "finder, medium keys kept for the run" : "literal scan, layer decomposed per query");
    state.counters["pipes"] = static_cast<double>(d.pipes.count());
    state.counters["queries"] = static_cast<double>(d.scene.consumers.size());
}
// The finder's row comes first, then the literal scan; the second time divided by the first is the
// gain of keeping the keys.
BENCHMARK(BM_NearestPipeSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Collecting the candidates of 2,500 objects and the target of every consumer connection.
void BM_DrainageTargetSearch(benchmark::State& state)
{
    AcDbDatabase* db = nullptr;
    const AcDbObjectId record = freshDrawing(db);
    if (db == nullptr || record.isNull()) {
        state.SkipWithError("no drawing");
        return;
    }
    const Scene scene = gridScene(*db, record, 11);
    std::size_t found = 0;
    for (auto _ : state) {
        ConsumerCandidates consumers;
        PipesCandidates pipes;
        consumers.berechnungsTypen = pipes.berechnungsTypen = kTypes;
        // Each object is offered to both collections, consumers and pipes alike, as in a selection
        // that has not been sorted beforehand. The collecting lies inside the timed loop on
        // purpose.
        for (const AcDbObjectId& id : scene.all()) {
            consumers.add(id);
            pipes.addPipe(id);
        }
        TargetPipeFinder finder;
        finder.setPipesCandidates(&pipes);
        // Set back in each iteration, so the counter shows the targets of one pass and not a sum
        // over the passes.
        found = 0;
        consumers.forEach([&](const qenDbConnectedObject& consumer) {
            found += finder.findTargetPipe(&consumer, 0).isNull() ? 0 : 1;
            return false;
        });
    }
    state.counters["consumers"] = static_cast<double>(scene.consumers.size());
    state.counters["targets"] = static_cast<double>(found);
}
BENCHMARK(BM_DrainageTargetSearch)->Unit(benchmark::kMillisecond);

// The whole run on a fresh grid drawing each time: candidates, targets, tees and the rebuilt run.
void BM_DrainageRun(benchmark::State& state)
{
    std::uint64_t connected = 0, failed = 0;
    for (auto _ : state) {
        // The run builds tees into the pipes, so a drawing serves for one run only. Setting up the
        // next one is kept out of the time.
        state.PauseTiming();
        AcDbDatabase* db = nullptr;
        const AcDbObjectId record = freshDrawing(db);
        if (db == nullptr || record.isNull()) {
            state.SkipWithError("no drawing");
            return;
        }
        // The same seed as in BM_DrainageTargetSearch, so the difference between the two times is
        // not due to a different scene.
        const Scene scene = gridScene(*db, record, 11);
        DrainageConnectorInput input;
        for (const AcDbObjectId& id : scene.all())
            input.objectIds.append(id);
        CDrainageConnectorFactory factory;
        std::unique_ptr<DrainageConnector> connector = factory.CreateDrainageConnector();
        state.ResumeTiming();
        const std::unique_ptr<DrainageConnectorResultsSummary> summary = connector->makeConnections(std::move(input));
        // Without a summary the counts of the iteration before remain, or zero in the first. They
        // are assigned and not added up, so the counters describe a single run.
        if (summary) {
            connected = summary->numberOfConnectedConsumers;
            failed = summary->numberOfFailedConsumers;
        }
    }
    state.counters["connected"] = static_cast<double>(connected);
    state.counters["failed"] = static_cast<double>(failed);
}
// The count is fixed because the setup of each iteration is long but not timed; left to itself,
// the library would repeat the run until the timed part alone is long enough.
BENCHMARK(BM_DrainageRun)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which may exist once in a program; the other benches here only register their
// cases.
BENCHMARK_MAIN();
