// Saving and reading a drawing of 100,000 ducts (two ends each) against fwrite and fread of as
// many bytes, alternating in every iteration. The time shown is the drawing's; "ratio" is the
// drawing's share of the raw throughput.
#include "bench/acad/RawFileIo.h"
#include "StraightDuctBench.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcRxDynamicLinker.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using ductbench::loadModules;

void fill(AcDbDatabase& db, int count)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (int i = 0; i < count; ++i) {
        qenDbDuct* duct = ductbench::newStraightDuct(i);
        AcDbObjectId id;
        space->appendAcDbEntity(id, duct);
        duct->close();
    }
    space->close();
}

void BM_SaveReadDuctsAgainstRawIo(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db;
    fill(db, static_cast<int>(state.range(0)));
    saveReadAgainstRawIo(state, db,
                         std::filesystem::temp_directory_path() /
                             ("qen_dravik_bench_" + std::to_string(::getpid()) + ".dwg"));
}
BENCHMARK(BM_SaveReadDuctsAgainstRawIo)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
