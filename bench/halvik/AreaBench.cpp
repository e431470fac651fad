// Boolean operations and point tests of planar areas beside GEOS on the same polygons: an
// outer contour of n points with two holes of n / 10 points each, against a shifted copy. Each
// iteration runs the area operation and then GEOS on the same input; the time shown is the
// area's, "geos_ms" GEOS's and "ratio" GEOS's time over the area's (1 is as fast as GEOS). The
// areas' caches (regions, shapes) and GEOS's polygons are built before the timing.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenFlaechenUtil.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

AcGePoint3dArray circle(int n, double cx, double cy, double r)
{
    AcGePoint3dArray points(n);
    for (int i = 0; i < n; ++i) {
        // A slightly wavy circle, so that no three points lie on one line.
        const double a = 2.0 * kPi * i / n;
        const double rr = r * (1.0 + 0.01 * std::sin(7.0 * a));
        points.append(AcGePoint3d(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0));
    }
    return points;
}

qenFlaecheMitPunkten holedArea(int n, double dx)
{
    // Holes of radius 140: at 150 a hole of the copy would touch one of the area's at (250, 0).
    qenFlaecheMitPunkten area(circle(n, dx, 0.0, 1000.0));
    area.addLoch(circle(n / 10, dx - 400.0, 0.0, 140.0));
    area.addLoch(circle(n / 10, dx + 400.0, 0.0, 140.0));
    return area;
}

GEOSContextHandle_t geos()
{
    static GEOSContextHandle_t handle = GEOS_init_r();
    return handle;
}

GEOSGeometry* ring(const AcGePoint3dArray& points)
{
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos(), points.length() + 1, 2);
    for (int i = 0; i <= points.length(); ++i) {
        const AcGePoint3d& p = points[i % points.length()];
        GEOSCoordSeq_setXY_r(geos(), seq, i, p.x, p.y);
    }
    return GEOSGeom_createLinearRing_r(geos(), seq);
}

GEOSGeometry* geosPolygon(const qenFlaecheMitPunkten& area)
{
    std::vector<GEOSGeometry*> holes;
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        holes.push_back(ring(hole->getKonturPoints()));
    return GEOSGeom_createPolygon_r(geos(), ring(area.getKonturPoints()), holes.data(),
                                    static_cast<unsigned>(holes.size()));
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The area's work and GEOS's, one after the other in every iteration.
template <class Own, class Reference>
void against(benchmark::State& state, Own own, Reference reference)
{
    double mine = 0.0, other = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        own();
        const double t = seconds(t0);
        mine += t;
        state.SetIterationTime(t);
        t0 = std::chrono::steady_clock::now();
        reference();
        other += seconds(t0);
    }
    state.counters["geos_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = mine > 0.0 ? other / mine : 0.0;
}

void AreaBoolean(benchmark::State& state, AcDb::BoolOperType op)
{
    const int n = static_cast<int>(state.range(0));
    const qenFlaecheMitPunkten a = holedArea(n, 0.0);
    const qenFlaecheMitPunkten b = holedArea(n, 500.0);
    a.getPlanarShape(true);
    b.getPlanarShape(true);
    a.isValid();
    b.isValid();
    GEOSGeometry* ga = geosPolygon(a);
    GEOSGeometry* gb = geosPolygon(b);
    std::size_t pieces = 0;
    against(
        state,
        [&] {
            qenFlaecheMitPunktenArray result;
            benchmark::DoNotOptimize(qenFlaechenUtil::booleanOper(result, op, a, b, false, qenFlaechenUtil::getTol()));
            pieces = static_cast<std::size_t>(result.GetSize());
        },
        [&] {
            GEOSGeometry* r = op == AcDb::kBoolUnite ? GEOSUnion_r(geos(), ga, gb) : GEOSDifference_r(geos(), ga, gb);
            benchmark::DoNotOptimize(r);
            GEOSGeom_destroy_r(geos(), r);
        });
    state.counters["pieces"] = static_cast<double>(pieces);
    GEOSGeom_destroy_r(geos(), ga);
    GEOSGeom_destroy_r(geos(), gb);
}

void BM_AreaUnion(benchmark::State& state) { AreaBoolean(state, AcDb::kBoolUnite); }
void BM_AreaSubtract(benchmark::State& state) { AreaBoolean(state, AcDb::kBoolSubtract); }

// Points spread over the area's box, inside, in holes and outside.
std::vector<AcGePoint3d> probes()
{
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(-1100.0 + 2200.0 * i / 63.0, 37.0 * (i % 5) - 70.0 + 3.0 * (i % 7), 0.0);
    return points;
}

// Every probe against the area with its holes; GEOS answers the same through its prepared polygon.
void BM_AreaIsPointInside(benchmark::State& state)
{
    const qenFlaecheMitPunkten a = holedArea(static_cast<int>(state.range(0)), 0.0);
    const std::vector<AcGePoint3d> points = probes();
    GEOSGeometry* ga = geosPolygon(a);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos(), ga);
    std::vector<GEOSGeometry*> geosPoints;
    for (const AcGePoint3d& p : points)
        geosPoints.push_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
    int own = 0, other = 0;
    for (const AcGePoint3d& p : points)
        own += a.isPointInside(p, true, true, false) ? 1 : 0;
    against(
        state,
        [&] {
            own = 0;
            for (const AcGePoint3d& p : points)
                own += a.isPointInside(p, true, true, false) ? 1 : 0;
            benchmark::DoNotOptimize(own);
        },
        [&] {
            other = 0;
            for (GEOSGeometry* p : geosPoints)
                other += GEOSPreparedIntersects_r(geos(), prepared, p) == 1 ? 1 : 0;
            benchmark::DoNotOptimize(other);
        });
    state.counters["inside"] = own;
    state.counters["geos_inside"] = other;
    for (GEOSGeometry* p : geosPoints)
        GEOSGeom_destroy_r(geos(), p);
    GEOSPreparedGeom_destroy_r(geos(), prepared);
    GEOSGeom_destroy_r(geos(), ga);
}

}  // namespace

BENCHMARK(BM_AreaUnion)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_AreaSubtract)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_AreaIsPointInside)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond)->UseManualTime();
