// Connected parts in bulk: opening a drawing of chained parts, and the examination of the parts
// a command moved among many chained parts.
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"
#include "corvex/framework/qenDbBaseObject.h"

#include "ConnectedChain.h"
#include "corvex/tests/ConnectedTestPart.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Two measurements run on chains made by buildConnectedChain: reading a saved drawing back from
// disk, and examining parts that were moved. For the second, moveParts shifts the chosen parts and
// records their ids in the CorvexDbData of the database, and an examiner created on the same
// database then runs. The ids have to be recorded before the examiner is called, and moving,
// recording and checking stay outside the timed stretches.
void BM_OpenDrawingOfConnectedParts(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qen_connected_bench_" + std::to_string(::getpid()) + ".dwg");
    {
        AcDbDatabase db;
        buildConnectedChain(db, count);
        if (db.saveAs(path.wstring().c_str()) != Acad::eOk) {
            state.SkipWithError("the drawing could not be saved");
            return;
        }
    }
    for (auto _ : state) {
        // The first argument leaves out the default drawing contents, which readDwgFile requires
        // of the database it fills.
        auto read = std::make_unique<AcDbDatabase>(false, true);
        if (read->readDwgFile(path.wstring().c_str()) != Acad::eOk) {
            state.SkipWithError("the drawing could not be read");
            break;
        }
        benchmark::DoNotOptimize(read.get());
        // Destroying the database is kept out of the timing, so only its construction and the
        // reading count.
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenDrawingOfConnectedParts)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void moveParts(const std::vector<AcDbObjectId>& moved, const AcGeVector3d& offset, CorvexDbData* data)
{
    for (const AcDbObjectId& id : moved) {
        // The pointer closes the part at the end of each pass, so no moved part is still open for
        // write when the examiner runs.
        AcDbObjectPointer<ConnTestPart> part(id, AcDb::kForWrite);
        part->transformBy(AcGeMatrix3d::translation(offset));
        data->appendModifiedObjectId(id);
    }
}

// range(0) modified parts among range(1) chained parts: each iteration examines them once
// moved away (both sides released) and once moved back (joined again through the search).
void BM_ExamineModifiedAmongChainedParts(benchmark::State& state)
{
    const int modified = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    AcDbDatabase db;
    const std::vector<AcDbObjectId> ids = buildConnectedChain(db, count);
    std::vector<AcDbObjectId> moved;
    // Spreads the picks evenly: 100 of 50,000 gives a stride of 500 and the indexes 1, 501 up to
    // 49,501. The + 1 avoids the first part of the chain, which has one neighbour only. The stride
    // must be at least 2, or picked parts would be neighbours and share a joint.
    for (int i = 0; i < modified; ++i)
        moved.push_back(ids[static_cast<std::size_t>(i) * static_cast<std::size_t>(count / modified) + 1]);
    CorvexDbData* data = CorvexDbData::instance(&db);
    data->removeAllModifiedObjectIds();
    AcDbObjectIdArray components;
    AcDbObjectIdArray released;
    for (auto _ : state) {
        state.PauseTiming();
        moveParts(moved, AcGeVector3d(0, 5000, 0), data);
        state.ResumeTiming();
        {
            ModifiedConstructionComponentsExaminer examiner(&db);
            examiner.examineModifiedConstructionComponents(components, released);
        }
        state.PauseTiming();
        // Each moved part leaves two neighbours, so 100 moved parts must give 200 released ones.
        if (released.length() != 2 * modified)
            state.SkipWithError("the moved parts were not released");
        moveParts(moved, AcGeVector3d(0, -5000, 0), data);
        state.ResumeTiming();
        {
            ModifiedConstructionComponentsExaminer examiner(&db);
            examiner.examineModifiedConstructionComponents(components, released);
        }
    }
    // Every part joined again on both sides.
    AcDbObjectPointer<ConnTestPart> first(moved.front(), AcDb::kForRead);
    if (first->getAnschluss(0)->isFree() || first->getAnschluss(1)->isFree())
        state.SkipWithError("the parts moved back were not joined again");
    // The factor 2 stands for the two examinations in each iteration, away and back.
    state.SetItemsProcessed(state.iterations() * 2 * modified);
}
BENCHMARK(BM_ExamineModifiedAmongChainedParts)
    ->Args({100, 50'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
