// The hidden-line view generation of k x k cubes (k = 10, 30, 100) seen isometrically, beside
// OpenCASCADE's HLRBRep_PolyAlgo on the same cubes (meshed beforehand, outside the timing), in
// one run. Our solids are meshed beforehand too: one untimed capture caches their triangulation. Counters: the milliseconds of each stage (capture, clean-up, split, self-hidden,
// covered, occlusion, merge, output), the collector's megabytes after the stage, ours_ms,
// occt_ms and ratio (ours / OpenCASCADE's).
#include "corvex/hiddenline/qenHLR.h"
#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/tests/HlrScene.h"

#include <acad/AcDbHostApplicationServices.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// One grid of cubes goes through two hidden-line algorithms in turn, and both times are reported
// with their ratio. On our side a qenHLRJob captures the solids into a collector, which is cleaned
// up and split into a second collector that the remaining stages work on until the output is
// written. A shared capture state holds plain pointers to the job's view, the viewport and the
// output array, so it is set before each capture and cleared before the job ends. Stage times and
// memory are collected by a lap after each stage.
constexpr double kSide = 10.0;
constexpr double kPitch = 14.0;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double megabytes(const qenHLRCollectorImplementation* collector)
{
    return collector != nullptr ? collector->memoryBytes() / (1024.0 * 1024.0) : 0.0;
}

void BM_HiddenLineCubes(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    AcDbDatabase db;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // The database made here is local to the function, so the previous working database is kept
    // and put back before this one is destroyed.
    AcDbDatabase* working = services->workingDatabase();
    services->setWorkingDatabase(&db);
    const AcGeVector3d direction(1.0, 1.0, 1.0);
    // Side of the grid including the gaps. For k = 10 it is 140, which makes the scale 100 / 280,
    // about 0.36, and the point looked at (70, 70, 5), half a cube above the ground.
    const double extent = k * kPitch;
    const AcDbObjectId viewportId = hlrscene::layoutViewport(&db, AcGePoint3d(50, 50, 0), AcGePoint2d(0, 0),
                                                             100.0 / (2.0 * extent), direction,
                                                             AcGePoint3d(extent / 2, extent / 2, kSide / 2));
    const std::vector<AcDbObjectId> ids = hlrscene::cubeGrid(&db, k, kSide, kPitch, 3);
    AcArray<AcDbObjectId> entityIds, layerIds;
    AcArray<AcDbExtents> extents;
    hlrscene::objectsOf(ids, entityIds, layerIds, extents);

    // The same cubes for OpenCASCADE, with equal side and pitch, so both sides work on the same
    // geometry; cube (2, 3) starts at (28, 42, 0).
    BRep_Builder builder;
    TopoDS_Compound cubes;
    builder.MakeCompound(cubes);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            builder.Add(cubes, BRepPrimAPI_MakeBox(gp_Pnt(i * kPitch, j * kPitch, 0.0), kSide, kSide, kSide).Shape());
    // The constructor does the meshing and stores the triangles in the shape. HLRBRep_PolyAlgo
    // works on these triangles, so they have to exist before Load.
    BRepMesh_IncrementalMesh mesher(cubes, 0.1);

    AcDbViewport* viewport = nullptr;
    acdbOpenObject(viewport, viewportId, AcDb::kForRead);
    double stage[8] = {}, memory[8] = {};
    double oursMs = 0.0, occtMs = 0.0;
    int lines = 0;
    // The job as the driver sets it up, with the capture state pointing at it.
    const auto startJob = [&](qenHLRJob& job, AcArray<AcDbEntity*>& out) -> qenHLRCaptureState& {
        job.readSettings(&db);
        job.view = std::make_unique<qenHLRView>(viewport, job.scaled);
        // A reference to the shared state, not a copy: what is set here is what endCapture later
        // clears.
        qenHLRCaptureState& capture = qenHLRCapture::state();
        capture.view = job.view.get();
        capture.viewport = viewport;
        capture.outEntities = &out;
        return capture;
    };
    // The state doesn't own what it points to, so the pointers are dropped before the job, its
    // view and the output array go out of scope.
    const auto endCapture = [](qenHLRCaptureState& capture) {
        capture.collector = nullptr;
        capture.view = nullptr;
        capture.viewport = nullptr;
        capture.outEntities = nullptr;
    };
    {
        AcArray<AcDbEntity*> out;
        qenHLRJob warm(out, entityIds, layerIds, extents, nullptr, nullptr);
        qenHLRCaptureState& capture = startJob(warm, out);
        // Only the capture is run here, as the later stages add nothing to the cached
        // triangulation.
        warm.captureObjects(viewport);
        endCapture(capture);
    }
    for (auto _ : state) {
        // The driver's stages one by one, as qenHLR::getProjectionOfViewport runs them.
        const auto start = std::chrono::steady_clock::now();
        AcArray<AcDbEntity*> out;
        qenHLRJob job(out, entityIds, layerIds, extents, nullptr, nullptr);
        qenHLRCaptureState& capture = startJob(job, out);
        // The stage clock starts after the job is set up. The setup and the deletion of the output
        // count in ours_ms but in no stage, so the stages add up to less than the total.
        auto at = std::chrono::steady_clock::now();
        const auto lap = [&](int index, const qenHLRCollectorImplementation* collector) {
            stage[index] = msSince(at);
            memory[index] = megabytes(collector);
            // Restarted after the memory was read, so the cost of reading it isn't charged to the
            // next stage.
            at = std::chrono::steady_clock::now();
        };
        job.captureObjects(viewport);
        lap(0, job.capture.get());
        qenHLRCollectorImplementation& source = *job.capture;
        source.updateBoxes();
        source.removeDuplicateLines();
        source.removeDuplicateFaces();
        source.removeCoveredLines();
        source.updateBoxes();
        lap(1, &source);
        job.result = std::make_unique<qenHLRCollectorImplementation>();
        job.result->copySplitFrom(source);
        // The split lines are already in the result, so the captured ones can go. The pointer in
        // the shared state is cleared first, so that it never refers to a destroyed collector.
        // Releasing the collector counts as part of the split stage.
        capture.collector = nullptr;
        job.capture.reset();
        lap(2, job.result.get());
        job.result->removeSelfHiddenLines();
        lap(3, job.result.get());
        job.result->removeCoveredLines();
        job.result->updateBoxes();
        lap(4, job.result.get());
        job.result->testOcclusion();
        lap(5, job.result.get());
        job.result->flattenLines();
        job.result->mergeAlignedLines();
        // Has to be read before the result is released further down; it is the number of lines
        // left after merging.
        lines = job.result->liveLineCount();
        lap(6, job.result.get());
        job.writeOutput();
        lap(7, job.result.get());
        job.result.reset();
        endCapture(capture);
        // The output entities were never added to a database, so they are deleted here, within
        // ours_ms.
        for (AcDbEntity* entity : out)
            delete entity;
        oursMs = msSince(start);

        const auto theirs = std::chrono::steady_clock::now();
        Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
        algo->Load(cubes);
        // Looks along the same (1, 1, 1) direction as the viewport. The projector has to be set
        // before Update, which computes the hidden lines for it.
        algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), gp_Dir(1.0, 1.0, 1.0))));
        algo->Update();
        HLRBRep_PolyHLRToShape shapes;
        shapes.Update(algo);
        // Asking for the visible and the hidden edges makes OpenCASCADE build them as shapes, so
        // its time includes producing output as ours does.
        benchmark::DoNotOptimize(shapes.VCompound());
        benchmark::DoNotOptimize(shapes.HCompound());
        occtMs = msSince(theirs);
    }
    viewport->close();
    services->setWorkingDatabase(working);
    const char* names[8] = {"capture", "cleanup", "split", "self_hidden", "covered", "occlusion", "merge", "output"};
    // The names follow the indexes passed to lap, so a new or moved stage needs both changed
    // together.
    for (int i = 0; i < 8; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = stage[i];
        state.counters[std::string(names[i]) + "_mb"] = memory[i];
    }
    state.counters["lines"] = lines;
    state.counters["ours_ms"] = oursMs;
    state.counters["occt_ms"] = occtMs;
    // Below 1 our side was faster: 30 ms against 60 ms gives 0.5. Zero stands for a missing
    // OpenCASCADE time.
    state.counters["ratio"] = occtMs > 0.0 ? oursMs / occtMs : 0.0;
}

}  // namespace

// The stage values are overwritten in each pass, so with a single iteration the counters describe
// exactly the run that was timed. The largest case has 10,000 cubes.
BENCHMARK(BM_HiddenLineCubes)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
