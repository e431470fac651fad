// Drawing files of many entities of the base library: save and read of a drawing of chained
// connected parts, against fwrite plus fread of as many bytes to the same folder.
#include "corvex/framework/qenDbBaseObject.h"

#include "bench/corvex/ConnectedChain.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "RawFileIo.h"

namespace {

// The time shown is the drawing's save plus read; "ratio" is its share of the raw throughput
// (see saveReadAgainstRawIo).
void BM_SaveReadDrawingOfConnectedParts(benchmark::State& state) {
  AcDbDatabase db;
  buildConnectedChain(db, static_cast<int>(state.range(0)));
  saveReadAgainstRawIo(state, db,
                       std::filesystem::temp_directory_path() /
                           ("qen_acad_connected_bench_" + std::to_string(::getpid()) + ".dwg"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveReadDrawingOfConnectedParts)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace
