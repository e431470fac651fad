// Boolean operations and point tests of planar areas beside GEOS on the same polygons: an
// outer contour of n points with two holes of n / 10 points each, against a shifted copy.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenFlaechenUtil.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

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
    qenFlaecheMitPunkten area(circle(n, dx, 0.0, 1000.0));
    area.addLoch(circle(n / 10, dx - 400.0, 0.0, 150.0));
    area.addLoch(circle(n / 10, dx + 400.0, 0.0, 150.0));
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

void AreaBoolean(benchmark::State& state, AcDb::BoolOperType op)
{
    const int n = static_cast<int>(state.range(0));
    const qenFlaecheMitPunkten a = holedArea(n, 0.0);
    const qenFlaecheMitPunkten b = holedArea(n, 500.0);
    a.getRegion(true);
    b.getRegion(true);
    for (auto _ : state) {
        qenFlaecheMitPunktenArray result;
        benchmark::DoNotOptimize(qenFlaechenUtil::booleanOper(result, op, a, b, false, qenFlaechenUtil::getTol()));
    }
}

void GeosBoolean(benchmark::State& state, bool unite)
{
    const int n = static_cast<int>(state.range(0));
    GEOSGeometry* a = geosPolygon(holedArea(n, 0.0));
    GEOSGeometry* b = geosPolygon(holedArea(n, 500.0));
    for (auto _ : state) {
        GEOSGeometry* r = unite ? GEOSUnion_r(geos(), a, b) : GEOSDifference_r(geos(), a, b);
        benchmark::DoNotOptimize(r);
        GEOSGeom_destroy_r(geos(), r);
    }
    GEOSGeom_destroy_r(geos(), a);
    GEOSGeom_destroy_r(geos(), b);
}

void BM_AreaUnion(benchmark::State& state) { AreaBoolean(state, AcDb::kBoolUnite); }
void BM_GeosUnion(benchmark::State& state) { GeosBoolean(state, true); }
void BM_AreaSubtract(benchmark::State& state) { AreaBoolean(state, AcDb::kBoolSubtract); }
void BM_GeosSubtract(benchmark::State& state) { GeosBoolean(state, false); }

// Points spread over the area's box, inside, in holes and outside.
std::vector<AcGePoint3d> probes()
{
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < 16; ++i)
        points.emplace_back(-1100.0 + 2200.0 * i / 15.0, 37.0 * (i % 5) - 70.0, 0.0);
    return points;
}

void BM_AreaIsPointInside(benchmark::State& state)
{
    const qenFlaecheMitPunkten a = holedArea(static_cast<int>(state.range(0)), 0.0);
    a.getRegion(false);
    const std::vector<AcGePoint3d> points = probes();
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(a.isPointInside(points[k++ % points.size()], true, true, false));
}

void BM_GeosIsPointInside(benchmark::State& state)
{
    GEOSGeometry* a = geosPolygon(holedArea(static_cast<int>(state.range(0)), 0.0));
    std::vector<GEOSGeometry*> points;
    for (const AcGePoint3d& p : probes())
        points.push_back(GEOSGeom_createPointFromXY_r(geos(), p.x, p.y));
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GEOSIntersects_r(geos(), a, points[k++ % points.size()]));
    for (GEOSGeometry* p : points)
        GEOSGeom_destroy_r(geos(), p);
    GEOSGeom_destroy_r(geos(), a);
}

}  // namespace

BENCHMARK(BM_AreaUnion)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosUnion)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaSubtract)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosSubtract)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaIsPointInside)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIsPointInside)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
