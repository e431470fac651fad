// Speed of drawing through the drawing stream into the recording context: 100,000 lines drawn
// directly, drawn through the cache-less recording path, recorded into a geometry cache, and
// replayed from a filled cache.
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPrimitives = 100000;

// The working database with its display configurations, made once.
AcDbDatabase* drawing()
{
    static AcDbDatabase* db = [] {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        acDocManager->appContextNewDocument(nullptr);
        return acDocManager->curDocument()->database();
    }();
    return db;
}

// The end points of the lines: a fan of distinct segments.
const std::vector<AcGePoint3d>& endPoints()
{
    static const std::vector<AcGePoint3d> points = [] {
        std::vector<AcGePoint3d> made;
        made.reserve(2 * kPrimitives);
        for (int i = 0; i < kPrimitives; ++i) {
            made.emplace_back(i * 0.01, 0.0, 0.0);
            made.emplace_back(i * 0.01, 1.0 + (i % 7), 0.5);
        }
        return made;
    }();
    return points;
}

void drawLines(QenStreamAcad& stream, bool throughCache)
{
    const std::vector<AcGePoint3d>& points = endPoints();
    for (int i = 0; i < kPrimitives; ++i) {
        if (throughCache)
            stream.cachedLine(points[2 * i], points[2 * i + 1]);
        else
            stream.line(points[2 * i], points[2 * i + 1]);
    }
}

// Lines drawn straight to the geometry.
void BM_StreamLines(benchmark::State& state)
{
    AcGiRecording recording;
    recording.setDatabase(drawing());
    for (auto _ : state) {
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), nullptr);
        drawLines(stream, false);
        benchmark::DoNotOptimize(recording.primitives().data());
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

// The cache-less recording path: each line gets its own buffer, drawn and released.
void BM_StreamUncached(benchmark::State& state)
{
    AcGiRecording recording;
    recording.setDatabase(drawing());
    for (auto _ : state) {
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), nullptr);
        drawLines(stream, true);
        benchmark::DoNotOptimize(recording.primitives().data());
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

// The first draw with a cache: drawn and recorded.
void BM_StreamCacheFill(benchmark::State& state)
{
    AcGiRecording recording;
    recording.setDatabase(drawing());
    qenGeoCache cache;
    for (auto _ : state) {
        recording.clear();
        cache.reset(0, AcGeVector3d::kZAxis, 0);
        QenStreamAcad stream(&recording.viewportDraw(), nullptr);
        stream.m_pGeoCache = &cache;
        drawLines(stream, true);
        benchmark::DoNotOptimize(recording.primitives().data());
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

// Later draws: the filled cache replays.
void BM_StreamCachedReplay(benchmark::State& state)
{
    AcGiRecording recording;
    recording.setDatabase(drawing());
    qenGeoCache cache;
    {
        QenStreamAcad stream(&recording.viewportDraw(), nullptr);
        stream.m_pGeoCache = &cache;
        drawLines(stream, true);
    }
    for (auto _ : state) {
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), nullptr);
        if (cache.m_bFilled)
            cache.draw(*stream.commonDraw()->rawGeometry());
        benchmark::DoNotOptimize(recording.primitives().data());
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
}

BENCHMARK(BM_StreamLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamCacheFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamCachedReplay)->Unit(benchmark::kMillisecond);

}  // namespace
