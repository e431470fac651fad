// Reporting queries of duct parts in a drawing with a storey: the CAD attributes of 10,000 mixed
// parts (each a take-off and 30 storey height labels) and the data rows of 50,000 (the part's
// row and its cap rows).
#include "CatalogRecordBench.h"
#include "FittingPartsBench.h"
#include "StraightDuctBench.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Must not exceed kRowParts: the attribute run indexes the first parts of the shared list without
// a bounds check.
constexpr int kAttributeParts = 10000;
constexpr int kRowParts = 50000;

struct Drawing {
    // Belongs to the document, so it is not freed here; null means that no document could be made.
    AcDbDatabase* db = nullptr;
    std::vector<AcDbObjectId> parts;
};

// The working drawing, made once: one storey of 3 m and kRowParts parts 2.5 m up, every fourth
// with caps on both ends.
Drawing& drawing()
{
    // The library may enter a benchmark function several times while it settles the iteration
    // count, so the parts are built once and kept for both benchmarks. After a failed document db
    // stays null and the next call tries again.
    static Drawing d;
    if (d.db != nullptr)
        return d;
    if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
        return d;
    d.db = acDocManager->curDocument()->database();
    auto* storey = static_cast<qenGeschossRecord*>(qenGeschossManager::instance()->newRecord());
    storey->setLayerkuerzel(L"EG");
    storey->setNummer(0);
    storey->setHoehe(3000);
    storey->setDeckenstaerke(200);
    qenGeschossManager::instance()->appendRec(L"00", storey, 0, d.db);
    // Two records serve all parts; they are made first because the loop below only hands out their
    // ids.
    const AcDbObjectId rect = ductbench::firstRecord(d.db, L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:");
    const AcDbObjectId round = ductbench::firstRecord(d.db, L"RundRohrStarrV2", L"R250=R250:250:252:0.6:1:0:3000:0:0:0:T");
    AcDbBlockTable* table = nullptr;
    d.db->getBlockTable(table, AcDb::kForRead);
    AcDbObjectId spaceId;
    table->getAt(ACDB_MODEL_SPACE, spaceId);
    table->close();
    // The block table is closed again by now; model space stays open for write through the whole
    // loop and is closed when this pointer goes out of scope.
    AcDbBlockTableRecordPointer space(spaceId, AcDb::kForWrite);
    d.parts.reserve(kRowParts);
    for (int i = 0; i < kRowParts; ++i) {
        std::unique_ptr<qenDbDuct> duct = ductbench::mixedKind(i);
        duct->setMaterialId(duct->isRechteck() != 0 ? rect : round);
        duct->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 2500.0)));
        // Hits 12,500 of the 50,000 parts, and 2,500 of the 10,000 that the attribute run reads.
        if (i % 4 == 0)
            duct->setAnschlussHasDeckel(true, -1);
        AcDbObjectId id;
        // Ownership passes to the database, so the unique_ptr must let go first; closing raw then
        // allows the benchmarks to open the part for read by its id.
        qenDbDuct* raw = duct.release();
        space->appendAcDbEntity(id, raw);
        raw->close();
        d.parts.push_back(id);
    }
    return d;
}

void BM_CadAttributesOfMixedParts(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    Drawing& d = drawing();
    if (d.db == nullptr)
        return state.SkipWithError("no drawing");
    std::size_t count = 0;
    // Kept outside the loops so its storage is reused; clearing it before each part keeps earlier
    // entries out of size().
    std::vector<qenCadAttDef> defs;
    for (auto _ : state) {
        count = 0;
        for (int i = 0; i < kAttributeParts; ++i) {
            AcDbObjectPointer<qenDbDuct> duct(d.parts[static_cast<std::size_t>(i)], AcDb::kForRead);
            defs.clear();
            duct->getCadAttDefs(defs);
            count += defs.size();
        }
        benchmark::DoNotOptimize(count);
    }
    // Compares the total of one pass with 400,000 entries, so it demands 40 per part on average
    // and not from each part.
    if (count < 40u * kAttributeParts)
        state.SkipWithError("the heights were not all listed");
    state.SetItemsProcessed(state.iterations() * kAttributeParts);
}

void BM_DataRowsOfMixedParts(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    Drawing& d = drawing();
    if (d.db == nullptr)
        return state.SkipWithError("no drawing");
    std::size_t length = 0;
    for (auto _ : state) {
        length = 0;
        for (const AcDbObjectId& id : d.parts) {
            AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
            length += static_cast<std::size_t>(duct->getDatenformatZeile(1, 1, CString(), true).GetLength());
            // Asked of parts without caps as well; both lengths go into the value kept from the
            // optimiser.
            length += static_cast<std::size_t>(duct->getDatenformatZeileBoden(1, CString(), false).GetLength());
        }
        benchmark::DoNotOptimize(length);
    }
    if (length == 0)
        state.SkipWithError("no rows");
    // Items are parts, so the rate reads as parts per second although one iteration covers all
    // 50,000.
    state.SetItemsProcessed(state.iterations() * kRowParts);
}

}  // namespace

BENCHMARK(BM_CadAttributesOfMixedParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataRowsOfMixedParts)->Unit(benchmark::kMillisecond);
