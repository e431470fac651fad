// The body view over 50,000 mixed duct parts (straight rectangular, round and oval ducts,
// rectangular and round reducers, rectangle-to-round transitions), one part per iteration in
// turn, at 16 to 128 points per circle: our faceted body beside OpenCASCADE's ruled loft of the
// same two section rings (BRepOffsetAPI_ThruSections) meshed by BRepMesh_IncrementalMesh. The
// time shown is ours; "ratio" is ours over OpenCASCADE's, "vertices" our shell's vertices per
// part and "allocs" the heap allocations per part of our body once warm, each part drawn through
// a stream of its own as every draw makes one. Beside it the fitting shells (bends, elbows, tees,
// Y-branches, stubs) at the same counts, with their vertices and allocations per part.
#include "FittingPartsBench.h"
#include "StraightDuctBench.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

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
#include <vector>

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

constexpr int kParts = 50000;

using ductbench::loadModules;

const std::vector<std::unique_ptr<qenDbDuct>>& parts()
{
    static const std::vector<std::unique_ptr<qenDbDuct>> all = [] {
        std::vector<std::unique_ptr<qenDbDuct>> list;
        list.reserve(kParts);
        for (int i = 0; i < kParts; ++i)
            list.push_back(ductbench::straightKind(i % ductbench::kStraightKinds));
        return list;
    }();
    return all;
}

// The body builder with its working state, as the body representation carries it.
class Builder : public qenDbDuctBodyUtils {};

TopoDS_Wire ring(const AcGePoint3d* points, int count)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon.Add(gp_Pnt(points[i].x, points[i].y, points[i].z));
    polygon.Close();
    return polygon.Wire();
}

void BM_BodyViewAgainstOcct(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    const int segments = static_cast<int>(state.range(0));
    const auto& all = parts();
    Builder builder;
    // A stream without draw context: the body is built in full, its drawing goes nowhere.
    QenStreamAcad stream(static_cast<AcGiViewportDraw*>(nullptr), all[0].get());
    QenDispRepTData data;
    qenDbDuctBodyUtils::s_segments = segments;
    // The section rings each loft is given: the body's own first and last rings.
    std::vector<std::vector<AcGePoint3d>> rings0(6), rings1(6);
    for (int k = 0; k < 6; ++k) {
        stream.setObject(all[k].get());
        qenDbDuctBodyUtils::s_duct = all[k].get();
        builder.drawShellBody(stream, data);
        int first = 0, count = 0, second = 0, count1 = 0;
        qenDbDuctBodyUtils::findSectionRing(all[k]->getKanalAnschluss(0), first, count);
        qenDbDuctBodyUtils::findSectionRing(all[k]->getKanalAnschluss(1), second, count1);
        const auto& v = qenDbDuctBodyUtils::s_vertices;
        rings0[k].assign(v.begin() + first, v.begin() + first + count);
        rings1[k].assign(v.begin() + second, v.begin() + second + count1);
    }
    using Clock = std::chrono::steady_clock;
    double own = 0.0, occt = 0.0;
    long long vertices = 0, allocations = 0, parts = 0;
    int i = 0;
    for (auto _ : state) {
        qenDbDuct* duct = all[static_cast<std::size_t>(i)].get();
        const int kind = i % 6;
        i = (i + 1) % kParts;
        const long long before = g_allocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        {
            // A stream of its own, as every draw of an entity makes one.
            QenStreamAcad fresh(static_cast<AcGiViewportDraw*>(nullptr), duct);
            qenDbDuctBodyUtils::s_duct = duct;
            builder.drawShellBody(fresh, data);
        }
        const auto t1 = Clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        vertices += qenDbDuctBodyUtils::s_vertices.length();
        ++parts;
        BRepOffsetAPI_ThruSections loft(false, true);
        loft.AddWire(ring(rings0[kind].data(), static_cast<int>(rings0[kind].size())));
        loft.AddWire(ring(rings1[kind].data(), static_cast<int>(rings1[kind].size())));
        loft.Build();
        BRepMesh_IncrementalMesh mesh(loft.Shape(), 1.0);
        benchmark::DoNotOptimize(mesh.IsDone());
        const auto t2 = Clock::now();
        const double ownSeconds = std::chrono::duration<double>(t1 - t0).count();
        own += ownSeconds;
        occt += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ownSeconds);
    }
    qenDbDuctBodyUtils::s_duct = nullptr;
    state.counters["ratio"] = occt > 0.0 ? own / occt : 0.0;
    state.counters["vertices"] = parts > 0 ? static_cast<double>(vertices) / parts : 0.0;
    state.counters["allocs"] = parts > 0 ? static_cast<double>(allocations) / parts : 0.0;
    state.counters["occt_us"] = parts > 0 ? occt / parts * 1e6 : 0.0;
}
// A fixed count: the reference loft takes about a thousand times as long as our body.
BENCHMARK(BM_BodyViewAgainstOcct)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The fitting shells, one fitting per iteration in turn (a thousand of each kind).
void BM_FittingShells(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    std::vector<std::unique_ptr<qenDbDuct>> fittings;
    for (int i = 0; i < 1000 * ductbench::kFittingKinds; ++i)
        fittings.push_back(ductbench::fitting(i % ductbench::kFittingKinds));
    Builder builder;
    QenStreamAcad stream(static_cast<AcGiViewportDraw*>(nullptr), fittings[0].get());
    QenDispRepTData data;
    qenDbDuctBodyUtils::s_segments = static_cast<int>(state.range(0));
    // Warm: every kind once.
    for (int k = 0; k < ductbench::kFittingKinds; ++k) {
        stream.setObject(fittings[static_cast<std::size_t>(k)].get());
        qenDbDuctBodyUtils::s_duct = fittings[static_cast<std::size_t>(k)].get();
        builder.drawShellBody(stream, data);
    }
    long long vertices = 0, allocations = 0, parts = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        qenDbDuct* duct = fittings[i].get();
        i = (i + 1) % fittings.size();
        const long long before = g_allocations.load(std::memory_order_relaxed);
        stream.setObject(duct);
        qenDbDuctBodyUtils::s_duct = duct;
        builder.drawShellBody(stream, data);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        vertices += qenDbDuctBodyUtils::s_vertices.length();
        ++parts;
    }
    qenDbDuctBodyUtils::s_duct = nullptr;
    state.counters["vertices"] = parts > 0 ? static_cast<double>(vertices) / parts : 0.0;
    state.counters["allocs"] = parts > 0 ? static_cast<double>(allocations) / parts : 0.0;
}
BENCHMARK(BM_FittingShells)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
