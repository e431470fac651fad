// The transition's body view. Drawing 10,000 transitions of one kind (reducer, eccentric reducer,
// adaptor, flange gasket, screw transition, and a reducer with a rotational-body profile) through
// the body view into the recording context at 16 and 64 circle segments: cold (every drawing
// cache dropped first) and replayed (the caches of the previous draw). Exploding 1,000 profiled
// and 1,000 lofted reducers (the body view's solids: the profile revolved, the circles lofted)
// beside OpenCASCADE making the same shapes directly: BRepPrimAPI_MakeRevol of the profile's face
// and BRepOffsetAPI_ThruSections through the two circles; "ratio" is the module's share of the
// reference's throughput (reference time / module time) in the same iterations.
#include "PipeBenchSupport.h"

#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/fittings/qenDbUebergangDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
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
#include <acad/acedViewport.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>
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

std::wstring catalogue(const std::wstring& leaf) { return L"D {\n ID=Transitions\n Items {\n" + leaf + L" }\n}\n"; }

// The trapezoid (0,0) (0,57.15) (80,30.15) (80,0) closed again: a frustum of radii 57.15 and 30.15.
constexpr double kR1 = 57.15, kR2 = 30.15, kL = 80.0;

enum Kind { kReducer, kEccentric, kAdaptor, kGasket, kScrew, kProfiled };

struct Catalogue {
    const wchar_t* type;
    std::wstring leaf;
};

// Every kind with D1 114.3 (R1 57.15), so that one deviation gives one segment count.
Catalogue catalogueOf(Kind kind)
{
    switch (kind) {
    case kReducer: return {L"Reduzierung rawData V1", L"  R=R::2:80:100:114.3:3.6:20:0:30:130:50:60.3:2.9:15:0:20:75:0:A:E\n"};
    case kEccentric: return {L"ExzReduzierung rawData V1", L"  R=R::2:80:100:114.3:3.6:0:0:0:0:50:60.3:2.9:0:0:0:0:0:A:E\n"};
    case kAdaptor: return {L"Uebergang rawData V1", L"  R=U::1:60:100:114.3:30:130:50:60.3:20:75:A:E\n"};
    case kGasket: return {L"Flanschdichtung rawData V1", L"  R=G::100:114.3:160:0.1:3:A:E\n"};
    case kScrew: return {L"Schraubuebergang rawData V1", L"  R=S::1:40:100:114.3:140:20:50:60.3:80:15:A:E\n"};
    case kProfiled:
    default: {
        std::wstring leaf = L"  R=P::1:80:114.3:60.3:0:0:0:57.15:80:-27:0:-30.15:-80:0";
        for (int i = 5; i < 12; ++i)
            leaf += L":0:0";
        return {L"Reduzierung rotbody V1", leaf + L":A:E\n"};
    }
    }
}

// Transitions of the catalogue in a grid, open for write while the fixture lives.
struct Transitions {
    AcDbDatabase db;
    std::vector<qenDbUebergang*> parts;

    Transitions(const Catalogue& catalogueText, int count)
    {
        const AcDbObjectId record = enterCatalogue(db, catalogueText.type, catalogue(catalogueText.leaf));
        AcDbBlockTable* table = nullptr;
        db.getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        for (int i = 0; i < count; ++i) {
            auto* part = new qenDbUebergang();
            AcDbObjectId id;
            space->appendAcDbEntity(id, part);
            part->setDataWithStartPoint(record, AcGePoint3d(300.0 * (i % 100), 300.0 * (i / 100), 0),
                                        AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0);
            parts.push_back(part);
        }
        space->close();
    }
    ~Transitions()
    {
        for (qenDbUebergang* part : parts)
            part->close();
    }
};

// Circles of the segment count: the viewport's restriction at a fine deviation.
bool restrictSegments(AcDbDatabase& db, AcGiRecording& recording, int segments)
{
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(&db, acedActiveViewportId(), AcDb::kForWrite);
    if (cfg == nullptr)
        return false;
    cfg->setSegmentRestrictionActive(1);
    cfg->setSegmentsForRestriction(segments);
    cfg->close();
    recording.setDeviation(0.001);
    return true;
}

enum Case { kCold, kReplayed };

void BM_TransitionBodyView(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    const Kind kind = static_cast<Kind>(state.range(0));
    Transitions transitions(catalogueOf(kind), 10'000);
    const Case which = static_cast<Case>(state.range(2));
    AcGiRecording recording;
    recording.setDatabase(&transitions.db);
    if (!restrictSegments(transitions.db, recording, static_cast<int>(state.range(1))))
        return state.SkipWithError("no viewport configuration");
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    qenDbUebergangBodyDispRep body;
    QenDispRepTData data;
    int segments = 0;
    {
        QenStreamAcad stream(&recording.viewportDraw(), transitions.parts.front());
        double step = 0.0;
        stream.calcSegments(transitions.parts.front()->startpoint(), kR1, segments, step);
    }
    auto drawAll = [&]() {
        std::size_t primitives = 0;
        for (qenDbUebergang* part : transitions.parts) {
            QenStreamAcad stream(&recording.viewportDraw(), part);
            body.draw(stream, data);
            primitives += recording.primitives().size();
            recording.clear();
        }
        return primitives;
    };
    drawAll();  // the caches of a first draw
    std::size_t primitives = 0;
    for (auto _ : state) {
        if (which == kCold) {
            state.PauseTiming();
            for (qenDbUebergang* part : transitions.parts)
                part->resetAllGeoCaches();
            state.ResumeTiming();
        }
        primitives = drawAll();
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["parts"] = static_cast<double>(transitions.parts.size());
    state.counters["segments"] = segments;
    state.counters["primitives"] = static_cast<double>(primitives);
}
BENCHMARK(BM_TransitionBodyView)
    ->ArgNames({"kind", "segments", "case"})
    ->ArgsProduct({{kReducer, kEccentric, kAdaptor, kGasket, kScrew, kProfiled}, {16, 64}, {kCold, kReplayed}})
    ->Unit(benchmark::kMillisecond);

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TopoDS_Wire circleWire(const gp_Pnt& centre, double radius)
{
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp_Dir(1, 0, 0)), radius)).Edge())
        .Wire();
}

// The profile's trapezoid at x in the XY plane, revolved about the X axis through (x, y).
bool occtRevolved(double x, double y)
{
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x, y, 0), gp_Pnt(x, y + kR1, 0), gp_Pnt(x + kL, y + kR2, 0),
                                       gp_Pnt(x + kL, y, 0), true);
    const BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
    BRepPrimAPI_MakeRevol revol(face.Face(), gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(1, 0, 0)), 2.0 * std::numbers::pi);
    return revol.IsDone();
}

// The reducer's two end circles lofted into a solid.
bool occtLofted(double x, double y)
{
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(circleWire(gp_Pnt(x, y, 0), kR1));
    loft.AddWire(circleWire(gp_Pnt(x + kL, y, 0), kR2));
    loft.Build();
    return loft.IsDone();
}

void BM_ExplodeTransitionsAgainstOcct(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the pipe module could not be loaded");
    const int count = static_cast<int>(state.range(0));
    Transitions profiled(catalogueOf(kProfiled), count);
    // Plain reducers without stubs: two circles, as the reference lofts.
    Transitions plain({L"Reduzierung rawData V1", L"  R=R::2:80:100:114.3:3.6:0:0:0:0:50:60.3:2.9:0:0:0:0:0:A:E\n"},
                      count);
    AcGiRecording recordingP, recordingL;
    recordingP.setDatabase(&profiled.db);
    recordingL.setDatabase(&plain.db);
    recordingP.setRegenType(kAcGiForExplode);
    recordingL.setRegenType(kAcGiForExplode);
    qenDbUebergangBodyDispRep body;
    QenDispRepTData data;
    double own = 0, other = 0;
    std::size_t solids = 0;
    for (auto _ : state) {
        solids = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < profiled.parts.size(); ++i) {
            for (auto [part, recording] : {std::pair{profiled.parts[i], &recordingP}, std::pair{plain.parts[i], &recordingL}}) {
                QenStreamAcad stream(&recording->viewportDraw(), part);
                body.draw(stream, data);
                for (const AcGiRecordedPrimitive& p : recording->primitives())
                    solids += p.solid ? 1 : 0;
                recording->clear();
            }
        }
        const double mine = seconds(t0);
        own += mine;
        state.SetIterationTime(mine);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(occtRevolved(300.0 * (i % 100), 300.0 * (i / 100)));
            benchmark::DoNotOptimize(occtLofted(300.0 * (i % 100), 300.0 * (i / 100)));
        }
        other += seconds(t0);
    }
    state.counters["solids"] = static_cast<double>(solids);
    state.counters["occt_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = own > 0 ? other / own : 0;
}
BENCHMARK(BM_ExplodeTransitionsAgainstOcct)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
