// Speed of the attribute manager over drawings of 10,000 and 100,000 lines, each with 30 stored
// attributes ("FmAttribs"), on layers of a three-part layer key: building every map from
// scratch (cold), asking the cached maps, and writing the node data back (which needs the map
// and drops it).
#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <mfc/StringConversion.h>

#include <benchmark/benchmark.h>
#include <halcore/CTimeTracker.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Each benchmark asks drawing() for a document of the wanted size, which is built once and made
// current again on later calls. The cases differ in the state of the attribute cache when the
// clock runs: emptied for the cold build, filled once before the loop for the cached query, and
// refilled before every pass of writes. Emptying and refilling happen with the timing paused.
constexpr int kStoredAttributes = 30;

// The buffer takes 63 characters and the terminator; a longer result would make swprintf fail
// instead of being cut. The longest text made here, an attribute's value part, stays under 30.
CString text(const wchar_t* format, int value)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, value);
    return CString(buffer);
}

// The manager supplies the record, so its type fits the table it is appended to. The key is passed
// twice, as the record's own short name and as the key of the row.
void addRow(qenBaseLayerPartManager* manager, const wchar_t* key, const wchar_t* designation, AcDbDatabase* db)
{
    qenLayerPartsBaseRecord* record = manager->newRecord();
    record->setLayerkuerzel(key);
    record->setBezeichnung(designation);
    manager->appendRec(key, record, db, false);
}

struct Drawing {
    AcApDocument* doc = nullptr;
    std::vector<AcDbObjectId> lines;
};

// A document of that many lines, made once per size; it becomes the current one.
const Drawing& drawing(int count)
{
    static std::map<int, Drawing> made;
    // Looked up by line count. A hit must still switch the current document, because a benchmark
    // of another size may have run in between.
    auto found = made.find(count);
    if (found != made.end()) {
        acDocManager->setCurDocument(found->second.doc);
        return found->second;
    }
    // The record classes are registered before the first addRow creates a record, the base class
    // ahead of the three others.
    qenLayerPartsBaseRecord::rxInit();
    qenGewerkRecord::rxInit();
    qenKomponenteRecord::rxInit();
    qenMediumRecord::rxInit();
    // The reference stays valid when another size is added later, since a std::map does not move
    // its entries.
    Drawing& d = made[count];
    acDocManager->appContextNewDocument(nullptr);
    d.doc = acDocManager->curDocument();
    AcDbDatabase* db = d.doc->database();
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // The mask splits a layer name at the underscores: LU_ROHR_VL gives LU, ROHR and VL. The rows
    // below enter each part used by the four layers in its table, so a new layer here needs its
    // parts there too.
    vars->make_set(L"CRVX_LAYERMASKE", CString(L"<<GG>>_<<KKKK>>_<<MM>>"), eVarSaveDwg);
    vars->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg);
    addRow(qenGewerkeManager::instance(), L"LU", L"Lüftung", db);
    addRow(qenGewerkeManager::instance(), L"HZ", L"Heizung", db);
    addRow(qenKomponentenManager::instance(), L"ROHR", L"Rohr", db);
    addRow(qenMedienManager::instance(), L"VL", L"Vorlauf", db);
    addRow(qenMedienManager::instance(), L"RL", L"Rücklauf", db);
    const wchar_t* const layers[] = {L"LU_ROHR_VL", L"LU_ROHR_RL", L"HZ_ROHR_VL", L"HZ_ROHR_RL"};
    std::vector<AcDbObjectId> layerIds;
    for (const wchar_t* layer : layers)
        layerIds.push_back(qenLayerUtil::getLayerId(layer, db, 7));

    // One text serves all lines, so every object stores the same 30 values, "value 0" to "value
    // 29".
    CString tree = L"FmAttribs {\n";
    for (int i = 0; i < kStoredAttributes; ++i)
        tree += text(L"    =QEN_BENCH_%02d:", i) + text(L"value %d:1000001:::0::::0\n", i);
    tree += L"}\n";

    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    d.lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0));
        // The layers take turns, so 10,000 lines put 2,500 on each.
        line->setLayer(layerIds[static_cast<std::size_t>(i % 4)]);
        AcDbObjectId id;
        space->appendAcDbEntity(id, line);
        line->close();
        d.lines.push_back(id);
    }
    space->close();
    for (const AcDbObjectId& id : d.lines)
        vars->make_set(L"FmAttribs", tree, eVarSaveObject, id);
    return d;
}

void BM_AttributeMapCold(benchmark::State& state)
{
    const Drawing& d = drawing(static_cast<int>(state.range(0)));
    std::size_t keys = 0;
    // Drops phase times gathered earlier in the process, which would otherwise be added to this
    // run's.
    CTimeTracker::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every map already cached by an earlier benchmark or iteration would be
        // returned instead of built.
        for (const AcDbObjectId& id : d.lines)
            qenCadAttCache::erase(id);
        state.ResumeTiming();
        // Reset per iteration, so the counter is the mean over the lines of one pass, not a sum
        // over passes.
        keys = 0;
        for (const AcDbObjectId& id : d.lines)
            keys += qenCadAttMan::getCadAttributeDefMap(id).size();
    }
    state.counters["keys per map"] = static_cast<double>(keys) / static_cast<double>(d.lines.size());
    // The measured phases of the build, in microseconds per map.
    const double maps = static_cast<double>(state.iterations()) * static_cast<double>(d.lines.size());
    // The tracker gives totals in milliseconds, hence the factor 1000 and the division by all maps
    // built: 250 ms over 100,000 maps are 2.5 microseconds each.
    for (const wchar_t* phase : {L"nodeData", L"AutoCAD", L"dbObjects"})
        state.counters[static_cast<const char*>(CW2A(phase))] = CTimeTracker::GetTotalMs(phase) * 1000.0 / maps;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.lines.size()));
}
BENCHMARK(BM_AttributeMapCold)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AttributeMapCached(benchmark::State& state)
{
    const Drawing& d = drawing(static_cast<int>(state.range(0)));
    // Fills the cache before the loop, so the loop measures queries and no first build.
    for (const AcDbObjectId& id : d.lines)
        qenCadAttMan::getCadAttributeDefMap(id);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        // Attribute 17 is among the 30 stored ones, so each line should count; a "found" below the
        // number of lines means that values were missing.
        for (const AcDbObjectId& id : d.lines)
            found += qenCadAttMan::getStrValue(id, L"QEN_BENCH_17", false, false).IsEmpty() ? 0 : 1;
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.lines.size()));
}
BENCHMARK(BM_AttributeMapCached)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Each write needs the object's map; the maps are built before the timing starts.
void BM_WriteNodeData(benchmark::State& state)
{
    const Drawing& d = drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The refill belongs inside the loop because a write drops the object's map; a second pass
        // would otherwise time the builds as well.
        state.PauseTiming();
        for (const AcDbObjectId& id : d.lines)
            qenCadAttMan::getCadAttributeDefMap(id);
        state.ResumeTiming();
        for (const AcDbObjectId& id : d.lines)
            benchmark::DoNotOptimize(qenCadAttMan::writeNodeData(id));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.lines.size()));
}
BENCHMARK(BM_WriteNodeData)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
