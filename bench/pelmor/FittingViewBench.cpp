// The bend and tee views. Drawing 20,000 insulated bends and 10,000 insulated tees through their
// four views (body, insulation, axis, reference edges) into the recording context: cold (every
// drawing cache dropped first), replayed (the caches of the previous draw), after a translation
// of every part (the caches move along) and after a rotation (they are dropped). Exploding
// 1,000 bends and 1,000 tees (the body view's solids) beside OpenCASCADE making the same shapes
// directly: BRepOffsetAPI_ThruSections through the bend's circles, and for the tee the run's
// ThruSections united with the branch cylinder by BRepAlgoAPI_Fuse; "ratio" is the module's
// share of the reference's throughput (reference time / module time) in the same iterations.
#include "PipeBenchSupport.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbBogenDispReps.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbTStueckDispReps.h"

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
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using pipebench::enterCatalogue;
using pipebench::loadModules;

// DN 100 bends of radius 150 with extensions of 50; DN 100 tees with legs of 100.
constexpr const wchar_t* kBends =
    L"D {\n ID=Bends\n Items {\n  R=B100::100:114.3:3.6:2:90:0:180:150:0:50:50:0:0:0:50:50:0:0:0:A:E\n }\n}\n";
constexpr const wchar_t* kTees =
    L"D {\n ID=Tees\n Items {\n"
    L"  R=T100::3:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n"
    L" }\n}\n";

// Bends and tees in a row, each insulated with 30 mm, open for write while the fixture lives.
struct Fittings {
    AcDbDatabase db;
    std::vector<qenDbPipeBaseObject*> parts;

    Fittings(int bends, int tees)
    {
        const AcDbObjectId bendRecord = enterCatalogue(db, L"Boegen rawData", kBends);
        const AcDbObjectId teeRecord = enterCatalogue(db, L"TStueck rawData V1", kTees);
        auto* insulation = new qenIsoDictRec();
        AcDbObjectId insulationId;
        db.addAcDbObject(insulationId, insulation);
        insulation->close();
        AcDbBlockTable* table = nullptr;
        db.getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        for (int i = 0; i < bends + tees; ++i) {
            const AcGePoint3d at(600.0 * (i % 200), 600.0 * (i / 200), 0);
            AcDbObjectId id;
            if (i < bends) {
                auto* bend = new qenDbBogen();
                space->appendAcDbEntity(id, bend);
                bend->setDataWithStartPoint(bendRecord, at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                            std::numbers::pi / 2.0);
                bend->setIsoRecordId(insulationId);
                bend->changeIsostaerke(30.0);
                parts.push_back(bend);
            } else {
                auto* tee = new qenDbTStueck();
                space->appendAcDbEntity(id, tee);
                tee->setDataWithStartPoint(teeRecord, at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
                tee->setIsoRecordId(insulationId);
                tee->changeIsostaerke(30.0);
                parts.push_back(tee);
            }
        }
        space->close();
    }
    ~Fittings()
    {
        for (qenDbPipeBaseObject* part : parts)
            part->close();
    }
};

struct Views {
    qenDbBogenBodyDispRep bendBody;
    qenDbBogenInsulationDispRep bendInsulation;
    qenDbBogenAxisDispRep bendAxis;
    qenDbBogenBezugDispRep bendBezug;
    qenDbTStueckBodyDispRep teeBody;
    qenDbTStueckInsulationDispRep teeInsulation;
    qenDbTStueckAxisDispRep teeAxis;
    qenDbTStueckBezugDispRep teeBezug;

    // The part's four views into the recording (cleared after each part); the primitives drawn.
    std::size_t draw(AcGiRecording& recording, qenDbPipeBaseObject* part)
    {
        QenStreamAcad stream(&recording.viewportDraw(), part);
        QenDispRepTData data;
        const bool bend = qenDbBogen::cast(part) != nullptr;
        QenDbDispRep* reps[4] = {&bendBody, &bendInsulation, &bendAxis, &bendBezug};
        if (!bend) {
            reps[0] = &teeBody;
            reps[1] = &teeInsulation;
            reps[2] = &teeAxis;
            reps[3] = &teeBezug;
        }
        for (QenDbDispRep* rep : reps)
            rep->draw(stream, data);
        const std::size_t count = recording.primitives().size();
        recording.clear();
        return count;
    }
};

enum Case { kCold, kReplayed, kTranslated, kRotated };

void BM_FittingViewsIntoRecording(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    Fittings fittings(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Case which = static_cast<Case>(state.range(2));
    AcGiRecording recording;
    recording.setDatabase(&fittings.db);
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    Views views;
    for (qenDbPipeBaseObject* part : fittings.parts)
        views.draw(recording, part);  // the caches of a first draw
    std::size_t primitives = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (qenDbPipeBaseObject* part : fittings.parts) {
            if (which == kCold)
                part->resetAllGeoCaches();
            else if (which == kTranslated)
                part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
            else if (which == kRotated)
                part->transformBy(AcGeMatrix3d::rotation(0.01, AcGeVector3d::kZAxis, part->startpoint()));
        }
        state.ResumeTiming();
        primitives = 0;
        for (qenDbPipeBaseObject* part : fittings.parts)
            primitives += views.draw(recording, part);
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["parts"] = static_cast<double>(fittings.parts.size());
    state.counters["primitives"] = static_cast<double>(primitives);
}
BENCHMARK(BM_FittingViewsIntoRecording)
    ->ArgNames({"bends", "tees", "case"})
    ->Args({20'000, 10'000, kCold})
    ->Args({20'000, 10'000, kReplayed})
    ->Args({20'000, 10'000, kTranslated})
    ->Args({20'000, 10'000, kRotated})
    ->Unit(benchmark::kMillisecond);

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TopoDS_Wire circleWire(const gp_Pnt& centre, const gp_Dir& normal, double radius)
{
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, normal), radius)).Edge()).Wire();
}

// The same quarter bend: circles of 57.15 every 22.5 degrees along the arc of radius 150 about
// (x, 200), lofted; its two extensions of 50 as cylinders.
bool occtBend(double x)
{
    BRepOffsetAPI_ThruSections loft(true, false);
    for (int i = 0; i <= 4; ++i) {
        const double a = std::numbers::pi / 8.0 * i;
        const gp_Pnt centre(x + 50.0 + 150.0 * std::sin(a), 200.0 - 150.0 * std::cos(a), 0);
        loft.AddWire(circleWire(centre, gp_Dir(std::cos(a), std::sin(a), 0), 57.15));
    }
    loft.Build();
    const TopoDS_Shape a = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 50, 0), gp_Dir(1, 0, 0)), 57.15, 50.0).Shape();
    const TopoDS_Shape e =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + 200.0, 200, 0), gp_Dir(0, 1, 0)), 57.15, 50.0).Shape();
    return loft.IsDone() && !a.IsNull() && !e.IsNull();
}

// The same tee: the run lofted through its end circles united with the branch cylinder.
bool occtTee(double x)
{
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(circleWire(gp_Pnt(x, 0, 0), gp_Dir(1, 0, 0), 57.15));
    loft.AddWire(circleWire(gp_Pnt(x + 200.0, 0, 0), gp_Dir(1, 0, 0), 57.15));
    loft.Build();
    const TopoDS_Shape branch =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + 100.0, 0, 0), gp_Dir(0, 1, 0)), 0.99 * 57.15, 100.0).Shape();
    BRepAlgoAPI_Fuse fuse(loft.Shape(), branch);
    return fuse.IsDone();
}

void BM_ExplodeFittingsAgainstOcct(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    const int count = static_cast<int>(state.range(0));
    Fittings fittings(count, count);
    AcGiRecording recording;
    recording.setDatabase(&fittings.db);
    recording.setRegenType(kAcGiForExplode);
    qenDbBogenBodyDispRep bendBody;
    qenDbTStueckBodyDispRep teeBody;
    double own = 0, other = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (qenDbPipeBaseObject* part : fittings.parts) {
            QenStreamAcad stream(&recording.viewportDraw(), part);
            QenDispRepTData data;
            if (qenDbBogen::cast(part) != nullptr)
                bendBody.draw(stream, data);
            else
                teeBody.draw(stream, data);
            recording.clear();
        }
        const double mine = seconds(t0);
        own += mine;
        state.SetIterationTime(mine);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(occtBend(600.0 * i));
            benchmark::DoNotOptimize(occtTee(600.0 * i));
        }
        other += seconds(t0);
    }
    state.counters["occt_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = own > 0 ? other / own : 0;
}
BENCHMARK(BM_ExplodeFittingsAgainstOcct)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
