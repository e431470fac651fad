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

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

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

}  // namespace
