// Taking over a neighbour's parts set: 1,000 round straight ducts, each joined to a neighbour of
// another DN, re-select their record in a parts set of 1, 10 or 50 round-duct dictionaries of
// 100 to 5,000 records each (every dictionary holds the same DNs; the first fitting one wins, so
// a lookup walks the records up to the DN asked for).
#include "StraightDuctBench.h"

#include "dravik/catalog/qenDbRundrohrDataDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kParts = 1000;

struct Scene {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<std::unique_ptr<qenDbDuct>> parts;
    std::vector<std::unique_ptr<qenDbDuct>> neighbours;
};

// DN 100 + i for record i.
AcDbObjectId fillDict(qenPartsSet& set, int records)
{
    auto* dict = static_cast<qenDbRundrohrDataDict*>(qenPartsDataDictDecorator::createDict(L"RundRohrStarrV2"));
    const AcDbObjectId dictId = set.appendDict(dict, dict->getSetGroupName());
    for (int i = 0; i < records; ++i) {
        auto* record = new qenDbRundrohrDataDictRecord();
        record->dn = 100.0 + i;
        record->durchmesser = 102.0 + i;
        if (!dict->appendRec(record).isNull())
            record->close();
        else
            delete record;
    }
    dict->close();
    return dictId;
}

// One scene per (dictionaries, records), made once.
Scene& sceneFor(int dicts, int records)
{
    static std::map<std::pair<int, int>, Scene> scenes;
    Scene& scene = scenes[{dicts, records}];
    if (scene.db)
        return scene;
    scene.db = std::make_unique<AcDbDatabase>(true, true);
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    scene.db->addAcDbObject(setId, set);
    AcDbObjectId firstDict;
    for (int d = 0; d < dicts; ++d) {
        const AcDbObjectId id = fillDict(*set, records);
        if (d == 0)
            firstDict = id;
    }
    set->close();
    std::vector<AcDbObjectId> ids;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(firstDict, AcDb::kForRead);
        dict->getL1RecordIds(ids);
    }
    for (int i = 0; i < kParts; ++i) {
        // The part's DN and its neighbour's spread over the records.
        const int own = (i * 7919) % records;
        const int wanted = (i * 104729 + records / 2) % records;
        scene.parts.emplace_back(ductbench::newStraightDuct(i, KanalflanschRund, 100.0 + own));
        scene.parts.back()->setMaterialId(ids[static_cast<std::size_t>(own)]);
        scene.neighbours.emplace_back(ductbench::newStraightDuct(i - 1, KanalflanschRund, 100.0 + wanted));
        scene.neighbours.back()->setMaterialId(ids[static_cast<std::size_t>(wanted)]);
        scene.neighbours.back()->getKanalAnschluss(1)->setConnection(AcDbObjectId::kNull, 0);
    }
    return scene;
}

void BM_ChangePartsSetFrom(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    Scene& scene = sceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qenChangePartsSetOptions options;
    options.changePartsSet = 1;
    CString message;
    long long changed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kParts; ++i) {
            qenDbDuct& neighbour = *scene.neighbours[static_cast<std::size_t>(i)];
            changed += scene.parts[static_cast<std::size_t>(i)]->changePartsSetFrom(
                options, &neighbour, neighbour.getKanalAnschluss(1), message);
        }
    }
    if (changed != static_cast<long long>(state.iterations()) * kParts)
        state.SkipWithError("a part found no record");
    state.SetItemsProcessed(state.iterations() * kParts);
}

}  // namespace

BENCHMARK(BM_ChangePartsSetFrom)
    ->ArgNames({"dicts", "records"})
    ->ArgsProduct({{1, 10, 50}, {100, 1000, 5000}})
    ->Unit(benchmark::kMillisecond);
