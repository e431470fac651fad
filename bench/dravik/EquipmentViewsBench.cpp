// The body view of inline equipment: 10,000 equipment items of 40 graphics lines each in the
// working drawing, drawn into a recording, with the graphics' symbol pipes and block references
// ("blocks:1") and with those replaced by cylinders ("blocks:0"). "first_us" is the first draw
// of an item (its buffer built and transformed), "redraw_us" the next draw of the unchanged item
// (the buffer replayed), both µs per item; the time shown is the redraw.
#include "EquipmentGraphicsLines.h"
#include "StraightDuctBench.h"

#include "dravik/equipment/qenDbVariant.h"
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/acedViewport.h>
#include <mfc/Format.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using equipmentbench::kGraphics;

void addBlock(AcDbDatabase* db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    AcDbObjectId id;
    const bool added = table->add(id, block) == Acad::eOk;
    table->close();
    if (!added) {
        delete block;
        return;
    }
    auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(0.0, 1.0, 0.0));
    block->appendAcDbEntity(line);
    line->close();
    block->close();
}

// The graphics of item g, its block kinds (symbol pipes and block references) kept or replaced
// by cylinders at their place.
std::vector<CString> linesOf(int g, bool blocks)
{
    std::vector<CString> lines = equipmentbench::graphicsLines(g);
    if (!blocks)
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].Find(L"203;") == 0 || lines[i].Find(L"1;") == 0)
                lines[i] = CString(qenmfc::format(L"204;Zylinder;%g;0;0;0;0;0;2;;;;;;EXT;120;150",
                                                  100.0 * static_cast<double>(i / 4)));
    return lines;
}

// The working drawing, made once; null when no document can be made.
AcDbDatabase* workingDrawing()
{
    static AcDbDatabase* const db = [] {
        if (acDocManager->curDocument() == nullptr && acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
            return static_cast<AcDbDatabase*>(nullptr);
        AcDbDatabase* made = acDocManager->curDocument()->database();
        addBlock(made, L"Luefter");
        addBlock(made, L"Klappe");
        return made;
    }();
    return db;
}

// 10,000 items in the working drawing (made once per kind).
const std::vector<std::unique_ptr<qenDbVariant>>& items(bool blocks)
{
    static std::vector<std::unique_ptr<qenDbVariant>> made[2];
    std::vector<std::unique_ptr<qenDbVariant>>& list = made[blocks ? 1 : 0];
    if (!list.empty())
        return list;
    list.reserve(kGraphics);
    for (int g = 0; g < kGraphics; ++g) {
        auto variant = std::make_unique<qenDbVariant>();
        variant->inputGraphics({L"2;;0;0;0;180;0;0;1;;;;;;EXT;2;;250", L"2;;4000;0;0;0;0;0;1;;;;;;EXT;2;;250"},
                               eDispRepNone);
        variant->inputGraphics(linesOf(g, blocks), eDispRepBody);
        variant->setPosition(AcGePoint3d(5000.0 * g, 0.0, 0.0));
        variant->setDirections(AcGeVector3d(1.0, 0.2, 0.0).normal(), AcGeVector3d::kZAxis);
        list.push_back(std::move(variant));
    }
    return list;
}

void BM_EquipmentBodyView(benchmark::State& state)
{
    if (!ductbench::loadModules()) {
        state.SkipWithError("the duct module could not be loaded");
        return;
    }
    const bool blocks = state.range(0) != 0;
    AcDbDatabase* db = workingDrawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    if (qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite)) {
        cfg->setBauteilDisplayMode(eBauteilVereinfacht);
        cfg->setSegmentRestrictionActive(1);
        cfg->setSegmentsForRestriction(16);
        cfg->close();
    }
    const auto& all = items(blocks);
    AcGiRecording recording;
    recording.setDatabase(db);
    recording.setDeviation(0.001);
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    qenDbVariantBodyDispRep body;
    QenDispRepTData data;
    double first = 0.0, redraw = 0.0;
    for (auto _ : state) {
        for (const auto& variant : all) {
            CBasicDrawElementList* elements = nullptr;
            CBasicDrawBuffer* buffer = nullptr;
            if (variant->getGraphics(eDispRepBody, elements, buffer))
                buffer->needsRebuild = true;
            for (double* seconds : {&first, &redraw}) {
                recording.clear();
                QenStreamAcad stream(&recording.viewportDraw(), variant.get());
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(body.draw(stream, data));
                *seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            }
        }
        state.SetIterationTime(redraw);
        state.counters["first_us"] = 1e6 * first / kGraphics;
        state.counters["redraw_us"] = 1e6 * redraw / kGraphics;
        first = redraw = 0.0;
    }
    qenDbVariantBodyUtils::s_variant = nullptr;
}
BENCHMARK(BM_EquipmentBodyView)->ArgName("blocks")->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(
    benchmark::kMillisecond);

}  // namespace
