// Speed of the visibility-locked layers of a viewport configuration: matching layer patterns and
// rebuilding the locked layers in a drawing of 5,000 layers.
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acedViewport.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Three operations on visibility-locked layers are timed against one drawing of numbered layers:
// matching a pattern, rebuilding the locked ids, and filtering them out of an id list. The last
// two open the configuration of the active viewport for write, append patterns from tradePattern
// as locked components and rebuild the ids from them. As the drawing and its configuration are
// shared, each of the two removes its components and closes the configuration at the end.
constexpr int kLayers = 5000;
constexpr int kTrades = 10;

// A drawing with kLayers layers "Tnn_Cnnnn" (trade 0 to 9, component number) as the working
// database, made once.
AcDbDatabase* drawing()
{
    static AcDbDatabase* db = [] {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        acDocManager->appContextNewDocument(nullptr);
        AcDbDatabase* made = acDocManager->curDocument()->database();
        AcDbLayerTable* table = nullptr;
        made->getLayerTable(table, AcDb::kForWrite);
        for (int i = 0; i < kLayers; ++i) {
            wchar_t name[32];
            // Layer 1234 becomes "T04_C1234": the trade is the last digit of the index. Four
            // digits are enough for 5,000 layers, so each name has five characters after the
            // underscore, as the patterns expect.
            std::swprintf(name, 32, L"T%02d_C%04d", i % kTrades, i);
            auto* layer = new AcDbLayerTableRecord();
            layer->setName(name);
            table->add(layer);
            // The table owns the record after add; it only has to be closed here, not deleted.
            layer->close();
        }
        table->close();
        return made;
    }();
    return db;
}

// One pattern per trade, each matching a tenth of the layers.
std::wstring tradePattern(int trade)
{
    wchar_t pattern[32];
    std::swprintf(pattern, 32, L"T%02d_?????", trade);
    return pattern;
}

void BM_GetAllMatchingLayers(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    const CString pattern(tradePattern(3).c_str());
    AcDbObjectIdArray ids;
    for (auto _ : state) {
        qenFrameworkManager::getAllMatchingLayers(ids, pattern, db);
        benchmark::DoNotOptimize(ids.length());
    }
    state.counters["matches"] = ids.length();
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_GetAllMatchingLayers)->Unit(benchmark::kMillisecond);

// Rebuild with state.range(0) locked components (trade patterns), one of them matching nothing.
void BM_RebuildLockedLayers(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    const int patterns = static_cast<int>(state.range(0));
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
    if (cfg == nullptr) {
        state.SkipWithError("no viewport configuration");
        return;
    }
    std::size_t locked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The components are set up again with the clock stopped, so each timed rebuild starts
        // from the same list.
        cfg->cleanVisLockedLayerComponents();
        for (int p = 0; p < patterns - 1; ++p)
            cfg->appendVisLockedLayerComponent(tradePattern(p % kTrades).c_str(), false);
        // With one pattern the loop above adds nothing and this is the whole list. Two patterns
        // cover the 500 layers of trade 0, ten cover trades 0 to 8 with 4,500 layers.
        cfg->appendVisLockedLayerComponent(L"NONE_?????", false);
        state.ResumeTiming();
        cfg->rebuildVisLockedLayerIds();
        locked = cfg->visLockedLayerIds().size();
    }
    state.counters["locked_layers"] = static_cast<double>(locked);
    // An item is one layer tested against one pattern, so ten patterns count as 50,000 items per
    // iteration.
    state.SetItemsProcessed(state.iterations() * patterns * kLayers);
    // BM_FilterVisLockedLayersOut appends to the same configuration without emptying it first, so
    // patterns left here would lock more than its half.
    cfg->cleanVisLockedLayerComponents();
    cfg->close();
}
BENCHMARK(BM_RebuildLockedLayers)->Arg(1)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// Filtering the locked layers out of all 5,000 layer ids with half of them locked.
void BM_FilterVisLockedLayersOut(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
    if (cfg == nullptr) {
        state.SkipWithError("no viewport configuration");
        return;
    }
    // Trades 0 to 4 make up 2,500 of the 5,000 layers.
    for (int t = 0; t < kTrades / 2; ++t)
        cfg->appendVisLockedLayerComponent(tradePattern(t).c_str(), false);
    cfg->rebuildVisLockedLayerIds();
    // The pattern takes in the generated layers of all trades and leaves out others such as the
    // standard layer "0".
    const AcDbObjectIdArray all = qenFrameworkManager::getMatchingLayers(L"T??_?????", db);
    for (auto _ : state) {
        // The filter changes the array it is given, so each pass needs a fresh copy, and the
        // copying is part of the measured time.
        AcDbObjectIdArray ids = all;
        cfg->filterVisLockedLayersOut(ids);
        benchmark::DoNotOptimize(ids.length());
    }
    state.SetItemsProcessed(state.iterations() * all.length());
    cfg->cleanVisLockedLayerComponents();
    cfg->close();
}
BENCHMARK(BM_FilterVisLockedLayersOut)->Unit(benchmark::kMicrosecond);

}  // namespace
