// The end-part and flange bodies. Drawing 1,000 collared flanges with a socket through their body
// view into the recording context, with 8 to 24 bolt holes at 16 to 128 circle segments, and
// 1,000 dished caps with a knuckle at the same segment counts: cold (every drawing cache dropped
// first) and replayed (the caches of the previous draw); "us_per_part" is the time per part.
// Exploding 1,000 flanges (one solid per section: raised face, collar, plate, the collar's bore,
// hub, neck, socket) beside OpenCASCADE making the same seven bodies directly:
// BRepPrimAPI_MakeCylinder for the cylinders and BRepOffsetAPI_ThruSections through the hub's two
// circles; "ratio" is the module's share of the reference's throughput (reference time / module
// time) in the same iterations.
#include "PipeBenchSupport.h"

#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbEndbauteilDispReps.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbFlanschDispReps.h"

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
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/acedViewport.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first record of a catalogue of the type, entered into its own parts set.
AcDbObjectId enterCatalogue(AcDbDatabase& db, const wchar_t* type, const std::wstring& text)
{
    // Counts over the whole process, so each call gets a set name of its own (Piping_BENCH1,
    // Piping_BENCH2 and so on) and does not replace the set of an earlier fixture in the shared
    // drawing.
    static int sets = 0;
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
    if (root == nullptr)
        return AcDbObjectId::kNull;
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    root->setAt((L"Piping_BENCH" + std::to_wstring(++sets)).c_str(), set, setId);
    root->close();
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
    // The dictionary is put into its set, and the set into the root, before any record is read, so
    // the records are created in a dictionary that already belongs to the drawing.
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
    dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    // A text that yields no record gives a null id.
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

// DN 100, D 114.3: raised face 158 x 3, collar 140 x 10, plate 220 x 20 with the holes, hub from
// 130 over 30, neck 17, socket 130 x 15.
std::wstring flangeCatalogue(int holes)
{
    return L"D {\n ID=Flanges\n Items {\n  R=F100::100:114.3:3.6:6:75:158:3:140:10:220:20:130:30:17:130:15:" +
           std::to_wstring(holes) + L":18:180:16:F:S\n }\n}\n";
}

// DN 100 dished cap: D 120, length 50, rim 10, knuckle 12, crown 100.
const std::wstring kCaps = L"D {\n ID=Caps\n Items {\n  R=C100::100:120:4:1.5:0:0:50:10:12:100:A\n }\n}\n";

// Fixes the number of circle segments for the active viewport, so the cases differ by a known
// count. It has to run before the parts are drawn. If the viewport has no display configuration,
// nothing is changed.
void setSegments(AcDbDatabase* db, int segments)
{
    if (qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite)) {
        cfg->setBauteilDisplayMode(eBauteilDetailliert);
        cfg->setSegmentRestrictionActive(1);
        cfg->setSegmentsForRestriction(segments);
        cfg->close();
    }
}

// Parts in a row, open for write while the fixture lives; erased afterwards.
struct Parts {
    // The pointers stay open from the constructor to the destructor, so the draw loops need not
    // open anything. A copy of the fixture would close them a second time.
    std::vector<qenDbPipeBaseObject*> parts;

    Parts(AcDbDatabase* db, bool flanges, int count, int holes)
    {
        // Each fixture enters a catalogue of its own, since the number of holes is part of the
        // flange record. Caps ignore the number.
        const AcDbObjectId record = flanges ? enterCatalogue(*db, L"Flansch rawData V1", flangeCatalogue(holes))
                                            : enterCatalogue(*db, L"Boden rawData V1", kCaps);
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        for (int i = 0; i < count; ++i) {
            // A hundred parts to a row at a pitch of 300, so part 250 lies at (15000, 600, 0). The
            // widest flange measures 220, which leaves 80 between neighbours.
            const AcGePoint3d at(300.0 * (i % 100), 300.0 * (i / 100), 0);
            AcDbObjectId id;
            if (flanges) {
                auto* part = new qenDbFlansch();
                space->appendAcDbEntity(id, part);
                part->setDataWithStartPoint(record, at, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
                parts.push_back(part);
            } else {
                auto* part = new qenDbEndbauteil();
                space->appendAcDbEntity(id, part);
                part->setDataWithStartPoint(record, at, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
                parts.push_back(part);
            }
        }
    }
    ~Parts()
    {
        for (qenDbPipeBaseObject* part : parts) {
            // The drawing is shared by the benchmarks, so the parts are erased before closing;
            // otherwise each case would leave another thousand in it.
            part->erase();
            part->close();
        }
    }
};

// The values travel as plain integers through the benchmark arguments and are cast back in the
// callers of drawBodies.
enum Case { kCold, kReplayed };

void drawBodies(benchmark::State& state, bool flanges, int holes, int segments, Case which)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr)
        return state.SkipWithError("the pipe module could not be loaded");
    setSegments(db, segments);
    Parts parts(db, flanges, 1'000, holes);
    AcGiRecording recording;
    recording.setDatabase(db);
    recording.setDeviation(0.001);
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    qenDbFlanschBodyDispRep flangeBody;
    qenDbEndbauteilBodyDispRep capBody;
    // The two views are different classes, so one side is cast to the base to give the conditional
    // a common type. The reference is bound to one of the two locals above, which live as long as
    // it is used.
    QenDbDispRep& body = flanges ? static_cast<QenDbDispRep&>(flangeBody) : capBody;
    auto drawAll = [&] {
        std::size_t primitives = 0;
        for (qenDbPipeBaseObject* part : parts.parts) {
            QenStreamAcad stream(&recording.viewportDraw(), part);
            QenDispRepTData data;
            body.draw(stream, data);
            // Counted before the recording is cleared. Clearing after each part keeps the
            // recording from growing over the 1,000 parts, which would otherwise weigh on the
            // later ones.
            primitives += recording.primitives().size();
            recording.clear();
        }
        return primitives;
    };
    // An untimed first draw fills the caches, so in the replayed case even the first iteration
    // finds them.
    drawAll();
    std::size_t primitives = 0;
    double drawing = 0.0;
    for (auto _ : state) {
        // The cold case drops the caches again before every iteration, as the draw before has just
        // filled them; the dropping itself is not timed.
        if (which == kCold) {
            state.PauseTiming();
            for (qenDbPipeBaseObject* part : parts.parts)
                part->resetAllGeoCaches();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        primitives = drawAll();
        // Summed with a clock of its own, because the time per part below is needed as a counter
        // beside the time the library reports.
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["primitives"] = static_cast<double>(primitives);
    // Seconds over all iterations become microseconds per part: 0.5 s in 10 iterations of 1,000
    // parts gives 0.5 * 1e6 / 10,000 = 50.
    state.counters["us_per_part"] =
        drawing * 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(parts.parts.size()));
}

void BM_FlangeBodies(benchmark::State& state)
{
    drawBodies(state, true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<Case>(state.range(2)));
}
// The product gives eight rows, the extremes of holes and segments each cold and replayed. The two
// single rows add 16 holes at 32 and 64 segments, cold only.
BENCHMARK(BM_FlangeBodies)
    ->ArgNames({"holes", "segments", "case"})
    ->ArgsProduct({{8, 24}, {16, 128}, {kCold, kReplayed}})
    ->Args({16, 32, kCold})
    ->Args({16, 64, kCold})
    ->Unit(benchmark::kMillisecond);

void BM_CapBodies(benchmark::State& state)
{
    drawBodies(state, false, 0, static_cast<int>(state.range(0)), static_cast<Case>(state.range(1)));
}
BENCHMARK(BM_CapBodies)
    ->ArgNames({"segments", "case"})
    ->ArgsProduct({{16, 128}, {kCold, kReplayed}})
    ->Unit(benchmark::kMillisecond);

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The circle lies across X, the flange's axis, and its single closed edge already makes a complete
// wire for the loft.
TopoDS_Wire circleWire(const gp_Pnt& centre, double radius)
{
    return BRepBuilderAPI_MakeWire(
               BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp_Dir(1, 0, 0)), radius)).Edge())
        .Wire();
}

// The flange's seven bodies at x: the six cylinders and the hub's loft.
bool occtFlange(double x)
{
    // Offsets, lengths and radii follow the record in flangeCatalogue, with half its diameters:
    // 158 gives 79, 220 gives 110, 114.3 gives 57.15. A change there has to be repeated here. The
    // fourth entry is the collar's bore, which lies inside the plate from 13 to 33 with the
    // collar's radius of 70.
    const struct {
        double from, length, radius;
    } cylinders[] = {{0, 3, 79}, {3, 10, 70}, {13, 20, 110}, {13, 20, 70}, {43, 17, 57.15}, {60, 15, 65}};
    bool done = true;
    for (const auto& c : cylinders)
        done = done && !BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + c.from, 0, 0), gp_Dir(1, 0, 0)), c.radius, c.length)
                            .Shape()
                            .IsNull();
    // Solid and ruled, so the two circles are joined by straight lines and the hub becomes a
    // truncated cone. It starts with the plate at 13 and ends at 43, where the neck of the same
    // radius 57.15 begins.
    BRepOffsetAPI_ThruSections hub(true, true);
    hub.AddWire(circleWire(gp_Pnt(x + 13, 0, 0), 65.0));
    hub.AddWire(circleWire(gp_Pnt(x + 43, 0, 0), 57.15));
    hub.Build();
    // True only if every cylinder has a shape and the loft was built. The bodies stay separate, as
    // in the explode, and are not united.
    return done && hub.IsDone();
}

void BM_ExplodeFlangesAgainstOcct(benchmark::State& state)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr)
        return state.SkipWithError("the pipe module could not be loaded");
    const int count = static_cast<int>(state.range(0));
    Parts parts(db, true, count, 8);
    AcGiRecording recording;
    recording.setDatabase(db);
    // With this regeneration type the body view gives the solids of an explode in place of the
    // display primitives.
    recording.setRegenType(kAcGiForExplode);
    qenDbFlanschBodyDispRep body;
    double own = 0, other = 0;
    std::size_t solids = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        solids = 0;
        for (qenDbPipeBaseObject* part : parts.parts) {
            QenStreamAcad stream(&recording.viewportDraw(), part);
            QenDispRepTData data;
            body.draw(stream, data);
            solids += recording.primitives().size();
            recording.clear();
        }
        const double mine = seconds(t0);
        own += mine;
        // Only the module's share is reported as the iteration's time, which UseManualTime below
        // requires to be set in each pass. The reference runs in the same iteration, so both meet
        // the same state of the machine.
        state.SetIterationTime(mine);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(occtFlange(300.0 * i));
        other += seconds(t0);
    }
    state.counters["solids"] = static_cast<double>(solids);
    // The sum over all iterations is divided by their number, so the value is milliseconds per
    // pass and can be set beside the reported time.
    state.counters["occt_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    // Both sums cover the same passes and the same number of flanges. With 0.2 s of its own
    // against 0.5 s for the reference the ratio is 2.5; above 1 the module is the faster.
    state.counters["ratio"] = own > 0 ? other / own : 0;
}
BENCHMARK(BM_ExplodeFlangesAgainstOcct)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
