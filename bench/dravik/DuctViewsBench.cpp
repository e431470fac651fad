// The seven duct views over 50,000 mixed parts (straight rectangular, round and oval ducts,
// reducers, bends, elbows, tees, Y-branches and stubs), half of them insulated (every fourth
// with a lining too), one part per iteration in turn, drawn into the recording context of a
// drawing: the time shown is all seven per part, the counters each view's microseconds per
// part in registration order (flow direction, body, internals, insulation, axes, reference
// edges) and the single-line form. Beside it the insulation view of the insulated parts with the
// body view off (it draws the body itself) against on (it grows the body's shell of the draw):
// "ratio" is off over on.
#include "FittingPartsBench.h"
#include "StraightDuctBench.h"

#include "dravik/display/qenDbDuctDispReps.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcGiRecording.h>
#include <acad/acedViewport.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kParts = 50000;

using Clock = std::chrono::steady_clock;

// The working drawing with an insulation record and a lining record, made once.
struct Drawing {
    AcDbDatabase* db = nullptr;
    AcDbObjectId outer, lining;
};

const Drawing& drawing()
{
    static const Drawing made = [] {
        Drawing d;
        if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
            return d;
        d.db = acDocManager->curDocument()->database();
        for (AcDbObjectId* id : {&d.outer, &d.lining}) {
            auto* record = new qenIsoDictRec();
            if (d.db->addAcDbObject(*id, record) == Acad::eOk)
                record->close();
            else
                delete record;
        }
        return d;
    }();
    return made;
}

// Part i: straight kinds and fittings in turn; even parts insulated with 50, every fourth lined
// with 20 as well.
std::unique_ptr<qenDbDuct> mixedPart(int i, const Drawing& d)
{
    std::unique_ptr<qenDbDuct> duct = ductbench::mixedKind(i);
    if (i % 2 == 0) {
        duct->setIsoDicke(50.0);
        duct->setIsoRecordId(d.outer);
    }
    if (i % 4 == 0) {
        duct->setParameterDouble(21, 20.0);
        duct->setInnenIsoRecordId(d.lining);
    }
    return duct;
}

const std::vector<std::unique_ptr<qenDbDuct>>& parts()
{
    static const std::vector<std::unique_ptr<qenDbDuct>> all = [] {
        std::vector<std::unique_ptr<qenDbDuct>> list;
        list.reserve(kParts);
        for (int i = 0; i < kParts; ++i)
            list.push_back(mixedPart(i, drawing()));
        return list;
    }();
    return all;
}

void setBodyView(AcDbDatabase* db, bool on)
{
    if (qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite)) {
        cfg->setDispRepTypeActive(CString(L"A_Koerper"), on ? 1 : 0);
        cfg->setBauteilDisplayMode(eBauteilVereinfacht);
        cfg->close();
    }
}

// The six registered views in registration order, then the single-line form.
struct Views {
    qenDbDuctDirectionDispRep direction;
    qenDbDuctBodyDispRep body;
    qenDbDuctInnenlebenDispRep internals;
    qenDbDuctIsoDispRep iso;
    qenDbDuctAxisDispRep axis;
    qenDbDuctBezugDispRep bezug;
    qenDbDuctLineDispRep line;

    std::array<QenDbDispRep*, 7> all() { return {&direction, &body, &internals, &iso, &axis, &bezug, &line}; }
};
constexpr const char* kViewNames[7] = {"direction_us", "body_us", "internals_us", "insulation_us",
                                       "axis_us",      "edges_us", "line_us"};

// The working drawing once the modules are loaded, or null with the benchmark skipped.
const Drawing* readyDrawing(benchmark::State& state)
{
    if (!ductbench::loadModules()) {
        state.SkipWithError("the duct module could not be loaded");
        return nullptr;
    }
    const Drawing& d = drawing();
    if (d.db == nullptr) {
        state.SkipWithError("no drawing");
        return nullptr;
    }
    return &d;
}

// The recording over the drawing, looking down from the south-east.
void lookFromAbove(AcGiRecording& recording, AcDbDatabase* db)
{
    recording.setDatabase(db);
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
}

void BM_SevenDuctViews(benchmark::State& state)
{
    const Drawing* ready = readyDrawing(state);
    if (ready == nullptr)
        return;
    const Drawing& d = *ready;
    setBodyView(d.db, true);
    const auto& all = parts();
    AcGiRecording recording;
    lookFromAbove(recording, d.db);
    Views views;
    QenDispRepTData data;
    std::array<double, 7> seconds{};
    long long count = 0;
    int i = 0;
    for (auto _ : state) {
        qenDbDuct* duct = all[static_cast<std::size_t>(i)].get();
        i = (i + 1) % kParts;
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), duct);
        double total = 0.0;
        int v = 0;
        for (QenDbDispRep* view : views.all()) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(view->draw(stream, data));
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            seconds[static_cast<std::size_t>(v++)] += s;
            total += s;
        }
        ++count;
        state.SetIterationTime(total);
    }
    qenDbDuctBodyUtils::s_duct = nullptr;
    for (std::size_t v = 0; v < seconds.size(); ++v)
        state.counters[kViewNames[v]] = count > 0 ? seconds[v] / static_cast<double>(count) * 1e6 : 0.0;
}
// One pass over the 50,000 parts.
BENCHMARK(BM_SevenDuctViews)->Iterations(kParts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_InsulationBodyViewOffAgainstOn(benchmark::State& state)
{
    const Drawing* ready = readyDrawing(state);
    if (ready == nullptr)
        return;
    const Drawing& d = *ready;
    const auto& all = parts();
    AcGiRecording recording;
    lookFromAbove(recording, d.db);
    qenDbDuctBodyDispRep body;
    qenDbDuctIsoDispRep iso;
    QenDispRepTData data;
    double on = 0.0, off = 0.0;
    long long count = 0;
    int i = 0;
    for (auto _ : state) {
        // The insulated parts only.
        qenDbDuct* duct = all[static_cast<std::size_t>(i)].get();
        i = (i + 2) % kParts;
        double offSeconds = 0.0;
        for (const bool bodyOn : {true, false}) {
            setBodyView(d.db, bodyOn);
            recording.clear();
            QenStreamAcad stream(&recording.viewportDraw(), duct);
            if (bodyOn)
                body.draw(stream, data);
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(iso.draw(stream, data));
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            (bodyOn ? on : off) += s;
            if (!bodyOn)
                offSeconds = s;
        }
        ++count;
        state.SetIterationTime(offSeconds);
    }
    qenDbDuctBodyUtils::s_duct = nullptr;
    setBodyView(d.db, true);
    state.counters["ratio"] = on > 0.0 ? off / on : 0.0;
    state.counters["on_us"] = count > 0 ? on / static_cast<double>(count) * 1e6 : 0.0;
}
// One pass over the 25,000 insulated parts; the time shown is the body view off.
BENCHMARK(BM_InsulationBodyViewOffAgainstOn)->Iterations(kParts / 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
