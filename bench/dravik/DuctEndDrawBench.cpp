// Drawing duct connection ends (connector body, and shadow symbol seen along the axis) and
// inserting ducts into another drawing, each over 10,000 parts. Cold: the shadow block is not yet
// in the drawing's cache (a fresh drawing per run, the symbol read from its file); warm: found
// in the cache.
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctShadowBlocks.h"
#include "StraightDuctBench.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <acad/AcRxDynamicLinker.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEnds = 10000;

using ductbench::loadModules;

// Returns the model space open for write; the caller has to close it. The block table is needed
// only for the lookup and is closed here.
AcDbBlockTableRecord* modelSpace(AcDbDatabase& db)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    return space;
}

// The two rectangular symbol drawings in a private folder, set as the symbol folder.
bool writeSymbols()
{
    // Runs once per process, and the result is kept either way: after a failed save every later
    // call returns false without another try.
    static const bool written = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("qen_dravik_symbols_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const wchar_t* name : {L"q3dshadowRect", L"q3dshadowRectI"}) {
            AcDbDatabase symbol(true, true);
            AcDbBlockTableRecord* space = modelSpace(symbol);
            // The symbol is a single line of length 1, centred on the origin.
            auto* line = new AcDbLine(AcGePoint3d(-0.5, 0.0, 0.0), AcGePoint3d(0.5, 0.0, 0.0));
            space->appendAcDbEntity(line);
            line->close();
            // Line and model space are closed before the symbol drawing is saved, so that nothing
            // is still open for write at that point.
            space->close();
            if (symbol.saveAs((folder.wstring() + L"/" + name + L".dwg").c_str()) != Acad::eOk)
                return false;
        }
        // Reached only when both files were saved. The folder is handed over with its trailing
        // slash.
        qenDuctShadowBlocks::setSymbolFolder(CString((folder.wstring() + L"/").c_str()));
        return true;
    }();
    return written;
}

// The ducts of a drawing, closed.
std::vector<AcDbObjectId> fill(AcDbDatabase& db, int count)
{
    // The ids come back in creation order and are valid only as long as the database lives, so
    // whoever replaces the drawing has to take new ids too.
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = modelSpace(db);
    for (int i = 0; i < count; ++i) {
        qenDbDuct* duct = ductbench::newStraightDuct(i);
        AcDbObjectId id;
        space->appendAcDbEntity(id, duct);
        duct->close();
        ids.push_back(id);
    }
    space->close();
    return ids;
}

// Draws end 1 of every duct; shadow symbols when shadows is set (seen along the ducts).
void drawEnds(AcGiRecording& recording, const std::vector<AcDbObjectId>& ids, bool shadowOnly)
{
    QenDispRepTData data;
    for (const AcDbObjectId& id : ids) {
        // The duct stays open for write during its drawing and is closed by the pointer at the end
        // of the turn. Each duct gets a stream of its own into the shared recording.
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForWrite);
        QenStreamAcad stream(&recording.viewportDraw(), duct.object());
        // The index counts from 0, so this is the second end of the straight duct.
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(1);
        if (shadowOnly)
            end->drawShadow(stream, data, duct.object(), true, false);
        else
            end->drawBody(stream, data, 16, 0.0);
    }
    // Emptied after each pass so that the output of 10,000 ends does not pile up over the runs.
    // The clearing counts into the measured time.
    recording.clear();
}

void BM_DrawEnds(benchmark::State& state)
{
    if (!loadModules() || !writeSymbols())
        return state.SkipWithError("the duct module or the symbols could not be set up");
    const bool shadowOnly = state.range(0) != 0;
    const bool warm = state.range(1) != 0;
    AcGiRecording recording;
    // Has to be set before the first pass, as the shadow symbols are meant for a view along the
    // duct axis.
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>(true, true);
    std::vector<AcDbObjectId> ids = fill(*db, kEnds);
    // One pass outside the timing loop loads what the drawing caches, so the measured runs find it
    // there.
    if (warm)
        drawEnds(recording, ids, shadowOnly);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            // The assignment destroys the previous drawing and with it the ducts behind the old
            // ids, hence the refill right after. Both steps are kept out of the measured time, and
            // so the first run too starts with an unused drawing.
            db = std::make_unique<AcDbDatabase>(true, true);
            ids = fill(*db, kEnds);
            state.ResumeTiming();
        }
        drawEnds(recording, ids, shadowOnly);
    }
    state.SetItemsProcessed(state.iterations() * kEnds);
}
// The pairs are {shadowOnly, warm}: connector bodies cold and warm, then shadow symbols cold and
// warm.
BENCHMARK(BM_DrawEnds)
    ->ArgNames({"shadowOnly", "warm"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_InsertDuctsIntoAnotherDrawing(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase source(true, true);
    // The insulation record and the connector definition live in the source drawing. The ducts
    // point to them by id, so the insert has to deal with references to other objects as well as
    // with the ducts themselves.
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(&source, L"ISO-40");
    auto* record = new qenDbVerbinderDictRecord();
    record->setLayerkuerzel(L"SB30");
    record->setBezeichnung(L"Rahmenverbinder SB30");
    record->groesseMax = 800.0;
    record->rahmenbreite = 30;
    const AcDbObjectId definition = qenDbVerbinderDict::instance()->appendRec(L"SB30", record, &source, false);
    AcDbBlockTableRecord* space = modelSpace(source);
    for (int i = 0; i < kEnds; ++i) {
        qenDbDuct* duct = ductbench::newStraightDuct(i);
        duct->setInnenIsoRecordId(iso);
        // Only the first end refers to the shared definition; the second keeps what the duct was
        // created with.
        duct->getKanalAnschluss(0)->setRecIdVerbinder(definition);
        duct->getKanalAnschluss(0)->setAnschlussTyp(eVerbinderDefinition);
        space->appendAcDbEntity(duct);
        duct->close();
    }
    // The model space has to be closed before the source is read by the insert.
    space->close();
    for (auto _ : state) {
        state.PauseTiming();
        // Each run inserts into an empty drawing, so the block name "INSERTED" is never already
        // taken.
        auto dest = std::make_unique<AcDbDatabase>(true, true);
        state.ResumeTiming();
        AcDbObjectId blockId;
        if (dest->insert(blockId, L"INSERTED", &source) != Acad::eOk)
            return state.SkipWithError("the insert failed");
        state.PauseTiming();
        // Destroyed by hand while the clock stands; left to the end of the scope, the teardown of
        // 10,000 ducts would be measured with the insert.
        dest.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEnds);
}
BENCHMARK(BM_InsertDuctsIntoAnotherDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
