// Duct catalogues: loading 10,000 sleeve leaves with block files, the closest width on 1 mm
// grids (checked against the arithmetic answer), the two-level lookup of an article catalogue and
// the choice of a connector definition by size over 100 to 5,000 records.
#include "StraightDuctBench.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using ductbench::loadModules;

// "C:\..." lands below a folder of its own, with 100 block files in "C:\Daten\3D".
const std::filesystem::path& driveRoot()
{
    // The initializer runs once per process, and the process id in the name keeps parallel runs
    // out of each other's folder. The variable has to be set before a dictionary with "C:\" paths
    // is filled, so callers that need the files call this first.
    static const std::filesystem::path root = [] {
        auto folder = std::filesystem::temp_directory_path() / ("qen_dravik_catalog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Daten" / "3D");
        // Creates blk0.dwg to blk99.dwg, the names that the sleeve leaves below refer to by i %
        // 100. Each file holds a single byte, not a real drawing.
        for (int i = 0; i < 100; ++i)
            std::ofstream(folder / "Daten" / "3D" / ("blk" + std::to_string(i) + ".dwg")) << "x";
        ::setenv("QEN_DRIVE_ROOT", folder.c_str(), 1);
        return folder;
    }();
    return root;
}

// A dictionary of the variant in the database, filled from the node.
qenPartsDataDict* load(AcDbDatabase& db, const wchar_t* variant, CNode& data)
{
    // The dictionary is added to the database before it is filled and comes back open. The caller
    // has to close it while the database still exists.
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
    AcDbObjectId id;
    db.addAcDbObject(id, dict);
    dict->setFromNodes(nullptr, nullptr, &data, variant, L"C:\\Daten\\Sets\\set.partsData");
    return dict;
}

// Widens byte by byte, which is right for plain ASCII only; an umlaut in UTF-8 would turn into two
// wrong characters.
CString text(const std::string& s) { return CString(std::wstring(s.begin(), s.end()).c_str()); }

void BM_LoadSleeveLeavesWithBlocks(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    driveRoot();
    CNode data(L"D");
    CNode* items = data.AddChild(L"Items");
    // Leaf 0 reads "100:0:40:60:blk0" and leaf 9999 "10099:0:40:60:blk99". With 10,000 leaves each
    // of the 100 block names occurs 100 times.
    for (int i = 0; i < state.range(0); ++i)
        items->AddLeaf(new CLeaf(text("R" + std::to_string(i)),
                                 text(std::to_string(100 + i) + ":0:40:60:blk" + std::to_string(i % 100))));
    for (auto _ : state) {
        // Each run fills an empty database, so no records of an earlier run are met. Creating and
        // destroying that database is part of the measured time.
        AcDbDatabase db(true, true);
        qenPartsDataDict* dict = load(db, L"RundMuffe", data);
        // One record per leaf is expected; a leaf that is dropped while loading shows up here.
        if (dict->getCount() != state.range(0))
            state.SkipWithError("records missing");
        dict->close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSleeveLeavesWithBlocks)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Four variable records on 1 mm grids of range(0) widths each, one after the other.
void BM_ClosestWidthOnMillimetreGrids(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db(true, true);
    const long long span = state.range(0);
    CNode data(L"D");
    CNode* items = data.AddChild(L"Items");
    // The records join without gap or overlap. For a span of 1000 they cover 100 to 1099, 1100 to
    // 2099, 2100 to 3099 and 3100 to 4099, so each whole millimetre from 100 to 4099 belongs to
    // exactly one record.
    for (int r = 0; r < 4; ++r) {
        const long long min = 100 + r * span;
        items->AddLeaf(new CLeaf(text("R" + std::to_string(r)),
                                 text("x:0.8:1500:" + std::to_string(min) + ":100:" + std::to_string(min + span - 1) +
                                      ":5000:1:1")));
    }
    auto* dict = static_cast<qenDbKanalDataDict*>(load(db, L"RechteckKanalVariabel", data));
    double request = 100.25;
    for (auto _ : state) {
        AcDbObjectId id;
        const double width = dict->getClosestBreite(request, id);
        // The request rounded up to the next millimetre.
        if (width != std::ceil(request))
            state.SkipWithError("the grid answer differs from the arithmetic one");
        benchmark::DoNotOptimize(width);
        // The step of 97.5 lets the fraction alternate between .25 and .75 (100.25, 197.75,
        // 295.25), so a request is never a whole millimetre and always needs rounding.
        request += 97.5;
        // Starts over before the grids end. For a span of 1000 the limit is 4098, one below the
        // largest width 4099, so the rounded request always exists.
        if (request > 100 + 4 * span - 2)
            request = 100.25;
    }
    dict->close();
}
BENCHMARK(BM_ClosestWidthOnMillimetreGrids)->Arg(1'000)->Arg(100'000)->Arg(10'000'000);

void BM_ArticleGetAt(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db(true, true);
    CNode data(L"D");
    CNode* items = data.AddChild(L"Items");
    // Ten widths share each height: article 37 gets height 103 and width 107. This fills both
    // levels of the lookup, and no pair of sizes occurs twice.
    for (int i = 0; i < state.range(0); ++i)
        items->AddLeaf(new CLeaf(text("R" + std::to_string(i)),
                                 text("K" + std::to_string(i) + "::" + std::to_string(100 + i / 10) + ":" +
                                      std::to_string(100 + i % 10) + ":0.8:0:0:0:1500:1:")));
    auto* dict = static_cast<qenDbKanalDataDict*>(load(db, L"RechteckKanalFix", data));
    // The size pair of the last article, built like the leaves above. The division must stay an
    // integer one: for 100 records 99 / 10 is 9 and the height 109, while 109.9 would match no
    // article.
    const double hoehe = 100 + (state.range(0) - 1) / 10;
    const double breite = 100 + (state.range(0) - 1) % 10;
    for (auto _ : state) {
        const AcDbObjectId id = dict->getAt(hoehe, breite);
        if (id.isNull())
            state.SkipWithError("the last record was not found");
        benchmark::DoNotOptimize(id);
    }
    dict->close();
}
BENCHMARK(BM_ArticleGetAt)->Arg(100)->Arg(1'000)->Arg(5'000);

void BM_SelectVerbinderBySize(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db(true, true);
    qenDbVerbinderDict* definitions = qenDbVerbinderDict::instance();
    // Record i reaches up to size 100 + i, so the limits rise by one and no two are equal.
    for (int i = 0; i < state.range(0); ++i) {
        auto* record = new qenDbVerbinderDictRecord();
        const CString key = text("SB" + std::to_string(i));
        record->setLayerkuerzel(key);
        record->groesseMax = 100.0 + i;
        definitions->appendRec(key, record, &db, false);
    }
    // The middle of the row and exactly the limit of one record: for 100 records size 150 is that
    // of SB50. The counts have to be even, since an odd one would ask for a half size that no
    // record has as its limit, and the check on the reached size would fail.
    const double size = 100.0 + static_cast<double>(state.range(0)) / 2;
    for (auto _ : state) {
        double below = 0, reached = 0;
        const AcDbObjectId id = definitions->selectVerbinderBySize(&db, size, below, reached);
        if (reached != size)
            state.SkipWithError("wrong connector");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_SelectVerbinderBySize)->Arg(100)->Arg(1'000)->Arg(5'000);

}  // namespace
