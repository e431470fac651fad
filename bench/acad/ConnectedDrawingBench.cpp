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

// The time shown is the drawing's save plus read; "ratio" is its share of the raw throughput.
void BM_SaveReadDrawingOfConnectedParts(benchmark::State& state) {
  AcDbDatabase db;
  buildConnectedChain(db, static_cast<int>(state.range(0)));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qen_acad_connected_bench_" + std::to_string(::getpid()) + ".dwg");
  const std::wstring name = path.wstring();
  if (db.saveAs(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be saved");
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
  RawFileIo raw(path.parent_path() / ("qen_acad_connected_bench_raw_" + std::to_string(::getpid())), bytes);
  double drawingSeconds = 0, rawSeconds = 0, saveSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (db.saveAs(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be saved");
    const auto t1 = std::chrono::steady_clock::now();
    {
      AcDbDatabase read(false, true);
      if (read.readDwgFile(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be read");
      const auto t2 = std::chrono::steady_clock::now();
      const double drawing = std::chrono::duration<double>(t2 - t0).count();
      saveSeconds += std::chrono::duration<double>(t1 - t0).count();
      drawingSeconds += drawing;
      state.SetIterationTime(drawing);
    }
    rawSeconds += raw.writeAndRead();
  }
  std::filesystem::remove(path);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["save_ms"] = benchmark::Counter(saveSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = drawingSeconds > 0 ? rawSeconds / drawingSeconds : 0;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveReadDrawingOfConnectedParts)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
