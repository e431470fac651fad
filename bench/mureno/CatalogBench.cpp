// Loading a product tree catalogue of 50,000 items, and 100,000 lookups by article number.
#include "mureno/qenCatalogManager.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes a generated product catalogue into a temporary folder, points the catalogue manager at
// it, and times reloading the tree and finding articles in it. Both benchmarks first ask for the
// shared installation, whose constructor writes the files, sets the environment and initialises
// the manager, in that order. The internal name BENCH in the catalogue file is the key for every
// later manager call. The expected item count and the range of article numbers both derive from
// the constants here, so they follow a change of size.
constexpr int groups = 500;
constexpr int productsPerGroup = 99;  // with the root and the groups: 50,001 items
constexpr int lookups = 100000;

// A manufacturer folder with one catalogue below a temporary drive root; removed at exit.
class Installation {
public:
    Installation()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mureno-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer; the folder's
        // real name is in the string afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        const std::filesystem::path dir = m_root / "Hersteller";
        std::filesystem::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the manager reads it.
        std::ofstream(dir / "Bench.qcat") << "Catalog {\n    CatalogInternalName=BENCH\n    CatalogDisplayName=Bench\n"
                                             "    Content=PRD_3D\n    CatalogFile=tree.txt\n}\n";
        std::ofstream tree(dir / "tree.txt");
        tree << "HERSTELLER {\n    NAME=Maker\n    MMD-HERSTELLERKUERZEL=BM\n";
        for (int g = 0; g < groups; ++g) {
            tree << "    GRUPPE {\n        NAME=Gruppe " << g << "\n";
            for (int p = 0; p < productsPerGroup; ++p) {
                // Numbers run on across groups: group 2, product 5 gives 2 * 99 + 5 = 203. They
                // cover 0 to 49,499 without gaps or duplicates, which the lookup benchmark depends
                // on.
                const int n = g * productsPerGroup + p;
                tree << "        PRODUKT {\n            NAME=Produkt " << n << "\n            ARTNR=A" << n
                     << "\n            KTEXT=Kurztext " << n << "\n            GRUPPE=1\n        }\n";
            }
            tree << "    }\n";
        }
        tree << "}\n";
        // Closing flushes the buffered tree, which must be on disk before init runs.
        tree.close();
        setenv("QEN_DRIVE_ROOT", m_root.c_str(), 1);
        setenv("QEN_HERSTELLER_DIRS", "C:\\Hersteller\\", 1);
        const CStringArray all;
        qenCatalogManager::getInstance()->init(L"Bench.qcat", nullptr, all);
    }
    // The manager goes before its files do. The error_code form of remove_all reports a failed
    // removal without throwing out of the destructor.
    ~Installation()
    {
        qenCatalogManager::release();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::filesystem::path m_root;
};

Installation& installation()
{
    static Installation i;
    return i;
}

void BM_LoadCatalogTree(benchmark::State& state)
{
    // Called for its side effect: the first call sets up the catalogue and the manager.
    installation();
    qenCatalogManager* manager = qenCatalogManager::getInstance();
    for (auto _ : state) {
        qenCatalogRoot* root = manager->reloadCatalog(L"BENCH");
        if (!root)
            state.SkipWithError("catalogue did not load");
        benchmark::DoNotOptimize(root);
    }
    state.counters["items"] = manager->getHighestTempIndexFor(L"BENCH");
    // 1 root + 500 groups + 49,500 products = 50,001 items per reload.
    state.SetItemsProcessed(state.iterations() * (1 + groups + groups * productsPerGroup));
}
BENCHMARK(BM_LoadCatalogTree)->Unit(benchmark::kMillisecond);

void BM_FindProductByArticleNumber(benchmark::State& state)
{
    installation();
    qenCatalogManager* manager = qenCatalogManager::getInstance();
    if (!manager->findCatalog(L"BENCH")) {
        state.SkipWithError("catalogue did not load");
        return;
    }
    // The fixed seed gives each run the same sequence of articles.
    std::mt19937 random(42);
    // Both bounds are inclusive, so each number drawn exists in the tree. With 100,000 draws from
    // 49,500 numbers, repeats are certain.
    std::uniform_int_distribution<int> pick(0, groups * productsPerGroup - 1);
    std::vector<CString> numbers;
    numbers.reserve(lookups);
    for (int i = 0; i < lookups; ++i)
        numbers.emplace_back((L"A" + std::to_wstring(pick(random))).c_str());
    for (auto _ : state) {
        int found = 0;
        // The comparison adds 1 per hit, so a complete pass must end at exactly the number of
        // lookups.
        for (const CString& number : numbers)
            found += manager->findProduct(L"BENCH", number) != nullptr;
        if (found != lookups)
            state.SkipWithError("an article was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_FindProductByArticleNumber)->Unit(benchmark::kMillisecond);

}  // namespace
