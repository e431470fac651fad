// The fixing audit of a drawing of 100,000 round straight ducts of which every hundredth lost its
// catalogue record (its parts-set name and dictionary key kept): the host's audit of the whole
// drawing, the lost records taken away again between the runs.
#include "StraightDuctBench.h"

#include "dravik/catalog/qenDbRundrohrDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDucts = 100000;
// Indices 0, 100, 200 up to 99,900 are hit, so 100000 / 100 = 1000 ducts lose their record.
constexpr int kLostEvery = 100;

// Owns the database for the rest of the process. The two lists run in step: the duct lost[k] was
// built with the catalogue record lostRecords[k].
struct Drawing {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> lost;
    std::vector<AcDbObjectId> lostRecords;
};

// Built on the first call and kept in a function static, because the benchmark function may be
// entered several times and filling the drawing is slow. A later call gets the drawing as the last
// audit left it, so the caller has to take the records away before each audit.
Drawing& drawing()
{
    static Drawing d;
    if (d.db)
        return d;
    d.db = std::make_unique<AcDbDatabase>(true, true);
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(d.db.get(), AcDb::kForWrite);
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    // This name and the "LUEFTUNGROHR_BENCH" stored on each duct below have to stay equal, or the
    // stored name no longer leads to this set.
    root->setAt(L"LUEFTUNGROHR_BENCH", set, setId);
    root->close();
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"RundRohrStarrV2");
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    // Under the key "WF" the lost parts find the dictionary again.
    std::wstring text = L"D {\n ID=WF\n Items {\n";
    // Gives 19 leaves, from 100 to 1000 in steps of 50; the first one reads
    // "R100=R100:100:102:0.6:1:0:3000:0:0:0:T".
    for (int dn = 100; dn <= 1000; dn += 50) {
        const std::wstring n = std::to_wstring(dn);
        text += L"  R" + n + L"=R" + n + L":" + n + L":" + std::to_wstring(dn + 2) + L":0.6:1:0:3000:0:0:0:T\n";
    }
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString((text + L" }\n}\n").c_str())));
    dict->setFromNodes(nullptr, nullptr, node.get(), L"RundRohrStarrV2", L"C:\\Daten\\Sets\\set.partsData");
    std::vector<AcDbObjectId> records;
    dict->getL1RecordIds(records);
    dict->close();
    AcDbBlockTable* table = nullptr;
    d.db->getBlockTable(table, AcDb::kForRead);
    AcDbObjectId spaceId;
    table->getAt(ACDB_MODEL_SPACE, spaceId);
    table->close();
    AcDbBlockTableRecordPointer space(spaceId, AcDb::kForWrite);
    for (int i = 0; i < kDucts; ++i) {
        // Ducts take the records in turn. With 19 records the lost ducts 0, 100 and 200 get
        // indexes 0, 5 and 10, so the losses spread over the whole catalogue instead of hitting
        // one record.
        const AcDbObjectId record = records[static_cast<std::size_t>(i) % records.size()];
        AcDbObjectPointer<qenDbRundrohrDataDictRecord> r(record, AcDb::kForRead);
        qenDbDuct* duct = ductbench::newStraightDuct(i, KanalflanschRund, r->dn);
        r.close();
        duct->setMaterialId(record);
        duct->setStoredNames(L"LUEFTUNGROHR_BENCH", L"WF");
        AcDbObjectId id;
        space->appendAcDbEntity(id, duct);
        duct->close();
        if (i % kLostEvery == 0) {
            d.lost.push_back(id);
            d.lostRecords.push_back(record);
        }
    }
    return d;
}

// Takes the records of the lost parts away (again).
void loseRecords(Drawing& d)
{
    // Only the record id is nulled; the stored set name and key stay as the way back. Each pointer
    // closes its duct at the end of its turn, so no duct is still open for write when the audit
    // starts.
    for (const AcDbObjectId& id : d.lost) {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForWrite);
        duct->setMaterialId(AcDbObjectId::kNull);
    }
}

void BM_FixingAuditOfADrawing(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    Drawing& d = drawing();
    int fixes = 0;
    for (auto _ : state) {
        // The previous audit has put the records back, so they are removed before every run,
        // outside the measured time.
        state.PauseTiming();
        loseRecords(d);
        state.ResumeTiming();
        // A new info object per run keeps the fixes of earlier runs out of the count.
        AcDbAuditInfo info(true, d.db.get());
        acdbAuditDatabase(d.db.get(), &info);
        fixes = info.numFixes();
    }
    // Looks at the last run only and wants exactly 1000 fixes: an additional repair elsewhere in
    // the drawing fails the check just as a missed one does.
    if (fixes != static_cast<int>(d.lost.size()))
        state.SkipWithError("not every lost record was recovered");
    // Throughput is counted over all 100,000 audited ducts, not over the 1000 repaired ones.
    state.SetItemsProcessed(state.iterations() * kDucts);
}

}  // namespace

BENCHMARK(BM_FixingAuditOfADrawing)->Unit(benchmark::kMillisecond);
