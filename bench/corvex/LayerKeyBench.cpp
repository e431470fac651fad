// Speed of the layer key: changing the key of a drawing of 2,000 layer-key layers and 100,000
// model-space objects, and decomposing 100,000 layer names into records against tables of 50
// rows per part.
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenLayerMaskChange.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Rows per part table. The row numbers given to layerName are taken modulo this value, so that
// they stay within the rows addRows has made.
constexpr int kRows = 50;
constexpr int kLayers = 2000;
constexpr int kEntities = 100'000;
constexpr int kNames = 100'000;
constexpr const wchar_t* kKey = L"<<GG>>_<<KKKK>>_<<MM>>";
// The same key with one more part in front. BM_ChangeLayerMask switches between the two.
constexpr const wchar_t* kKeyWithStorey = L"<<EEE>>_<<GG>>_<<KKKK>>_<<MM>>";

// The format must hold exactly one int conversion, and the result must fit 32 characters including
// the terminator. The formats used here give at most four characters for the row numbers 0 to 49.
CString text(const wchar_t* format, int value)
{
    wchar_t buffer[32];
    std::swprintf(buffer, 32, format, value);
    return CString(buffer);
}

void addRows(qenBaseLayerPartManager* manager, const wchar_t* keyFormat, AcDbDatabase* db)
{
    for (int i = 0; i < kRows; ++i) {
        qenLayerPartsBaseRecord* record = manager->newRecord();
        // The short name and the key of the record are the same text, so row 7 of the components
        // is stored under "C007" and also carries "C007" as its part of a layer name.
        record->setLayerkuerzel(text(keyFormat, i));
        manager->appendRec(text(keyFormat, i), record, db, false);
    }
}

// The layer-key name of row numbers of trade, component and medium under kKey.
CString layerName(int trade, int component, int medium)
{
    // The number formats must match those drawing() passes to addRows. With another width, such as
    // "C07" for "C007", the names would no longer point to rows of the tables. The parts that kKey
    // does not contain stay empty.
    return qenLayerKey::composeLayername(L"", L"", text(L"%02d", trade), L"", text(L"C%03d", component),
                                         text(L"%02d", medium), false, nullptr);
}

// The working drawing, made once: tables of kRows rows (trades "00".., components "C000"..,
// media "00".., one storey), kLayers layers of kKey and kEntities lines spread over them.
AcDbDatabase* drawing()
{
    static AcDbDatabase* db = [] {
        qenLayerPartsBaseRecord::rxInit();
        qenGeschossRecord::rxInit();
        qenGewerkRecord::rxInit();
        qenKomponenteRecord::rxInit();
        qenMediumRecord::rxInit();
        acDocManager->appContextNewDocument(nullptr);
        AcDbDatabase* made = acDocManager->curDocument()->database();
        QENTARVARS* vars = GetQeNtarVarsPtr();
        // The key is set before the layers are made, because their names are meant to follow it.
        vars->make_set(L"CRVX_LAYERMASKE", CString(kKey), eVarSaveDwg);
        vars->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg);
        addRows(qenGewerkeManager::instance(), L"%02d", made);
        addRows(qenKomponentenManager::instance(), L"C%03d", made);
        addRows(qenMedienManager::instance(), L"%02d", made);
        // The storey table gets a single row with the short name "EG", stored under "00". It
        // serves the key with a storey, as kKey has no such part.
        qenLayerPartsBaseRecord* storey = qenGeschossManager::instance()->newRecord();
        storey->setLayerkuerzel(L"EG");
        qenGeschossManager::instance()->appendRec(L"00", storey, made, false);

        AcCmColor white;
        white.setColorIndex(7);
        std::vector<AcDbObjectId> layers;
        for (int i = 0; i < kLayers; ++i) {
            // Trade and component together number the layers: the trade runs through 0 to 49 while
            // the component rises by one every 50 layers, up to 39, so the 2,000 names are
            // distinct. For i = 123 the rows are trade 23, component 2 and medium 861 % 50 = 11.
            const CString name = layerName(i % kRows, (i / kRows) % kRows, (i * 7) % kRows);
            qenLayerUtil::addLayer(name, L"CONTINUOUS", AcDb::kLnWtByLwDefault, white, false, 0, made);
            // The id is looked up by name after the layer is added, so layers[i] is the layer of
            // step i and the lines below can be given a layer by index.
            layers.push_back(qenLayerUtil::getLayerId(name, made, 257));
        }
        AcDbBlockTable* table = nullptr;
        made->getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        for (int i = 0; i < kEntities; ++i) {
            auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0));
            line->setLayer(layers[static_cast<std::size_t>(i % kLayers)]);
            space->appendAcDbEntity(line);
            line->close();
        }
        // Model space stays open for write during the whole loop to save reopening it for each
        // line. It has to be closed here, before the benchmarks work on the drawing.
        space->close();
        return made;
    }();
    return db;
}

// Each iteration changes the key to the other of two keys (with and without storey): every
// layer is decomposed and composed again and every object moves.
void BM_ChangeLayerMask(benchmark::State& state)
{
    // Called for its effect only: the drawing is built here, before timing starts.
    drawing();
    // False stands for kKey, the key the drawing has on entry. Because the flag flips before the
    // call, the first iteration already changes to the storey key, and no iteration sets the key
    // that is in force.
    bool withStorey = false;
    for (auto _ : state) {
        withStorey = !withStorey;
        const bool moved = FrameworkHelpers::ChangeLayerMask(withStorey ? kKeyWithStorey : kKey, eVarSaveDwg, true);
        benchmark::DoNotOptimize(moved);
    }
    // An odd number of iterations ends on the storey key: three iterations give storey, plain,
    // storey. Changing back restores the state that the next entry into this function starts from
    // and that the names in BM_GetObjectIds follow.
    if (withStorey)
        FrameworkHelpers::ChangeLayerMask(kKey, eVarSaveDwg, true);
    state.counters["layers"] = kLayers;
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ChangeLayerMask)->Unit(benchmark::kMillisecond);

void BM_GetObjectIds(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    std::vector<CString> names;
    names.reserve(kNames);
    // The names are composed ahead of the timing. The divisors 7 and 3 make component and medium
    // change at different rates: i = 1000 gives trade 0, component 142 % 50 = 42 and medium 333 %
    // 50 = 33.
    for (int i = 0; i < kNames; ++i)
        names.push_back(layerName(i % kRows, (i / 7) % kRows, (i / 3) % kRows));
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const CString& name : names) {
            // Fresh ids for each name, so that an id found for the previous name cannot count for
            // this one. The test of k is evaluated after the call has filled it, since && fixes
            // that order.
            AcDbObjectId e, a, g, p, k, m;
            found += qenFrameworkManager::getObjectIds(name, e, a, g, p, k, m, db) && !k.isNull() ? 1 : 0;
        }
    }
    // The count of the last iteration, at most kNames. A lower value shows that some names did not
    // lead to a component record, and the time then covers different work.
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_GetObjectIds)->Unit(benchmark::kMillisecond);

}  // namespace
