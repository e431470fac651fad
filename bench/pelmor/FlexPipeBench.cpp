// The flexible pipe's benchmarks: the run of paths of 10, 100 and 1,000 vertices (calcPath until
// it succeeds, and the developed length); attributes and parts lists of 10,000 hoses, each
// changed between two rounds, with the cached developed length checked against a fresh one; and
// the axis and body views of 10,000 hoses drawn into a recording.
#include "PipeBenchSupport.h"

#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbFlexRohrDispReps.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using pipebench::loadModules;

// The values 100, 30 and 600 in this record are passed again as plain numbers to calcPathLength in
// the attribute benchmark's check, and 57.15 in BM_FlexPath is half of 114.3. Change them
// together, or the check compares lengths for different parameters.
constexpr const wchar_t* kHoses =
    L"D {\n ID=Hoses\n HstKzl=HK\n KtextFormat=DN<DN> L<L>\n Items {\n  R=S100:100:114.3:2:4:100:30:600:0:A:E\n }\n}\n";

// Enters one set with one dictionary under the parts-sets root, fills the dictionary from kHoses
// and returns its first record. The result is null when the root can't be had or when the text
// yields no record. Everything opened here is closed again, so the record can be used straight
// away.
AcDbObjectId hoseRecord(AcDbDatabase& db)
{
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
    if (root == nullptr)
        return AcDbObjectId::kNull;
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    root->setAt(L"Piping_HOSES", set, setId);
    root->close();
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"Flexrohre rawData V1");
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(kHoses)));
    dict->setFromNodes(nullptr, nullptr, node.get(), L"Flexrohre rawData V1", L"");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

// A zigzag of n vertices: legs of 1000 along X, alternating 1000 up and down Y.
AcGePoint3dArray zigzag(int n, const AcGeVector3d& offset = AcGeVector3d())
{
    AcGePoint3dArray points;
    // Integer division makes the steps: i = 0 to 5 gives (0,0), (1000,0), (1000,1000),
    // (2000,1000), (2000,0), (3000,0). Each leg is therefore 1000 long and every inner vertex is a
    // right-angled corner.
    for (int i = 0; i < n; ++i)
        points.append(AcGePoint3d(1000.0 * (i / 2 + i % 2), (i / 2) % 2 == 0 ? 0.0 : 1000.0, 0.0) + offset);
    return points;
}

// The first leg runs along +X, so this points out of the hose at its start, just as endDirection
// points out at its end.
const AcGeVector3d kBack(-1.0, 0.0, 0.0);

// Needs at least two points, as it takes the last leg. For the even vertex counts used here that
// leg lies along X: ten points end with (4000,0) and (5000,0), which gives +X.
AcGeVector3d endDirection(const AcGePoint3dArray& points)
{
    return (points.last() - points[points.length() - 2]).normal();
}

void BM_FlexPath(benchmark::State& state)
{
    const AcGePoint3dArray points = zigzag(static_cast<int>(state.range(0)));
    const AcGeVector3d e2 = endDirection(points);
    qenDbFlexRohrAxisDispRep axis;
    axis.setWorkingValues(100.0, 30.0, 600.0, 57.15);
    int runs = 0;
    for (auto _ : state) {
        // Each iteration starts from an unchanged copy, because the loop below expects calcPath to
        // be able to shorten the array it is given. The copy is part of the measured time.
        AcGePoint3dArray work = points;
        qenFlexRohrPath path;
        runs = 0;
        // Three things end the retries: a successful path, fewer than three vertices left, or
        // 10,000 failed calls. The path is cleared after a failure so that the next attempt
        // doesn't add to the pieces of the last one.
        while (!axis.calcPath(work, kBack, e2, 2, path) && work.length() >= 3 && runs < 10'000) {
            path.clear();
            ++runs;
        }
        benchmark::DoNotOptimize(path.pieces.length());
    }
    // Counts failed calls only, so 0 means that the first call succeeded. It is reset in every
    // iteration and shows the last one.
    state.counters["failed_runs"] = runs;
}
BENCHMARK(BM_FlexPath)->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);

void BM_FlexPathLength(benchmark::State& state)
{
    const AcGePoint3dArray points = zigzag(static_cast<int>(state.range(0)));
    const AcGeVector3d e2 = endDirection(points);
    double length = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            length = qenDbFlexRohrAxisDispRep::calcPathLength(points, kBack, e2, 100.0, 30.0, 600.0, 1.0));
    state.counters["length_mm"] = length;
}
BENCHMARK(BM_FlexPathLength)->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// The hoses of a drawing: 10 vertices each, side by side.
struct Hoses {
    AcDbDatabase db;
    // The database owns the hoses once they are appended; these pointers only keep them within
    // reach while they stay open.
    std::vector<qenDbFlexRohr*> parts;

    explicit Hoses(int count)
    {
        const AcDbObjectId record = hoseRecord(db);
        AcDbBlockTable* table = nullptr;
        db.getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        // Unlike the pipes of the other benchmarks, the hoses are not closed after they are set
        // up. The benchmarks call them directly through the pointers, for reading and for
        // changing.
        for (int i = 0; i < count; ++i) {
            const AcGePoint3dArray points = zigzag(10, AcGeVector3d(0, 0, 500.0 * i));
            auto* hose = new qenDbFlexRohr();
            AcDbObjectId id;
            space->appendAcDbEntity(id, hose);
            hose->setGeometry(points, kBack, endDirection(points));
            hose->setDimensions(record);
            parts.push_back(hose);
        }
        space->close();
    }

    ~Hoses()
    {
        // The destructor's body runs before the members are destroyed, so every hose is closed
        // while its database still exists.
        for (qenDbFlexRohr* part : parts)
            part->close();
    }
};

void BM_FlexAttributesAndLists(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    Hoses hoses(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        for (qenDbFlexRohr* hose : hoses.parts) {
            std::vector<qenCadAttDef> definitions;
            hose->getCadAttDefs(definitions);
            std::unique_ptr<qenBauteildaten> list(hose->getBauteilDaten(eBtDataAll));
            benchmark::DoNotOptimize(list.get());
        }
        // The change and the check are not timed, but they decide what the next timed round sees:
        // hoses whose geometry has just changed.
        state.PauseTiming();
        // A change of every hose: the cached developed length must follow it.
        ++round;
        for (qenDbFlexRohr* hose : hoses.parts) {
            AcGePoint3dArray points = hose->getVertices();
            // Round 1 adds 50 and round 2 takes it away again, so vertex 4 alternates between y =
            // 50 and y = 0 and the hose doesn't drift, however many iterations are run.
            points[4].y += round % 2 == 0 ? -50.0 : 50.0;
            hose->setVertices(points);
            const double cached = hose->length();
            // The end directions come from the hose's own connections, so that the fresh
            // calculation starts from what the part holds and not from the values it was set up
            // with.
            const double fresh = qenDbFlexRohrAxisDispRep::calcPathLength(
                points, hose->getAnschluss(0)->getNormal().normal(), hose->getAnschluss(1)->getNormal().normal(), 100.0, 30.0, 600.0,
                1.0);
            // The comparison is exact, without a tolerance, so both lengths must come from the
            // same calculation with the same inputs. A single mismatch ends the benchmark with an
            // error instead of a time.
            if (cached != fresh) {
                state.ResumeTiming();
                return state.SkipWithError("a cached developed length differs from a fresh one");
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlexAttributesAndLists)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_FlexAxisAndBodyViews(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    Hoses hoses(static_cast<int>(state.range(0)));
    AcGiRecording recording;
    recording.setDatabase(&hoses.db);
    recording.view().setViewDirection(AcGeVector3d(0.0, -1.0, 0.3));
    qenDbFlexRohrAxisDispRep axis;
    qenDbFlexRohrBodyDispRep body;
    std::size_t primitives = 0;
    for (auto _ : state) {
        // Cleared once per round and not per hose, so the recording grows to hold the primitives
        // of all hoses, and the counter below gives the total of one round.
        recording.clear();
        for (qenDbFlexRohr* hose : hoses.parts) {
            QenStreamAcad stream(&recording.viewportDraw(), hose);
            QenDispRepTData data;
            axis.draw(stream, data);
            body.draw(stream, data);
        }
        primitives = recording.primitives().size();
    }
    state.counters["primitives"] = static_cast<double>(primitives);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlexAxisAndBodyViews)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
