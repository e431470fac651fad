// The transition-chain search. Item lists of 100, 500 and 2,000 items (welded pipes over a DN
// ladder with reducers one and two steps down), a target reachable in a few reducers and one of
// a connection type no item leaves with (the search runs into its step limit): cold (the item
// cache dropped first, so the list is built from the parts set) and cached, each a whole find
// with its parts placed ("us_per_item": a find per item of the list, for the growth); the search
// alone over the cached list beside a breadth-first search over the same items and candidate rule
// ("ratio": breadth-first time / search time, same iterations).
// Rule 6 of checkItem answered from the index of first positions against the literal scan of
// every way, on seeded random lists to their last item's end and to a type no item leaves with
// (the item counts of the chains found must agree; "at_step_limit" counts searches stopped by
// the step limit).
#include "PipeBenchSupport.h"

#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/tests/TransitionChainOracle.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

AcDbDatabase* drawing()
{
    static AcDbDatabase* const db = []() -> AcDbDatabase* {
        AcDbDatabase* made = pipebench::benchDrawing();
        if (made == nullptr)
            return nullptr;
        QenAnschlussBauteilData::initStaticData(L"");
        return made;
    }();
    return db;
}

std::wstring catalogue(const std::wstring& id, const std::wstring& leaves)
{
    return L"D {\n ID=" + id + L"\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n" +
           leaves + L" }\n}\n";
}

// The set of a ladder of m DNs: 5 m items (a pipe per DN, two reducers per DN both ways).
AcDbObjectId ladderSet(AcDbDatabase& db, int m)
{
    static std::map<int, AcDbObjectId> sets;
    if (auto it = sets.find(m); it != sets.end())
        return it->second;
    std::wstring pipes, reducers;
    for (int i = 1; i <= m; ++i) {
        const std::wstring dn = std::to_wstring(10 * i);
        pipes += L"  P=P:" + dn + L":" + std::to_wstring(10 * i + 5) + L":0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n";
        for (int down : {1, 2})
            if (i - down >= 1)
                reducers += L"  R=ART::2:60:" + dn + L":1:3:0:0:0:0:" + std::to_wstring(10 * (i - down)) +
                            L":1:3:0:0:0:0:0:A:E\n";
    }
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    root->setAt((L"Piping_LADDER" + std::to_wstring(m)).c_str(), set, setId);
    root->close();
    for (const auto& [type, text] : {std::pair{L"Rohre rawData V2", catalogue(L"P", pipes)},
                                     std::pair{L"Reduzierung rawData V1", catalogue(L"R", reducers)}}) {
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
        AcDbObjectId dictId;
        db.addAcDbObject(dictId, dict);
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
        dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
        set->appendDict(dict, dict->getSetGroupName());
        dict->close();
    }
    set->close();
    sets[m] = setId;
    return setId;
}

QenAnschluss end(double dn, eVerbindungsTyp type, double x, const AcGeVector3d& normal)
{
    QenAnschluss c;
    c.setDn(dn);
    c.setVerbindungsTyp(type);
    c.setPn(16.0);
    c.setPosition(AcGePoint3d(x, 0, 0));
    c.setNormal(normal);
    return c;
}

// range(0): item count; range(1): 1 reachable, 0 unreachable; range(2): 1 cold, 0 cached.
void BM_FindChain(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int m = static_cast<int>(state.range(0)) / 5;
    const bool reachable = state.range(1) != 0;
    const bool cold = state.range(2) != 0;
    AcDbObjectId set = ladderSet(*db, m);
    const QenAnschluss a = end(10.0 * m, Schweissverbindung, 0, AcGeVector3d::kXAxis);
    const QenAnschluss b = end(10.0 * (m - 6), reachable ? Schweissverbindung : Innengewinde, 500, -AcGeVector3d::kXAxis);
    int parts = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (cold)
            qenPipeUebergangsVerbindungen::resetStaticData();
        AcArray<qenDbPipeBaseObject*> result;
        QenAnschluss open;
        int index = 0;
        CString message;
        AcDbObjectId s1 = set, s2;
        const int found = qenPipeUebergangsVerbindungen::find(result, &open, index, message, 1.0, &a, &b, s1, s2,
                                                              eTLFitNone, eTeFit0, 0);
        benchmark::DoNotOptimize(found);
        parts = result.length();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int i = 0; i < result.length(); ++i)
            delete result[i];
    }
    state.counters["parts"] = parts;
    // The growth with the list: microseconds of a find per item of the list.
    state.counters["us_per_item"] = 1e6 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindChain)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}, {1, 0}})
    ->ArgNames({"items", "reachable", "cold"})
    ->Unit(benchmark::kMicrosecond);

// The search alone over the cached list beside the breadth-first oracle.
void BM_SearchBesideOracle(benchmark::State& state)
{
    AcDbDatabase* db = drawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int m = static_cast<int>(state.range(0)) / 5;
    const bool reachable = state.range(1) != 0;
    const AcDbObjectId set = ladderSet(*db, m);
    qenPipeSetItemsList::Key key;
    key.db = db;
    key.partsSet1 = key.partsSet2 = set;
    key.systemPressure = 16.0;
    const qenPipeSetItemsList* list = qenPipeSetItemsCache::instance().find(key);
    if (list == nullptr) {
        state.SkipWithError("no list");
        return;
    }
    qenPipeUebergangsVerbindungenImp::Target target;
    target.dn = 10.0 * (m - 6);
    target.type = reachable ? Schweissverbindung : Innengewinde;
    target.endFit = eTeFit0;
    using Clock = std::chrono::steady_clock;
    Clock::duration dfs{}, bfs{};
    int dfsCount = 0, bfsCount = 0, steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        qenPipeUebergangsVerbindungenImp imp;
        const int found = imp.searchWays(*list, target, 0, 16, 10.0 * m, Schweissverbindung);
        dfsCount = found ? imp.bestWay()->itemCount() : 0;
        steps = imp.stepCount();
        const auto t1 = Clock::now();
        bfsCount = chaintest::oracleShortest(*list, 10.0 * m, Schweissverbindung, target.dn, target.type);
        const auto t2 = Clock::now();
        dfs += t1 - t0;
        bfs += t2 - t1;
    }
    state.counters["items"] = list->count();
    state.counters["dfs_items"] = dfsCount;
    state.counters["bfs_items"] = bfsCount;
    state.counters["steps"] = steps;
    state.counters["ratio"] = dfs.count() > 0 ? double(bfs.count()) / double(dfs.count()) : 0.0;
}
BENCHMARK(BM_SearchBesideOracle)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"items", "reachable"})
    ->Unit(benchmark::kMicrosecond);

// Rule 6 by the index of first positions (1) or the literal scan (0) on random lists.
void BM_FirstPositionRule(benchmark::State& state)
{
    if (drawing() == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const bool indexed = state.range(1) != 0;
    std::vector<std::unique_ptr<qenPipeSetItemsList>> lists;
    for (unsigned seed = 1; seed <= 8; ++seed)
        lists.push_back(chaintest::randomList(seed, n));
    long long itemSum = 0;
    int atLimit = 0;
    for (auto _ : state) {
        itemSum = 0;
        atLimit = 0;
        qenPipeUebergangsVerbindungenImp::setFirstPositionIndex(indexed);
        for (const auto& list : lists) {
            const qenPipeWegItem* from = list->items().front();
            const qenPipeWegItem* to = list->items().back();
            // The last item's end, and a connection type no item leaves with.
            for (bool reachable : {true, false}) {
                qenPipeUebergangsVerbindungenImp::Target target;
                target.dn = to->dnOut;
                target.type = reachable ? QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(to->typeOut)
                                        : KanalflanschRund;
                target.endFit = eTeFit0;
                qenPipeUebergangsVerbindungenImp imp;
                if (imp.searchWays(*list, target, 0, 100, from->dnIn,
                                   QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(from->typeIn)))
                    itemSum += imp.bestWay()->itemCount();
                atLimit += imp.stepCount() > qenPipeUebergangsVerbindungenImp::kMaxSteps ? 1 : 0;
            }
        }
        qenPipeUebergangsVerbindungenImp::setFirstPositionIndex(true);
    }
    state.counters["chain_items"] = double(itemSum);
    state.counters["at_step_limit"] = atLimit;
}
BENCHMARK(BM_FirstPositionRule)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"items", "indexed"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
