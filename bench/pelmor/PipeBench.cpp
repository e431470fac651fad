// The pipe module's benchmarks. The four views of 50,000 straight pipes drawn into a recording:
// cold, replayed, after a translation and after a rotation. Saving and reading a drawing of
// 100,000 straight pipes against
// fwrite and fread of as many bytes; the bodies of 1,000 bends and 1,000 tees against the same
// bodies made with OpenCASCADE directly (a circle swept along an arc by BRepOffsetAPI_MakePipe,
// two cylinders united by BRepAlgoAPI_Fuse). The time shown is the module's; "ratio" is the
// module's share of the reference's throughput (reference time / module time), measured in the
// same iterations.
#include "PipeBenchSupport.h"

#include "bench/acad/RawFileIo.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/project/qenIsoDictRec.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>

namespace {

using pipebench::enterCatalogue;
using pipebench::loadModules;

constexpr const wchar_t* kPipes =
    L"D {\n ID=Pipes\n Items {\n  R=P100:100:114.3:0:3.6:10:0:6000:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
// The reference sweep repeats this geometry in numbers of its own: 57.15 is half of 114.3, and 150
// is the arc's radius. If the record changes, the sweep must change too, or the ratio compares
// different bodies.
constexpr const wchar_t* kBends =
    L"D {\n ID=Bends\n Items {\n  R=B100::100:114.3:3.6:2:90:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
// The reference cylinders depend on these values in the same way: a radius of 57.15 from 114.3,
// and lengths built from 100.
constexpr const wchar_t* kTees =
    L"D {\n ID=Tees\n Items {\n"
    L"  R=T100::3:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n"
    L" }\n}\n";

// Returns the model space open for writing, and the caller has to close it. The block table is
// needed only for the lookup and is closed here.
AcDbBlockTableRecord* modelSpace(AcDbDatabase& db)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    return space;
}

void BM_SaveReadPipesAgainstRawIo(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    AcDbDatabase db;
    const AcDbObjectId record = enterCatalogue(db, L"Rohre rawData V2", kPipes);
    AcDbBlockTableRecord* space = modelSpace(db);
    for (int i = 0; i < state.range(0); ++i) {
        auto* pipe = new qenDbRohr();
        // The pipes lie end to end along X: pipe i runs from 1000 * i to 1000 * (i + 1), so no two
        // have the same coordinates.
        pipe->setGeometry(AcGePoint3d(1000.0 * i, 0, 0), AcGePoint3d(1000.0 * (i + 1), 0, 0), AcGeVector3d::kZAxis);
        AcDbObjectId id;
        space->appendAcDbEntity(id, pipe);
        pipe->setDimensions(record);
        // Each pipe is closed as soon as it is set up, and the space after the loop, so that
        // nothing is still open for writing when the drawing is saved.
        pipe->close();
    }
    space->close();
    // The process id in the file name keeps two runs at the same time from writing to the same
    // file.
    saveReadAgainstRawIo(state, db,
                         std::filesystem::temp_directory_path() /
                             ("qen_pelmor_bench_" + std::to_string(::getpid()) + ".dwg"));
}
BENCHMARK(BM_SaveReadPipesAgainstRawIo)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Uses the steady clock, which never runs backwards, so a change of the system time can't distort
// a measurement.
double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The module's bodies of the parts against the reference, alternating in every iteration.
template <class Reference>
void solidsAgainst(benchmark::State& state, const std::vector<qenDbPipeBaseObject*>& parts, Reference reference)
{
    // Both sums run over all iterations, and the ratio is formed from the sums, not as a mean of
    // single ratios.
    double own = 0, other = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (qenDbPipeBaseObject* part : parts) {
            // The caller owns the returned body. It is deleted inside the timed loop, just as the
            // reference's shapes are destroyed before its call returns, so both sides pay for
            // their clean-up.
            std::unique_ptr<AcDbEntity> body(part->createBodySolid());
            benchmark::DoNotOptimize(body.get());
        }
        const double mine = seconds(t0);
        own += mine;
        // Only the module's time is reported, which is why the benchmarks that call this are
        // registered with UseManualTime. The reference's time appears in the counters alone.
        state.SetIterationTime(mine);
        t0 = std::chrono::steady_clock::now();
        // The reference gets only the index, so it has to work out the position of part i itself,
        // with the same spacing of 500 as the parts.
        for (std::size_t i = 0; i < parts.size(); ++i)
            benchmark::DoNotOptimize(reference(static_cast<int>(i)));
        other += seconds(t0);
    }
    state.counters["occt_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    // Above 1 the module is the faster one: 2 s for the reference against 0.5 s for the module
    // gives 4. If no time was measured, the ratio is set to 0 to avoid a division by zero.
    state.counters["ratio"] = own > 0 ? other / own : 0;
}

void BM_BendSolidsAgainstOcctSweep(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    AcDbDatabase db;
    const AcDbObjectId record = enterCatalogue(db, L"Boegen rawData", kBends);
    AcDbBlockTableRecord* space = modelSpace(db);
    std::vector<qenDbPipeBaseObject*> parts;
    for (int i = 0; i < state.range(0); ++i) {
        auto* bend = new qenDbBogen();
        AcDbObjectId id;
        space->appendAcDbEntity(id, bend);
        bend->setDataWithStartPoint(record, AcGePoint3d(500.0 * i, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    std::numbers::pi / 2.0);
        // The bend stays open, because solidsAgainst works on the pointers; it is closed after the
        // measurement.
        parts.push_back(bend);
    }
    space->close();
    // The same quarter torus: a disc of radius 57.15 swept along the arc of radius 150.
    solidsAgainst(state, parts, [](int i) {
        const gp_Pnt start(500.0 * i, 0, 0);
        // The bend leaves its start along +X and turns towards +Y, so the centre lies 150 from the
        // start along Y.
        const gp_Pnt centre(500.0 * i, 150, 0);
        // With -Y as the circle's X direction, parameter 0 falls on the start point and the curve
        // leaves it along +X. At a quarter turn it reaches (500 * i + 150, 150, 0).
        Handle(Geom_TrimmedCurve) arc =
            GC_MakeArcOfCircle(gp_Circ(gp_Ax2(centre, gp_Dir(0, 0, 1), gp_Dir(0, -1, 0)), 150.0), 0.0,
                               std::numbers::pi / 2.0, true)
                .Value();
        const TopoDS_Wire path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge()).Wire();
        // The circle's normal is +X, the direction of the arc at its start, so the profile stands
        // at right angles to the path.
        const TopoDS_Wire ring =
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(start, gp_Dir(1, 0, 0)), 57.15)).Edge())
                .Wire();
        // The ring is made into a face first, because sweeping a face gives a solid, while
        // sweeping the bare wire would give only a surface.
        BRepOffsetAPI_MakePipe pipe(path, BRepBuilderAPI_MakeFace(ring).Face());
        pipe.Build();
        return pipe.Shape().IsNull();
    });
    // The parts have to be closed before the local database is destroyed at the end of the
    // function.
    for (qenDbPipeBaseObject* part : parts)
        part->close();
}
BENCHMARK(BM_BendSolidsAgainstOcctSweep)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TeeSolidsAgainstOcctFuse(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    AcDbDatabase db;
    const AcDbObjectId record = enterCatalogue(db, L"TStueck rawData V1", kTees);
    AcDbBlockTableRecord* space = modelSpace(db);
    std::vector<qenDbPipeBaseObject*> parts;
    for (int i = 0; i < state.range(0); ++i) {
        auto* tee = new qenDbTStueck();
        AcDbObjectId id;
        space->appendAcDbEntity(id, tee);
        tee->setDataWithStartPoint(record, AcGePoint3d(500.0 * i, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                   0.0);
        parts.push_back(tee);
    }
    space->close();
    // The same union: the run of 200 and the branch of 100 from its middle, radius 57.15.
    solidsAgainst(state, parts, [](int i) {
        const TopoDS_Shape run =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(500.0 * i, 0, 0), gp_Dir(1, 0, 0)), 57.15, 200.0).Shape();
        // The branch starts on the run's axis and not on its surface, so the two cylinders really
        // overlap. At the crown it stands out by 100 - 57.15 = 42.85.
        const TopoDS_Shape branch =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(500.0 * i + 100.0, 0, 0), gp_Dir(0, 1, 0)), 57.15, 100.0).Shape();
        // This constructor carries out the union at once, so no separate call to build it is
        // needed.
        BRepAlgoAPI_Fuse fuse(run, branch);
        return fuse.Shape().IsNull();
    });
    for (qenDbPipeBaseObject* part : parts)
        part->close();
}
BENCHMARK(BM_TeeSolidsAgainstOcctFuse)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

namespace {

// ---- the straight pipe's views ----------------------------------------------------------------

// 50,000 insulated pipes with an edge reference drawn by the body, insulation, axis and
// reference-edge views into a recording, pipe by pipe. Range: 0 cold (geometry caches reset
// first), 1 replayed, 2 after a translation, 3 after a rotation (the translation transforms the
// insulation's recording, the rotation discards it).
struct PipeViewsDrawing {
    // The second argument asks for a database that isn't tied to an open document.
    explicit PipeViewsDrawing(int count) : db(true, true)
    {
        const AcDbObjectId record = enterCatalogue(db, L"Rohre rawData V2", kPipes);
        AcDbDictionary* named = nullptr;
        db.getNamedObjectsDictionary(named, AcDb::kForWrite);
        // One insulation record is stored for the whole drawing, and every pipe refers to it by
        // the same id.
        auto* iso = new qenIsoDictRec();
        AcDbObjectId isoId;
        named->setAt(L"BENCH_ISO", iso, isoId);
        iso->close();
        named->close();
        AcDbBlockTableRecord* space = modelSpace(db);
        for (int i = 0; i < count; ++i) {
            auto* pipe = new qenDbRohr();
            const AcGePoint3d start(0.0, 300.0 * i, 0.0);
            pipe->setGeometry(start, start + AcGeVector3d(6000.0, 0.0, 0.0), AcGeVector3d::kZAxis);
            AcDbObjectId id;
            space->appendAcDbEntity(id, pipe);
            pipe->setDimensions(record);
            pipe->setIsoRecordId(isoId);
            pipe->setBezugAt(0, static_cast<enBezugType>(1));
            pipe->changeIsostaerke(30.0);
            pipe->close();
            // Only the id is kept. The pipes are closed after set-up and opened again for each
            // change and each drawing.
            ids.push_back(id);
        }
        space->close();
        recording.setDatabase(&db);
        recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    }

    void transformAll(const AcGeMatrix3d& xform)
    {
        for (const AcDbObjectId& id : ids) {
            qenDbRohr* pipe = nullptr;
            if (acdbOpenObject(pipe, id, AcDb::kForWrite) == Acad::eOk) {
                // The identity serves as a signal: it resets the geometry caches and moves
                // nothing. The comparison has a tolerance, so a transformation that is almost the
                // identity also ends up here.
                if (xform.isEqualTo(AcGeMatrix3d::kIdentity))
                    pipe->resetAllGeoCaches();
                else
                    pipe->transformBy(xform);
                pipe->close();
            }
        }
    }

    // Primitives drawn.
    std::size_t drawAll()
    {
        std::size_t primitives = 0;
        QenDispRepTData data;
        for (const AcDbObjectId& id : ids) {
            qenDbRohr* pipe = nullptr;
            if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk)
                continue;
            {
                // The inner block ends the stream, which was given the pipe's pointer, before the
                // pipe is closed.
                QenStreamAcad stream(&recording.viewportDraw(), pipe);
                body.draw(stream, data);
                insulation.draw(stream, data);
                axis.draw(stream, data);
                bezug.draw(stream, data);
            }
            pipe->close();
            // Counting and clearing go together for each pipe. Without the clearing, two pipes of
            // 4 primitives each would count as 4 + 8 = 12 instead of 8, and the recording would
            // grow to hold all pipes.
            primitives += recording.primitives().size();
            recording.clear();
        }
        return primitives;
    }

    // Declared first and therefore destroyed last, after the recording that was given its address.
    AcDbDatabase db;
    std::vector<AcDbObjectId> ids;
    AcGiRecording recording;
    qenDbRohrBodyDispRep body;
    qenDbRohrInsulationDispRep insulation;
    qenDbRohrAxisDispRep axis;
    qenDbRohrBezugDispRep bezug;
};

void BM_StraightPipeViews(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    // Built by the first variant that runs and shared by those that follow, since setting up
    // 50,000 pipes is costly. The variants therefore act on the same pipes, and their moves add
    // up.
    static std::unique_ptr<PipeViewsDrawing> drawing;
    if (!drawing)
        drawing = std::make_unique<PipeViewsDrawing>(50'000);
    const int variant = static_cast<int>(state.range(0));
    std::size_t primitives = 0;
    for (auto _ : state) {
        // The preparation of each variant is left out of the time; only the drawing at the end of
        // the iteration is measured.
        state.PauseTiming();
        // The caches are reset before every timed drawing, so no iteration profits from the one
        // before it.
        if (variant == 0)
            drawing->transformAll(AcGeMatrix3d::kIdentity);
        else if (variant == 2)
            drawing->transformAll(AcGeMatrix3d::translation(AcGeVector3d(10.0, 0.0, 0.0)));
        else if (variant == 3)
            drawing->transformAll(AcGeMatrix3d::rotation(0.1, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
        // An untimed drawing comes first, so that the replayed variant finds the caches filled
        // even when it is run alone on a drawing that has just been built.
        if (variant == 1 && state.iterations() == 0)
            drawing->drawAll();
        state.ResumeTiming();
        primitives = drawing->drawAll();
    }
    state.counters["pipes"] = static_cast<double>(drawing->ids.size());
    state.counters["primitives"] = static_cast<double>(primitives);
    state.SetLabel(variant == 0 ? "cold" : variant == 1 ? "replayed" : variant == 2 ? "after translation" : "after rotation");
}
// Both ends of the range are included, which gives the four variants. The fixed number of
// iterations also fixes the movement: two translations shift the pipes by 20 in all, two rotations
// turn them by 0.2 radians.
BENCHMARK(BM_StraightPipeViews)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
