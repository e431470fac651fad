// A parts set with every duct catalogue family: one dictionary of 1,000 records per family row,
// each loaded from its own tree file (first variant of the row, nested as its level count asks),
// then the drawing saved and read back.
#include "StraightDuctBench.h"

#include "dravik/catalog/qenDuctCatalogFamily.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ductbench::loadModules;

// Widens byte by byte, which keeps the text right only for ASCII; the digits, letters and colons
// built below are all ASCII.
CString text(const std::string& s) { return CString(std::wstring(s.begin(), s.end()).c_str()); }

// 1,000 records: ten level-1 nodes of 100 record leaves, single nodes between (flat: one list).
std::unique_ptr<CNode> tree(int levels)
{
    auto data = std::make_unique<CNode>(L"D");
    // The index goes into the name and the next two numbers, the second cycling through seven
    // values: leaf 8 starts A8::108:201, since 8 % 7 is 1.
    auto leafText = [](int i) {
        return text("A" + std::to_string(i) + "::" + std::to_string(100 + i) + ":" + std::to_string(200 + i % 7) +
                    ":300:250:0.8:0:1:1:2:0:600:250:150:90:20");
    };
    // Zero or a negative count is handled as one level.
    if (levels <= 1) {
        CNode* items = data->AddChild(L"Items");
        for (int i = 0; i < 1000; ++i)
            items->AddLeaf(new CLeaf(text("R" + std::to_string(i)), leafText(i)));
        return data;
    }
    for (int outer = 0; outer < 10; ++outer) {
        CNode* node = data->AddChild(text("N" + std::to_string(outer)));
        node->AddLeaf(new CLeaf(L"A", text(std::to_string(100 + outer) + ":0.8:1:1:2:0:0")));
        // Runs levels - 2 times, moving node one step down each time: with 4 levels the path is
        // N0, L2, L3, R, and with 2 the loop is skipped and R hangs directly below N0.
        for (int level = 2; level < levels; ++level) {
            node = node->AddChild(text("L" + std::to_string(level)));
            node->AddLeaf(new CLeaf(L"A", text(std::to_string(200 + level) + ":0")));
        }
        CNode* records = node->AddChild(L"R");
        // Names R0 to R99 repeat in each of the ten lists, but the leaf text takes the running
        // index: R8 below N3 gets 308.
        for (int i = 0; i < 100; ++i)
            records->AddLeaf(new CLeaf(text("R" + std::to_string(i)), leafText(outer * 100 + i)));
    }
    return data;
}

void BM_PartsSetOfEveryDuctFamilySavedAndRead(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    const auto folder = std::filesystem::temp_directory_path() / ("qen_dravik_set_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::pair<const wchar_t*, std::filesystem::path>> files;
    for (const qenDuctCatalogFamily& row : qenDuctCatalogFamily::all()) {
        // Only the pointer is kept in files, so the catalogue's string must outlive the benchmark
        // loop; front() also needs at least one variant in the row.
        const wchar_t* variant = row.variants.front();
        const auto path = folder / (std::wstring(variant) + L".tree");
        tree(row.loadingLevels(CString(variant)))->WriteToFile(CFilePath(path.wstring().c_str()));
        files.emplace_back(variant, path);
    }
    const std::wstring dwg = (folder / "set.dwg").wstring();
    long long records = 0;
    // The tree files were written beforehand, but reading them back happens inside the loop and is
    // part of the measured time.
    for (auto _ : state) {
        AcDbDatabase db(true, true);
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        // The set stays open from here until its close() after the last dictionary.
        db.addAcDbObject(setId, set);
        // Reset per iteration, so the counter shows the records of one drawing and not a running
        // sum.
        records = 0;
        for (const auto& [variant, path] : files) {
            std::unique_ptr<CNode> data(TreeItems::ReadFromFile(CFilePath(path.wstring().c_str())));
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
            set->appendDict(dict, dict->getSetGroupName());
            dict->setFromNodes(nullptr, nullptr, data.get(), variant, L"C:\\Daten\\Sets\\set.partsData");
            records += dict->getCount();
            dict->close();
        }
        set->close();
        if (db.saveAs(dwg.c_str()) != Acad::eOk)
            return state.SkipWithError("the drawing was not saved");
        // Built without default contents, as readDwgFile needs an empty database to fill.
        AcDbDatabase read(false, true);
        if (read.readDwgFile(dwg.c_str()) != Acad::eOk)
            return state.SkipWithError("the drawing was not read");
    }
    state.counters["dictionaries"] = static_cast<double>(files.size());
    state.counters["records"] = static_cast<double>(records);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PartsSetOfEveryDuctFamilySavedAndRead)->Unit(benchmark::kMillisecond);

}  // namespace
