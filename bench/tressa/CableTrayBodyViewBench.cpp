// The body view over 10,000 mixed cable trays (straight trays plain and with a cut-out and
// divider, bends, angles, reducers, offsets, tees and crosses), one tray per iteration in turn,
// at 8 to 256 segments per circle: our shell beside OpenCASCADE's ruled loft through the same
// section rings (BRepOffsetAPI_ThruSections) meshed by BRepMesh_IncrementalMesh. The time shown
// is ours; "ratio" is ours over OpenCASCADE's, "occt_us" its time per tray, "vertices" our
// shell's vertices per tray and "allocs" the heap allocations per tray of our body once warm.
#include "tressa/display/qenDbCableTrayBodyUtils.h"
#include "tressa/tray/qenDbCableTray.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcRxDynamicLinker.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS_Wire.hxx>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <utility>
#include <vector>
#include <qentest/RunPath.h>

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// The replacements stay out of line: inlined, GCC pairs the malloc and the free with the
// replaced operators and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kTrays = 10000;
constexpr int kKinds = 8;

bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_TRESSA_MODULE_W, false);
    return loaded;
}

// Tray i of the mix, sized on its ends (no catalogue record) and laid out from the origin.
std::unique_ptr<qenDbCableTray> mixedTray(int i)
{
    struct Kind {
        elektroBauteilTyp typ;
        int ends;
        std::vector<std::pair<int, double>> parameters;
    };
    static const Kind kinds[kKinds] = {
        {eKabelKanal, 2, {{0, 3000.0}}},
        {eKabelKanal, 2, {{0, 3000.0}, {18, 100.0}, {20, 40.0}}},
        {eBogen, 2, {{11, 100.0}, {15, 90.0}, {5, 50.0}, {6, 50.0}}},
        {eWinkel, 2, {{11, 50.0}, {15, 45.0}, {5, 50.0}, {6, 50.0}}},
        {eUebergangSym, 2, {{0, 500.0}, {4, 200.0}, {17, 100.0}}},
        {eUebergangAsym, 2, {{0, 500.0}, {4, 200.0}, {5, 50.0}, {17, 100.0}}},
        {eTStueck, 3, {{0, 600.0}, {9, 50.0}, {10, 100.0}, {11, 50.0}, {12, 50.0}}},
        {eKreuzung, 4, {{0, 400.0}, {5, 50.0}, {6, 300.0}, {9, 50.0}, {10, 50.0}, {11, 50.0}, {12, 50.0},
                         {13, 50.0}, {14, 50.0}}},
    };
    const Kind& k = kinds[i % kKinds];
    auto tray = std::make_unique<qenDbCableTray>();
    tray->setBauteilTyp(k.typ);
    tray->setParameterDouble(1, 60.0);
    tray->setParameterDouble(2, 300.0);
    tray->setParameterDouble(3, 60.0);
    tray->setParameterDouble(4, 300.0);
    tray->setParameterDouble(8, 300.0);
    for (auto [index, value] : k.parameters)
        tray->setParameterDouble(index, value);
    for (int e = 0; e < k.ends; ++e) {
        qenDbCableTrayAnschluss* end = tray->addAnschluss();
        const int width = e == 0 ? 2 : e == 1 ? 4 : e == 2 ? 8 : 6;
        end->setBreite(tray->getParameterDouble(width));
        end->setHoehe(60.0);
    }
    tray->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis);
    if (i % kKinds == 1)
        tray->addAusschnitt(100.0, 100.0, 1500.0, 150.0, 3.0 * std::numbers::pi / 2.0, 0.0);
    return tray;
}

const std::vector<std::unique_ptr<qenDbCableTray>>& trays()
{
    static const std::vector<std::unique_ptr<qenDbCableTray>> all = [] {
        std::vector<std::unique_ptr<qenDbCableTray>> list;
        list.reserve(kTrays);
        for (int i = 0; i < kTrays; ++i)
            list.push_back(mixedTray(i));
        return list;
    }();
    return all;
}

// The body builder with its working state, as the body display carries it.
class Builder : public qenDbCableTrayBodyUtils {};

TopoDS_Wire ring(const AcGePoint3d* points)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < 4; ++i)
        polygon.Add(gp_Pnt(points[i].x, points[i].y, points[i].z));
    polygon.Close();
    return polygon.Wire();
}

// The section rings of the last build along the part: end 0's ring, its extension ring, the
// rings of a turn, end 1's extension ring and ring (the run of tees and crosses).
std::vector<std::vector<AcGePoint3d>> sections()
{
    using B = qenDbCableTrayBodyUtils;
    std::vector<int> starts{B::s_ringStart[0]};
    if (B::s_extStart[0] >= 0)
        starts.push_back(B::s_extStart[0]);
    for (int r = 0; r < B::s_turnRings; ++r)
        starts.push_back(B::s_turnFirst + 4 * r);
    if (B::s_extStart[1] >= 0)
        starts.push_back(B::s_extStart[1]);
    starts.push_back(B::s_ringStart[1]);
    std::vector<std::vector<AcGePoint3d>> out;
    for (const int s : starts)
        out.emplace_back(B::s_vertices.begin() + s, B::s_vertices.begin() + s + 4);
    return out;
}

void BM_TrayBodyViewAgainstOcct(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    const auto& all = trays();
    Builder builder;
    // A stream without draw context: the body is built in full, its drawing goes nowhere.
    QenStreamAcad stream(static_cast<AcGiViewportDraw*>(nullptr), all[0].get());
    QenDispRepTData data;
    qenDbCableTrayBodyUtils::s_segments = static_cast<int>(state.range(0));
    // Warm: every kind once, keeping its section rings for the loft.
    std::vector<std::vector<std::vector<AcGePoint3d>>> rings(kKinds);
    for (int k = 0; k < kKinds; ++k) {
        stream.setObject(all[static_cast<std::size_t>(k)].get());
        qenDbCableTrayBodyUtils::s_tray = all[static_cast<std::size_t>(k)].get();
        builder.buildBody(stream, data);
        rings[static_cast<std::size_t>(k)] = sections();
    }
    using Clock = std::chrono::steady_clock;
    double own = 0.0, occt = 0.0;
    long long vertices = 0, allocations = 0, count = 0, failed = 0;
    int i = 0;
    for (auto _ : state) {
        qenDbCableTray* tray = all[static_cast<std::size_t>(i)].get();
        const int kind = i % kKinds;
        i = (i + 1) % kTrays;
        const long long before = g_allocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        stream.setObject(tray);
        qenDbCableTrayBodyUtils::s_tray = tray;
        builder.buildBody(stream, data);
        const auto t1 = Clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        vertices += qenDbCableTrayBodyUtils::s_vertices.length();
        ++count;
        BRepOffsetAPI_ThruSections loft(false, true);
        for (const auto& section : rings[static_cast<std::size_t>(kind)])
            loft.AddWire(ring(section.data()));
        loft.Build();
        if (loft.IsDone()) {
            BRepMesh_IncrementalMesh mesh(loft.Shape(), 1.0);
            benchmark::DoNotOptimize(mesh.IsDone());
        } else {
            ++failed;
        }
        const auto t2 = Clock::now();
        const double ownSeconds = std::chrono::duration<double>(t1 - t0).count();
        own += ownSeconds;
        occt += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ownSeconds);
    }
    qenDbCableTrayBodyUtils::s_tray = nullptr;
    state.counters["ratio"] = occt > 0.0 ? own / occt : 0.0;
    state.counters["occt_us"] = count > 0 ? occt / count * 1e6 : 0.0;
    state.counters["vertices"] = count > 0 ? static_cast<double>(vertices) / count : 0.0;
    state.counters["allocs"] = count > 0 ? static_cast<double>(allocations) / count : 0.0;
    if (failed > 0)
        state.SkipWithError("a reference loft failed");
}
// A fixed count: the reference loft takes far longer than our body.
BENCHMARK(BM_TrayBodyViewAgainstOcct)
    ->Arg(8)
    ->Arg(32)
    ->Arg(128)
    ->Arg(256)
    ->Iterations(kTrays)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
