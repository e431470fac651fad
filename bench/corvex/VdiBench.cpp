// VDI geometry: the hash of a chain of referenced geometry tables, and 500 extrusions that differ
// only in placement built with and without the prototype cache.
#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"
#include "corvex/vdi/VdiElementRoutine.h"

#include <acad/AcDbEntity.h>
#include <vorimo/CMatManager.h>
#include <vorimo/Cvdi3805Man.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the records under a set header to a file in the temporary folder, loads that file and
// looks up the set by the key the load returned.
CMatTable* loadSet(const std::string& name, const std::string& records)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("qen_vdi_bench_" + name + ".vdi");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary) << "QENVDI\t1\nSET\tZZ\t" << name << "\n" << records;
    const CString key = Cvdi3805Man::loadFile(CString(path.wstring().c_str()));
    CMatTable* set = nullptr;
    CMatManager::FindTable(set, nullptr, key);
    return set;
}

std::string rfer(int element, int target)
{
    return "REC\t1\t970_02-" + std::to_string(element) + "\tG;RFER;0;0;0;1;0;0;0;1;0;;;;" + std::to_string(target) +
           "\n";
}

// Depth levels of two tables each, every table of a level referencing both of the next: without
// a memo the hash would visit 2^depth paths.
CMatTable* diamondChain(int depth)
{
    std::string records;
    // The bound is inclusive: depth 10 makes 11 levels, that is 22 tables with 40 references.
    for (int level = 0; level <= depth; ++level)
        for (int side = 1; side <= 2; ++side) {
            // Level 0 holds 970-1 and 970-2, level 1 holds 970-3 and 970-4. The tables of the next
            // level are therefore 2 * level + 3 and 2 * level + 4, the targets below.
            records += "REC\t0\t970-" + std::to_string(2 * level + side) + "\tEbene " + std::to_string(level) + "\n";
            // The last level references nothing, which ends the chain.
            if (level < depth) {
                records += rfer(1, 2 * level + 3);
                records += rfer(2, 2 * level + 4);
            }
        }
    return loadSet("Diamond", records);
}

void BM_Md5HashOfDiamondChain(benchmark::State& state)
{
    CMatTable* set = diamondChain(static_cast<int>(state.range(0)));
    CMatTable* top = nullptr;
    // 970-1 is on level 0, so its hash depends on all the levels below.
    CMatManager::FindTable(top, set, L"970-1");
    const Vdi3805TablePtr table = CVdi3805TableWrapperMatManagerImpl::wrap(top);
    for (auto _ : state)
        benchmark::DoNotOptimize(table->getMD5hash(true));
    // Unloading waits until the last hash is done, because the wrapped table belongs to the loaded
    // set.
    CMatManager::UnloadAll();
}
// Depth 20 has about twice the tables of depth 10, but 1,048,576 paths instead of 1,024, so a hash
// without a memo would stand out at once.
BENCHMARK(BM_Md5HashOfDiamondChain)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

CMatTable* extrusions(int count)
{
    std::string records = "REC\t0\t970-3\tGeometrie\n";
    // The four edges of a 100 by 100 square. Each starts with the number of the edge that follows
    // it, and the fourth leads back to 1; then come its start and end points.
    const char* const square[] = {"2;0;0;100;0", "3;100;0;100;100", "4;100;100;0;100", "1;0;100;0;0"};
    for (int i = 0; i < 4; ++i)
        records += "REC\t1\t970_02-" + std::to_string(i + 1) + "\tD;STRE;0;0;0;1;0;0;0;1;0;" + square[i] + "\n";
    // Numbers start at 10 to stay clear of the edges 1 to 4. Steps of 150 leave gaps of 50 between
    // the squares: i = 2 is 970_02-12 at x = 300.
    for (int i = 0; i < count; ++i)
        records += "REC\t1\t970_02-" + std::to_string(10 + i) + "\tG;TRAN;" + std::to_string(i * 150) +
                   ";0;0;1;0;0;0;1;0;0;0;1;50;1\n";
    return loadSet("Extrusions", records);
}

// Looks up and wraps the 500 records before the timing, so the loop measures the creation of the
// entities alone.
void buildAll(benchmark::State& state, bool cached)
{
    CMatTable* set = extrusions(500);
    CMatTable* geometry = nullptr;
    CMatManager::FindTable(geometry, set, L"970-3");
    std::vector<Vdi3805TablePtr> records;
    for (int i = 0; i < 500; ++i) {
        CMatTable* record = nullptr;
        CMatManager::FindTable(record, geometry, CString(("970_02-" + std::to_string(10 + i)).c_str()));
        records.push_back(CVdi3805TableWrapperMatManagerImpl::wrap(record));
    }
    for (auto _ : state) {
        // A new cache for each iteration, so none profits from the bodies of the one before.
        VdiPrototypeCache cache;
        Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
        for (const Vdi3805TablePtr& record : records) {
            AcDbEntity* entity = nullptr;
            int next = 0;
            createGestaltBaustein(entity, next, nullptr, record, creation, L"Bench", cached ? &cache : nullptr);
            // The entity was never added to a database, so it still belongs to this loop.
            delete entity;
        }
    }
    CMatManager::UnloadAll();
}

void BM_500ExtrusionsCached(benchmark::State& state)
{
    buildAll(state, true);
}
BENCHMARK(BM_500ExtrusionsCached)->Unit(benchmark::kMillisecond);

void BM_500ExtrusionsUncached(benchmark::State& state)
{
    buildAll(state, false);
}
BENCHMARK(BM_500ExtrusionsUncached)->Unit(benchmark::kMillisecond);

}  // namespace
