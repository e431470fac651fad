// The pipe layout of 100 heating-circuit areas of 6 x 4 m per pattern (feed line, spiral through
// Lorvane, meander through Lorvane, spiral and double meander through the raster); one circuit
// in a room of 100 m² at 100 mm and in one with 10 holes per pattern, timed per metre of pipe
// laid; and the pipe view of 1,000 laid areas of 2,000 pipe points each, drawn as lines and as
// tubes.
#include "ZandorBench.h"

#include "zandor/areas/qenDbPipeArea.h"
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using zandorbench::loadModules;
using zandorbench::rectangle;

constexpr int kLayoutAreas = 100;
constexpr int kDrawnAreas = 1'000;
constexpr int kDrawnPoints = 2'000;

AcDbDatabase* workingDrawing()
{
    if (acDocManager->documentCount() == 0) {
        if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
            return nullptr;
        // The module's variable defaults, as the store makes them for a drawing.
        GetQeNtarVarsPtr()->initDwg();
    }
    return acDocManager->curDocument()->database();
}

// pattern 2 with "FLHK_OLD_LAYOUT" 1 goes to the raster.
void BM_RecalcVerlegung(benchmark::State& state)
{
    if (!loadModules() || workingDrawing() == nullptr) {
        state.SkipWithError("modules not loaded");
        return;
    }
    const auto pattern = static_cast<enVerlegeMuster>(state.range(0));
    const int oldLayout = static_cast<int>(state.range(1));
    GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", oldLayout, eVarSaveDwg);
    std::vector<std::unique_ptr<qenDbPipeArea>> areas;
    for (int a = 0; a < kLayoutAreas; ++a) {
        auto area = std::make_unique<qenDbPipeArea>();
        area->setKontur(rectangle(0, 0, 6000.0 + a, 4000.0));
        area->setVerlegeMuster(pattern);
        area->setVerlegeAbstand(150.0);
        if (pattern == eZuleitung)
            area->setStrHtTyp(L"Z");
        area->setDefaultAnschlussPosOnKontur(0);
        area->setDefaultAnschlussPosOnKontur(pattern == eZuleitung ? 2 : 1);
        areas.push_back(std::move(area));
    }
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (auto& area : areas) {
            area->recalcVerlegung(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, true);
            points += static_cast<std::size_t>(area->getRohrPunkte(0).length());
        }
        benchmark::DoNotOptimize(points);
    }
    GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", 0, eVarSaveDwg);
    state.counters["points"] = static_cast<double>(points);
}

double pipeLength(const AcGePoint3dArray& pipe)
{
    double length = 0.0;
    for (int i = 1; i < pipe.length(); ++i)
        length += pipe[i - 1].distanceTo(pipe[i]);
    return length;
}

// One circuit in a room of 10 x 10 m at 100 mm, with the connections side by side on the bottom
// edge; with holes, five shafts of 0.09 m² (kept clear as holes) and five islands of 0.36 m²
// (reached through slits) in two rows.
void BM_LayCircuit(benchmark::State& state)
{
    if (!loadModules() || workingDrawing() == nullptr) {
        state.SkipWithError("modules not loaded");
        return;
    }
    const auto pattern = static_cast<enVerlegeMuster>(state.range(0));
    GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", static_cast<int>(state.range(1)), eVarSaveDwg);
    auto area = std::make_unique<qenDbPipeArea>();
    area->setKontur(rectangle(0, 0, 10000.0, 10000.0));
    if (state.range(2) != 0) {
        for (int k = 0; k < 5; ++k) {
            const double x = 1000.0 + 1800.0 * k;
            area->addLoch(rectangle(x, 2500.0, x + 300.0, 2800.0));
            area->addLoch(rectangle(x, 6500.0, x + 600.0, 7100.0));
        }
    }
    area->setVerlegeMuster(pattern);
    area->setVerlegeAbstand(100.0);
    area->setAnschlussDesc(0, 0, 1, 4000.0);
    area->setAnschlussDesc(1, 0, 1, 4100.0);
    double metres = 0.0;
    for (auto _ : state) {
        if (!area->recalcVerlegung(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, true)) {
            state.SkipWithError("no route");
            break;
        }
        metres = pipeLength(area->getRohrPunkte(0)) / 1000.0;
        benchmark::DoNotOptimize(metres);
    }
    GetQeNtarVarsPtr()->set(L"FLHK_OLD_LAYOUT", 0, eVarSaveDwg);
    state.counters["metres"] = metres;
    state.counters["time_per_metre"] = benchmark::Counter(metres * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawLaidAreas(benchmark::State& state)
{
    AcDbDatabase* db = loadModules() ? workingDrawing() : nullptr;
    if (db == nullptr) {
        state.SkipWithError("modules not loaded");
        return;
    }
    static std::vector<AcDbObjectId> ids;
    if (ids.empty()) {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        // A meander of 20 runs of 100 points, turning every 100 mm.
        AcGePoint3dArray pipe;
        for (int i = 0; i < kDrawnPoints; ++i) {
            const int run = i / 100, k = i % 100;
            pipe.append(AcGePoint3d(100.0 + 50.0 * (run % 2 == 0 ? k : 99 - k), 100.0 + 150.0 * run, 0.0));
        }
        for (int a = 0; a < kDrawnAreas; ++a) {
            auto* area = new qenDbPipeArea();
            area->setKontur(rectangle(0, 0, 5200, 3200));
            area->setVerlegeAbstand(150.0);
            area->setAnschPaar1(false);
            area->setRohrPunkte(0, pipe);
            AcDbObjectId id;
            space->appendAcDbEntity(id, area);
            area->close();
            ids.push_back(id);
        }
    }
    AcGiRecording recording;
    recording.setDatabase(db);
    recording.setRegenType(state.range(0) != 0 ? kAcGiRenderCommand : kAcGiStandardDisplay);
    qenRohrVerlegungDispRep rep;
    std::size_t primitives = 0;
    for (auto _ : state) {
        primitives = 0;
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<qenDbPipeArea> area(id, AcDb::kForRead);
            recording.clear();
            QenStreamAcad stream(&recording.viewportDraw(), area.object());
            QenDispRepTData data;
            rep.draw(stream, data);
            primitives += recording.primitives().size();
        }
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["primitives"] = static_cast<double>(primitives);
}

}  // namespace

BENCHMARK(BM_RecalcVerlegung)
    ->ArgNames({"pattern", "old"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LayCircuit)
    ->ArgNames({"pattern", "old", "holes"})
    ->ArgsProduct({{2}, {0, 1}, {0, 1}})
    ->ArgsProduct({{3, 4}, {0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLaidAreas)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
