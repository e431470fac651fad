// The laying raster: initialize (grid and blocking) on areas of 80,000 to 10,000,000 nodes with
// 20 to 500 edges, GEOS deciding the same grid (prepared polygon for inside, boundary distance)
// for a ratio, and recalc of each pattern.
#include "corvex/raster/rasterAreaVerlegung.h"
#include "halvik/qenFlaecheMitPunkten.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>

namespace {

// Grid step in drawing units. The area size, the node spacing and the 0.9 cell limit in
// GeosBlocking all derive from it, so they scale together.
constexpr double kCell = 50.0;

// A rectangle of about `nodes` nodes whose top edge zig-zags over edges - 3 points.
qenFlaecheMitPunkten area(long long nodes, int edges)
{
    const double side = kCell * std::sqrt(static_cast<double>(nodes));
    AcGePoint3dArray p;
    p.append(AcGePoint3d(0, 0, 0));
    p.append(AcGePoint3d(side, 0, 0));
    // With the two bottom corners these points make exactly `edges` corners. edges must be at
    // least 4, since 3 would make the divisor top - 1 zero.
    const int top = edges - 2;
    for (int i = 0; i < top; ++i) {
        // side * i is a double before the division, so nothing is truncated: with 20 edges x runs
        // from side at i = 0 to 0 at i = 17, and the odd points lie 200 lower.
        const double x = side - side * i / (top - 1);
        p.append(AcGePoint3d(x, side - ((i & 1) ? 4 * kCell : 0.0), 0));
    }
    return qenFlaecheMitPunkten(p);
}

rasterInitData init(const qenFlaecheMitPunkten& a, int pattern)
{
    // area() appends the bottom right corner second, so the x of point 1 is the side length.
    const double side = a.getKonturPoint(1).x;
    rasterInitData d;
    // Only the address is kept, so the area must outlive every use of the returned data.
    d.area = &a;
    d.xAxis = AcGeVector3d::kXAxis;
    d.yAxis = AcGeVector3d::kYAxis;
    d.hasPair1 = true;
    d.supplyPoint = AcGePoint3d(side / 2 - 100, 0, 0);
    d.returnPoint = AcGePoint3d(side / 2 + 100, 0, 0);
    d.supplyVector = d.returnVector = AcGeVector3d(0, 1, 0);
    d.situation = 1;
    d.pattern = pattern;
    d.nodeSpacing = kCell;
    d.distance = 2 * kCell;
    d.sense = true;
    return d;
}

void RasterInitialize(benchmark::State& state)
{
    const qenFlaecheMitPunkten a = area(state.range(0), static_cast<int>(state.range(1)));
    const rasterInitData d = init(a, 3);
    rasterAreaVerlegung r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.initialize(&d));
    state.counters["nodes"] = static_cast<double>(r.nodeCount());
}

void GeosBlocking(benchmark::State& state)
{
    const qenFlaecheMitPunkten a = area(state.range(0), static_cast<int>(state.range(1)));
    const rasterInitData d = init(a, 3);
    rasterAreaVerlegung r;
    r.initialize(&d);
    GEOSContextHandle_t h = GEOS_init_r();
    const AcGePoint3dArray& pts = a.getKonturPoints();
    // A GEOS ring must end on its first point: 20 corners give 21 coordinates, and i % length
    // brings index 20 back to corner 0.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, pts.length() + 1, 2);
    for (int i = 0; i <= pts.length(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, i, pts[i % pts.length()].x, pts[i % pts.length()].y);
    // The ring takes over seq and the polygon takes over the ring, so only poly is destroyed
    // below.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    GEOSGeometry* boundary = GEOSBoundary_r(h, poly);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, poly);
    for (auto _ : state) {
        long long blocked = 0;
        for (int row = 0; row <= r.maxRow(); ++row)
            for (int col = 0; col <= r.maxCol(); ++col) {
                AcGePoint3d p;
                r.getPoint(p, col, row);
                GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
                double dist = 0.0;
                GEOSDistance_r(h, boundary, pt, &dist);
                // The distance to the boundary does not tell inside from outside, so the
                // containment test is needed too. A node closer than 45 is blocked without running
                // it, and an error result of GEOS also counts as blocked.
                blocked += dist < 0.9 * kCell || GEOSPreparedContainsProperly_r(h, prepared, pt) != 1;
                GEOSGeom_destroy_r(h, pt);
            }
        benchmark::DoNotOptimize(blocked);
    }
    // The prepared geometry refers to poly and goes before it; the context goes last because the
    // other calls need it.
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, boundary);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}

void RasterRecalc(benchmark::State& state)
{
    const qenFlaecheMitPunkten a = area(state.range(0), 100);
    const rasterInitData d = init(a, static_cast<int>(state.range(1)));
    rasterAreaVerlegung r;
    for (auto _ : state) {
        // Initializing again with the timer paused gives each recalc a newly set up raster without
        // counting the setup.
        state.PauseTiming();
        r.initialize(&d);
        state.ResumeTiming();
        r.recalc();
    }
    AcGePoint3dArray route;
    state.counters["points"] = r.getRohrPunkte(route);
}

}  // namespace

BENCHMARK(RasterInitialize)
    ->ArgsProduct({{80000, 1000000, 10000000}, {20, 100, 500}})
    ->Unit(benchmark::kMillisecond);
// Every node against every edge: the two smaller grids only.
BENCHMARK(GeosBlocking)
    ->ArgsProduct({{80000, 1000000}, {20, 100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The second argument is the pattern here, not the edge count, which RasterRecalc fixes at 100.
BENCHMARK(RasterRecalc)
    ->ArgsProduct({{80000, 1000000, 10000000}, {2, 3, 4}})
    ->Unit(benchmark::kMillisecond);
