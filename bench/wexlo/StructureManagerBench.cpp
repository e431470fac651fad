// The building-structure managers on a drawing of 10,000 rooms with 100,000 room components:
// loading the drawing (reading it and the seven counter updates of the module's drawing
// initialisation), the counter updates alone, and 1,000 searches by name among the rooms.
#include "wexlo/managers/WexloManagers.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcRxDynamicLinker.h>
#include <mfc/Format.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <qentest/RunPath.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The middle one of the values.
double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

constexpr int kRooms = 10'000;
constexpr int kComponentsPerRoom = 10;
constexpr int kSearches = 1'000;

bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_WEXLO_MODULE_W, false);
    return loaded;
}

CString text(const wchar_t* format, int value) { return CString(qenmfc::format(format, value).c_str()); }

// The rooms "Raum 0" .. under one parent, each with its components, filed by the managers.
void fill(AcDbDatabase& db)
{
    for (int r = 0; r < kRooms; ++r) {
        auto* room = new WexloRaumRecord();
        room->setName(text(L"Raum %d", r));
        room->setNumber(text(L"%d", r));
        const AcDbObjectId roomId = WexloRaumManager::instance()->appendRec(room, &db);
        for (int c = 0; c < kComponentsPerRoom; ++c) {
            auto* component = new WexloRaumbauteilRecord();
            component->setParentId(roomId);
            component->setNumber(text(L"%d", r * kComponentsPerRoom + c));
            WexloRaumbauteilManager::instance()->appendRec(component, &db);
        }
    }
}

// The drawing, saved once per process and removed at its end.
struct SavedDrawing {
    SavedDrawing()
        : path(std::filesystem::temp_directory_path() / ("qen_wexlo_bench_" + std::to_string(::getpid()) + ".dwg"))
    {
        AcDbDatabase db;
        fill(db);
        db.saveAs(path.wstring().c_str());
    }
    ~SavedDrawing()
    {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    std::filesystem::path path;
};

const std::filesystem::path& drawing()
{
    static const SavedDrawing saved;
    return saved.path;
}

std::unique_ptr<AcDbDatabase> readDrawing()
{
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(drawing().wstring().c_str()) != Acad::eOk)
        return nullptr;
    return db;
}

void BM_LoadDrawingWithCounterUpdates(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the module could not be loaded");
    drawing();
    for (auto _ : state) {
        std::unique_ptr<AcDbDatabase> db = readDrawing();
        if (db == nullptr)
            return state.SkipWithError("the drawing could not be read");
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
        benchmark::DoNotOptimize(WexloRaumbauteilManager::instance()->laufnummer());
        state.PauseTiming();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = kRooms * (1 + kComponentsPerRoom);
}
BENCHMARK(BM_LoadDrawingWithCounterUpdates)->Unit(benchmark::kMillisecond);

void BM_CounterUpdates(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the module could not be loaded");
    std::unique_ptr<AcDbDatabase> db = readDrawing();
    if (db == nullptr)
        return state.SkipWithError("the drawing could not be read");
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    for (auto _ : state)
        acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}
BENCHMARK(BM_CounterUpdates)->Unit(benchmark::kMillisecond);

// Names spread over the dictionary, asked in another letter case.
void BM_FindRecAtName(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the module could not be loaded");
    std::unique_ptr<AcDbDatabase> db = readDrawing();
    if (db == nullptr)
        return state.SkipWithError("the drawing could not be read");
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSearches; ++i)
            found += !WexloRaumManager::instance()
                          ->findRecAtName(text(L"RAUM %d", (i * 7919) % kRooms), AcDbObjectId::kNull, db.get())
                          .isNull();
    }
    if (found != kSearches * static_cast<int>(state.iterations()))
        state.SkipWithError("a room was not found");
}
BENCHMARK(BM_FindRecAtName)->Unit(benchmark::kMillisecond);

// The same 1,000 searches, names made beforehand, against a hash look-up of the same names in an
// unordered map of the 10,000 room names, alternating. The time shown is the searches';
// "ns_per_name" a search, "hash_ns" a look-up, "ratio" the multiple of a look-up a search costs
// (from the median round of each). The first search after reading fills the manager's index: it is
// made before the rounds and shown as "first_ms".
void BM_FindRecAtNameAgainstHashLookUp(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the module could not be loaded");
    std::unique_ptr<AcDbDatabase> db = readDrawing();
    if (db == nullptr)
        return state.SkipWithError("the drawing could not be read");
    std::vector<CString> names;
    for (int i = 0; i < kSearches; ++i)
        names.push_back(text(L"RAUM %d", (i * 7919) % kRooms));
    std::unordered_map<std::wstring, AcDbObjectId> map;
    for (int r = 0; r < kRooms; ++r)
        map.emplace(text(L"RAUM %d", r).GetString(), AcDbObjectId::kNull);
    WexloRaumManager* rooms = WexloRaumManager::instance();
    const auto start = Clock::now();
    if (rooms->findRecAtName(names.front(), AcDbObjectId::kNull, db.get()).isNull())
        return state.SkipWithError("a room was not found");
    const double first = seconds(start);
    std::vector<double> searchTimes, hashTimes;
    for (auto _ : state) {
        auto t0 = Clock::now();
        int found = 0;
        for (const CString& name : names)
            found += !rooms->findRecAtName(name, AcDbObjectId::kNull, db.get()).isNull();
        const double search = seconds(t0);
        t0 = Clock::now();
        std::size_t hits = 0;
        for (const CString& name : names)
            hits += map.count(std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength())));
        const double hash = seconds(t0);
        if (found != kSearches || hits != static_cast<std::size_t>(kSearches))
            return state.SkipWithError("a room was not found");
        state.SetIterationTime(search);
        searchTimes.push_back(search);
        hashTimes.push_back(hash);
    }
    const double search = median(searchTimes), hash = median(hashTimes);
    state.counters["first_ms"] = 1e3 * first;
    state.counters["ns_per_name"] = 1e9 * search / kSearches;
    state.counters["hash_ns"] = 1e9 * hash / kSearches;
    state.counters["ratio"] = hash > 0 ? search / hash : 0;
}
BENCHMARK(BM_FindRecAtNameAgainstHashLookUp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
