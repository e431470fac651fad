// Speed of extruding 1,000 square regions into solids through AcDb3dSolid, against the
// modeller's own prism of the same faces; "ratio" is the host's time over the modeller's.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Face.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Each iteration times two passes over the same squares, AcDb3dSolid::extrude on regions and then
// BRepPrimAPI_MakePrism on faces. Both sets are built before the loop from one corner function, so
// their coordinates agree and their construction is not measured. The two sums are kept apart and
// give the time per region and the ratio, while the benchmark's own time covers both passes
// together.
constexpr int kRegions = 1000;

// Corner k (0 to 3, counterclockwise) of square i, in rows of 40 at a pitch of 3. Sizes run from
// 1.0 to 1.6, so neighbours never touch. For i = 45, k = 2: x = 5 * 3 = 15, y = 1 * 3 = 3 by
// integer division, size = 1.3, which gives (16.3, 4.3, 0).
AcGePoint3d corner(int i, int k)
{
    const double x = (i % 40) * 3.0, y = (i / 40) * 3.0, size = 1.0 + (i % 7) * 0.1;
    const double dx[4] = {0, size, size, 0}, dy[4] = {0, 0, size, size};
    return {x + dx[k], y + dy[k], 0.0};
}

std::vector<std::unique_ptr<AcDbRegion>> makeRegions()
{
    std::vector<std::unique_ptr<AcDbRegion>> regions;
    for (int i = 0; i < kRegions; ++i) {
        // Owns the lines; curves holds only their bare pointers, so this vector must live past
        // createFromCurves.
        std::vector<std::unique_ptr<AcDbLine>> lines;
        AcDbVoidPtrArray curves, made;
        for (int k = 0; k < 4; ++k) {
            lines.push_back(std::make_unique<AcDbLine>(corner(i, k), corner(i, (k + 1) % 4)));
            curves.append(lines.back().get());
        }
        AcDbRegion::createFromCurves(curves, made);
        for (int r = 0; r < made.length(); ++r) regions.emplace_back(static_cast<AcDbRegion*>(made[r]));
    }
    return regions;
}

std::vector<TopoDS_Face> makeFaces()
{
    std::vector<TopoDS_Face> faces;
    for (int i = 0; i < kRegions; ++i) {
        BRepBuilderAPI_MakePolygon polygon;
        for (int k = 0; k < 4; ++k) {
            const AcGePoint3d p = corner(i, k);
            polygon.Add(gp_Pnt(p.x, p.y, p.z));
        }
        polygon.Close();
        faces.push_back(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
    }
    return faces;
}

void BM_ExtrudeRegionsAgainstPrism(benchmark::State& state)
{
    const std::vector<std::unique_ptr<AcDbRegion>> regions = makeRegions();
    const std::vector<TopoDS_Face> faces = makeFaces();
    using Clock = std::chrono::steady_clock;
    Clock::duration host{}, modeller{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (const auto& region : regions) {
            // Built and destroyed inside the pass, so the host's time includes both, as the
            // modeller's does for prism and shape.
            AcDb3dSolid solid;
            solid.extrude(region.get(), 2.0);
            benchmark::DoNotOptimize(&solid);
        }
        const Clock::time_point t1 = Clock::now();
        for (const TopoDS_Face& face : faces) {
            BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 2.0), true);
            TopoDS_Shape shape = prism.Shape();
            benchmark::DoNotOptimize(&shape);
        }
        const Clock::time_point t2 = Clock::now();
        host += t1 - t0;
        modeller += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["host_us_per_region"] =
        std::chrono::duration<double, std::micro>(host).count() / (iterations * kRegions);
    state.counters["prism_us_per_region"] =
        std::chrono::duration<double, std::micro>(modeller).count() / (iterations * kRegions);
    state.counters["ratio"] = std::chrono::duration<double>(host).count() / std::chrono::duration<double>(modeller).count();
    state.SetItemsProcessed(state.iterations() * kRegions);
}
BENCHMARK(BM_ExtrudeRegionsAgainstPrism)->Unit(benchmark::kMillisecond);

}  // namespace
