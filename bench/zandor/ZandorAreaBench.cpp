// The surface-heating areas: laying a 50 x 40 m insulation area of 1,000 to 30,000 outline points
// with 10 holes in 1000 x 500 mm boards, beside GEOS intersecting the same boards with the same
// area in the same iterations (the time shown is the laying's, "geos_ms" GEOS's, "ratio" GEOS's
// time over the laying's); and saving and reading a drawing of 1,000 heating-circuit areas of
// 5,000 pipe points each.
#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"

#include "ZandorBench.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zandorbench::loadModules;
using zandorbench::rectangle;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 50000.0;
constexpr double kWidth = 40000.0;
constexpr int kHoles = 10;
constexpr int kAreas = 1'000;
constexpr int kPipePoints = 5'000;

// The hole h: 1.5 x 1.2 m shafts on a diagonal row inside the outline.
AcGePoint3dArray hole(int h)
{
    const double x = 12000.0 + h * 2600.0, y = 9000.0 + h * 2000.0;
    return rectangle(x, y, x + 1500.0, y + 1200.0);
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

GEOSGeometry* ring(GEOSContextHandle_t h, const AcGePoint3dArray& p)
{
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.length() + 1), 2);
    for (int i = 0; i <= p.length(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i % p.length()].x, p[i % p.length()].y);
    return GEOSGeom_createLinearRing_r(h, seq);
}

// The insulation area's outline: a slightly wavy circle of n points filling the 50 x 40 m box.
AcGePoint3dArray outline(int n)
{
    AcGePoint3dArray points(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        const double r = 19000.0 * (1.0 + 0.02 * std::sin(9.0 * a));
        points.append(AcGePoint3d(kLength / 2 + r * 1.25 * std::cos(a), kWidth / 2 + r * std::sin(a), 0.0));
    }
    return points;
}

// The same running bond of boards (rows of 500 mm, every other row shifted by half a board)
// over the area's box, each board that is not inside the area away from its edges intersected
// with it by GEOS; the area's polygon is made and prepared afresh as the laying's caches are.
std::size_t geosBoards(GEOSContextHandle_t h, const AcGePoint3dArray& contour, const std::vector<AcGePoint3dArray>& holes)
{
    std::vector<GEOSGeometry*> rings;
    for (const AcGePoint3dArray& hole : holes)
        rings.push_back(ring(h, hole));
    GEOSGeometry* area =
        GEOSGeom_createPolygon_r(h, ring(h, contour), rings.data(), static_cast<unsigned>(rings.size()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, area);
    std::size_t pieces = 0;
    for (int r = 0; r * 500.0 < kWidth; ++r) {
        const double shift = r % 2 == 1 ? -500.0 : 0.0;
        for (int c = 0; c * 1000.0 + shift < kLength; ++c) {
            const double x = c * 1000.0 + shift, y = r * 500.0;
            GEOSGeometry* board =
                GEOSGeom_createPolygon_r(h, ring(h, rectangle(x, y, x + 1000.0, y + 500.0)), nullptr, 0);
            if (GEOSPreparedContainsProperly_r(h, prepared, board) == 1) {
                ++pieces;
            } else if (GEOSPreparedIntersects_r(h, prepared, board) == 1) {
                GEOSGeometry* cut = GEOSIntersection_r(h, area, board);
                pieces += static_cast<std::size_t>(GEOSGetNumGeometries_r(h, cut));
                GEOSGeom_destroy_r(h, cut);
            }
            GEOSGeom_destroy_r(h, board);
        }
    }
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, area);
    return pieces;
}

// Laying the boards in an area of n outline points with the 10 shafts, each time after the
// outline was set again (the caches built afresh), beside GEOS cutting the same running bond.
void BM_LayInsulationBoards(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    const AcGePoint3dArray contour = outline(static_cast<int>(state.range(0)));
    std::vector<AcGePoint3dArray> holes;
    for (int h = 0; h < kHoles; ++h)
        holes.push_back(hole(h));
    qenDbIsoArea area;
    area.setKontur(contour);
    for (const AcGePoint3dArray& h : holes)
        area.setLoch(L"", h);
    area.setElementLaenge(1000.0);
    area.setElementBreite(500.0);
    GEOSContextHandle_t h = GEOS_init_r();
    double mine = 0.0, other = 0.0;
    std::size_t geosPieces = 0;
    for (auto _ : state) {
        area.setKontur(contour);
        auto t0 = std::chrono::steady_clock::now();
        area.recalculateDaemmung();
        benchmark::DoNotOptimize(area.getDaemmPlatten().GetSize());
        const double t = seconds(t0);
        mine += t;
        state.SetIterationTime(t);
        t0 = std::chrono::steady_clock::now();
        geosPieces = geosBoards(h, contour, holes);
        benchmark::DoNotOptimize(geosPieces);
        other += seconds(t0);
    }
    state.counters["pieces"] = static_cast<double>(area.getDaemmPlatten().GetSize());
    state.counters["geos_pieces"] = static_cast<double>(geosPieces);
    state.counters["geos_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = mine > 0.0 ? other / mine : 0.0;
    GEOS_finish_r(h);
}

std::wstring benchFile()
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zandor_bench_" + std::to_string(::getpid()) + ".dwg");
    return path.wstring();
}

void BM_SaveAndReadPipeAreas(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    AcDbDatabase db(true, false);
    {
        AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForWrite);
        AcGePoint3dArray pipe;
        for (int i = 0; i < kPipePoints; ++i)
            pipe.append(AcGePoint3d(100.0 * (i % 50), 100.0 * (i / 50), 0.0));
        for (int a = 0; a < kAreas; ++a) {
            auto* area = new qenDbPipeArea();
            area->setKontur(rectangle(0, 0, 5000, 10000));
            area->setRohrPunkte(0, pipe);
            space->appendAcDbEntity(area);
            area->close();
        }
    }
    const std::wstring path = benchFile();
    for (auto _ : state) {
        if (db.saveAs(path.c_str()) != Acad::eOk) {
            state.SkipWithError("save failed");
            break;
        }
        AcDbDatabase read(false, true);
        if (read.readDwgFile(path.c_str()) != Acad::eOk) {
            state.SkipWithError("read failed");
            break;
        }
    }
    std::filesystem::remove(std::filesystem::path(path));
}

}  // namespace

BENCHMARK(BM_LayInsulationBoards)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SaveAndReadPipeAreas)->Unit(benchmark::kMillisecond)->Iterations(1);
