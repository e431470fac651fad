// Speed of the database: many small objects, and drawing files of many objects.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "RawFileIo.h"

namespace {

constexpr int kManyObjects = 1'000'000;
constexpr int kDrawingObjects = 100'000;

void BM_CreateOpenClose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    AcDbDatabase db;
    std::vector<AcDbObjectId> ids;
    ids.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto* obj = new AcDbXrecord();
      AcDbObjectId id;
      db.addAcDbObject(id, obj);
      obj->close();
      ids.push_back(id);
    }
    for (const AcDbObjectId& id : ids) {
      AcDbObject* obj = nullptr;
      acdbOpenAcDbObject(obj, id, AcDb::kForRead);
      obj->close();
    }
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateOpenClose)->Arg(kManyObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// One dictionary growing by an open, setAt and close per entry; with an undo group open (one
// command) when range(1) is set. Each open for write keeps the dictionary's state for cancel.
void BM_DictionaryOpenSetAtClose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool inCommand = state.range(1) != 0;
  std::vector<std::wstring> keys;
  keys.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keys.push_back(L"VAR_" + std::to_wstring(i));
  for (auto _ : state) {
    state.PauseTiming();
    {
      AcDbDatabase db;
      AcDbDictionary* nod = nullptr;
      db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
      auto* dict = new AcDbDictionary();
      AcDbObjectId dictId;
      nod->setAt(L"BENCH", dict, dictId);
      nod->close();
      dict->close();
      if (inCommand) db.beginUndoGroup();
      state.ResumeTiming();
      for (const std::wstring& key : keys) {
        AcDbDictionary* open = nullptr;
        acdbOpenObject(open, dictId, AcDb::kForWrite);
        auto* rec = new AcDbXrecord();
        AcDbObjectId id;
        open->setAt(key.c_str(), rec, id);
        rec->close();
        open->close();
      }
      state.PauseTiming();
      if (inCommand) db.endUndoGroup();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DictionaryOpenSetAtClose)
    ->Args({kDrawingObjects, 0})
    ->Args({kDrawingObjects, 1})
    ->ArgNames({"entries", "command"})
    ->Unit(benchmark::kMillisecond);

std::filesystem::path drawingPath() {
  return std::filesystem::temp_directory_path() / ("qen_acad_bench_" + std::to_string(::getpid()) + ".dwg");
}

// A drawing with n XRecords of three values in one dictionary.
void fill(AcDbDatabase& db, int n) {
  AcDbDictionary* nod = nullptr;
  db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
  auto* dict = new AcDbDictionary();
  AcDbObjectId dictId;
  nod->setAt(L"BENCH", dict, dictId);
  nod->close();
  resbuf* chain = acutBuildList(90, 1, 140, 2.5, 300, L"value", 0);
  for (int i = 0; i < n; ++i) {
    auto* rec = new AcDbXrecord();
    rec->setFromRbChain(chain);
    AcDbObjectId id;
    dict->setAt(std::to_wstring(i).c_str(), rec, id);
    rec->close();
  }
  acutRelRb(chain);
  dict->close();
}

void BM_SaveDrawing(benchmark::State& state) {
  AcDbDatabase db;
  fill(db, static_cast<int>(state.range(0)));
  const std::wstring path = drawingPath().wstring();
  for (auto _ : state) benchmark::DoNotOptimize(db.saveAs(path.c_str()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveDrawing)->Arg(kDrawingObjects)->Unit(benchmark::kMillisecond);

void BM_ReadDrawing(benchmark::State& state) {
  const std::wstring path = drawingPath().wstring();
  {
    AcDbDatabase db;
    fill(db, static_cast<int>(state.range(0)));
    db.saveAs(path.c_str());
  }
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    benchmark::DoNotOptimize(db.readDwgFile(path.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(drawingPath());
}
BENCHMARK(BM_ReadDrawing)->Arg(kDrawingObjects)->Unit(benchmark::kMillisecond);

// Save plus read of the drawing against fwrite plus fread of as many bytes to the same folder,
// alternating in every iteration. The time shown is the drawing's; "ratio" is the drawing's
// share of the raw throughput, from the median iteration of each (see saveReadAgainstRawIo).
void BM_SaveReadDrawingAgainstRawIo(benchmark::State& state) {
  AcDbDatabase db;
  fill(db, static_cast<int>(state.range(0)));
  saveReadAgainstRawIo(state, db, drawingPath());
}
BENCHMARK(BM_SaveReadDrawingAgainstRawIo)->Arg(kDrawingObjects)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// Open and close for read of every object of a database in random order against one find per
// key in an unordered map of as many entries, keys in the same order. The time shown is the
// opens' and closes'; "ratio" is the multiple of a find an open and close costs.
void BM_OpenCloseRandomAgainstMapFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  AcDbDatabase db(false, true);
  std::vector<AcDbObjectId> ids;
  ids.reserve(static_cast<std::size_t>(n));
  std::unordered_map<std::uint64_t, void*> map;
  map.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto* obj = new AcDbXrecord();
    AcDbObjectId id;
    db.addAcDbObject(id, obj);
    obj->close();
    ids.push_back(id);
    map.emplace(static_cast<std::uint64_t>(id.handle()), obj);
  }
  std::shuffle(ids.begin(), ids.end(), std::mt19937(12345));
  std::vector<std::uint64_t> keys;
  keys.reserve(ids.size());
  for (const AcDbObjectId& id : ids) keys.push_back(id.handle());
  double openSeconds = 0, findSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const AcDbObjectId& id : ids) {
      AcDbObject* obj = nullptr;
      acdbOpenAcDbObject(obj, id, AcDb::kForRead);
      obj->close();
      benchmark::DoNotOptimize(obj);
    }
    const auto t1 = std::chrono::steady_clock::now();
    std::uintptr_t sum = 0;
    for (std::uint64_t key : keys) sum += reinterpret_cast<std::uintptr_t>(map.find(key)->second);
    benchmark::DoNotOptimize(sum);
    const auto t2 = std::chrono::steady_clock::now();
    const double open = std::chrono::duration<double>(t1 - t0).count();
    openSeconds += open;
    findSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(open);
  }
  state.counters["open_close_ns"] = benchmark::Counter(openSeconds * 1e9 / n, benchmark::Counter::kAvgIterations);
  state.counters["find_ns"] = benchmark::Counter(findSeconds * 1e9 / n, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = findSeconds > 0 ? openSeconds / findSeconds : 0;
}
BENCHMARK(BM_OpenCloseRandomAgainstMapFind)->Arg(kDrawingObjects)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
