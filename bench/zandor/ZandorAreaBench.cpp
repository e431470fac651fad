// The surface-heating areas: laying a 50 x 40 m insulation area with 10 holes in 1000 x 500 mm
// boards, beside GEOS intersecting the same boards with the same area; and saving and reading
// a drawing of 1,000 heating-circuit areas of 5,000 pipe points each.
#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"

#include "ZandorBench.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using zandorbench::loadModules;
using zandorbench::rectangle;

constexpr double kLength = 50000.0;
constexpr double kWidth = 40000.0;
constexpr int kHoles = 10;
constexpr int kAreas = 1'000;
constexpr int kPipePoints = 5'000;

// The hole h: 1.5 x 1.2 m shafts on a diagonal row.
AcGePoint3dArray hole(int h)
{
    const double x = 2500.0 + h * 4600.0, y = 2000.0 + h * 3600.0;
    return rectangle(x, y, x + 1500.0, y + 1200.0);
}

void BM_LayInsulationBoards(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    qenDbIsoArea area;
    area.setKontur(rectangle(0, 0, kLength, kWidth));
    for (int h = 0; h < kHoles; ++h)
        area.setLoch(L"", hole(h));
    area.setElementLaenge(1000.0);
    area.setElementBreite(500.0);
    for (auto _ : state) {
        area.recalculateDaemmung();
        benchmark::DoNotOptimize(area.getDaemmPlatten().GetSize());
    }
    state.counters["pieces"] = static_cast<double>(area.getDaemmPlatten().GetSize());
}

GEOSGeometry* ring(GEOSContextHandle_t h, const AcGePoint3dArray& p)
{
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.length() + 1), 2);
    for (int i = 0; i <= p.length(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i % p.length()].x, p[i % p.length()].y);
    return GEOSGeom_createLinearRing_r(h, seq);
}

// The same running bond of boards (rows of 500 mm, every other row shifted by half a board),
// each intersected with the area by GEOS.
void BM_GeosIntersectBoards(benchmark::State& state)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* holes[kHoles];
    for (int i = 0; i < kHoles; ++i)
        holes[i] = ring(h, hole(i));
    GEOSGeometry* area = GEOSGeom_createPolygon_r(h, ring(h, rectangle(0, 0, kLength, kWidth)), holes, kHoles);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, area);
    std::size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (int r = 0; r * 500.0 < kWidth; ++r) {
            const double shift = r % 2 == 1 ? -500.0 : 0.0;
            for (int c = 0; c * 1000.0 + shift < kLength; ++c) {
                const double x = c * 1000.0 + shift, y = r * 500.0;
                GEOSGeometry* board = GEOSGeom_createPolygon_r(h, ring(h, rectangle(x, y, x + 1000.0, y + 500.0)),
                                                               nullptr, 0);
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
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, area);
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

BENCHMARK(BM_LayInsulationBoards)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosIntersectBoards)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveAndReadPipeAreas)->Unit(benchmark::kMillisecond)->Iterations(1);
