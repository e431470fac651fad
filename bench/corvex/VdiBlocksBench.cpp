// VDI products into blocks: 10,000 products of one data set (a variant row and a 970 table of a
// box, a cylinder and a hollow rectangular duct, a connection and a colour) built with
// createBtrFromTgaNr with the block fillings' prototype cache on and off, beside OpenCASCADE
// making the same bodies (boxes, cylinder, the duct's cut) in the same run; the three bodies
// through the element routine with and without the prototype cache, and without it beside
// OpenCASCADE making them ("ratio"); a repetition of 100 copies.
// Time per product: the counter per_product.
#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"
#include "corvex/vdi/VdiElementRoutine.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <vorimo/CMatManager.h>
#include <vorimo/Cvdi3805Man.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes, loads and looks up a set. The stream closes at the end of its statement, before the file
// is read, and the file prefix is particular to these benchmarks.
CMatTable* loadSet(const std::string& name, const std::string& records)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("qen_vdi_blocks_" + name + ".vdi");
    std::ofstream(path, std::ios::binary) << "QENVDI\t1\nSET\tZZ\t" << name << "\n" << records;
    const CString key = Cvdi3805Man::loadFile(CString(path.wstring().c_str()));
    CMatTable* set = nullptr;
    CMatManager::FindTable(set, nullptr, key);
    return set;
}

// Begins and ends with a semicolon, so it fits straight between a shape's name and its dimensions.
// The bodies built with it share one placement.
const char* const kPlacement = ";0;0;0;1;0;0;0;1;0;";

CMatTable* product()
{
    // The number after REC is the nesting depth: 100-1 contains 110-1, which contains 700-1, which
    // contains 720-1. 970-3 starts again at depth 0, and the 970_ records that follow lie below
    // it.
    std::string r = "REC\t0\t100-1\tGruppe\nREC\t1\t110-1\tProdukt\nREC\t2\t700-1\tVariante\nREC\t3\t720-1\t3\n"
                    "REC\t0\t970-3\tGeometrie\n";
    r += std::string("REC\t1\t970_01-1\t;;HV;LRUM;;da;199;;;100;0;0;1;0;0;0;1;0\n");
    // The dimensions here and in the next two records are repeated by hand in occtBodies; a change
    // on one side has to be made on the other, or the comparison loses its meaning.
    r += std::string("REC\t1\t970_02-1\tG;QUAD") + kPlacement + "400;300;200;;;;;;;;1\n";
    r += std::string("REC\t1\t970_02-2\tG;ZYLI") + kPlacement + "-100;50;;;;;;;;;1\n";
    r += std::string("REC\t1\t970_02-3\tG;REKA") + kPlacement + "2;500;200;100;;;;;;;1\n";
    r += "REC\t1\t970_04-1\t0.5;0.5;0.5;1;0.5;0.5;0.5;1;1;1;1;1;64;0;0;0;1\n";
    return loadSet("Product", r);
}

constexpr int kProducts = 10000;

void perProduct(benchmark::State& state, int products)
{
    state.SetItemsProcessed(state.iterations() * products);
    // The invariant rate multiplies the products by the iterations and divides by the time; the
    // inversion turns that into seconds per product. 10,000 products in 2 s give 0.0002.
    state.counters["per_product"] =
        benchmark::Counter(static_cast<double>(products), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// OpenCASCADE making the three bodies of one product: the boxes, the cylinder and the duct's cut.
void occtBodies()
{
    benchmark::DoNotOptimize(BRepPrimAPI_MakeBox(400, 300, 200).Shape());
    // The record's length of -100 becomes a cylinder of height 100 along negative x, with the
    // radius 50.
    benchmark::DoNotOptimize(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(-1, 0, 0)), 50, 100).Shape());
    const TopoDS_Shape outer = BRepPrimAPI_MakeBox(500, 200, 100).Shape();
    // The duct's wall of 2 is taken off on both sides: 200 - 4 = 196 and 100 - 4 = 96, starting at
    // (0, 2, 2). The full length of 500 leaves both ends open.
    const TopoDS_Shape inner = BRepPrimAPI_MakeBox(gp_Pnt(0, 2, 2), 500, 196, 96).Shape();
    benchmark::DoNotOptimize(BRepAlgoAPI_Cut(outer, inner).Shape());
}

// The products into blocks, each block filled with or without its prototype cache.
void productsIntoBlocks(benchmark::State& state, bool cached, int products)
{
    CMatTable* set = product();
    // The switch applies to the whole class, not to one call, so it is set back to on after the
    // loop for the benchmarks that follow.
    CVdi3805Graphics::setUsePrototypeCache(cached);
    for (auto _ : state) {
        // Each iteration fills an empty database, so no block of an earlier one is there to be
        // found. Making and destroying it counts towards the time.
        AcDbDatabase db;
        for (int i = 0; i < products; ++i)
            benchmark::DoNotOptimize(CVdi3805Graphics::createBtrFromTgaNr(&db, set, L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
                                                                          EDetailMode::e02_Coarse, false));
    }
    CVdi3805Graphics::setUsePrototypeCache(true);
    perProduct(state, products);
    CMatManager::UnloadAll();
}

void BM_ProductsIntoBlocksCacheOn(benchmark::State& state)
{
    productsIntoBlocks(state, true, kProducts);
}
BENCHMARK(BM_ProductsIntoBlocksCacheOn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProductsIntoBlocksCacheOff(benchmark::State& state)
{
    productsIntoBlocks(state, false, kProducts);
}
BENCHMARK(BM_ProductsIntoBlocksCacheOff)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OcctSameBodies(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kProducts; ++i) {
            occtBodies();
        }
    perProduct(state, kProducts);
}
BENCHMARK(BM_OcctSameBodies)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the element routine on the three bodies without blocks or a database, which shows what the
// prototype cache does for the bodies alone.
void elementsOfProducts(benchmark::State& state, bool cached)
{
    CMatTable* set = product();
    std::vector<Vdi3805TablePtr> records;
    // The dotted key descends from the set through table 970-3 to its record in a single lookup.
    for (const wchar_t* key : {L"970-3.970_02-1", L"970-3.970_02-2", L"970-3.970_02-3"}) {
        CMatTable* record = nullptr;
        CMatManager::FindTable(record, set, key);
        records.push_back(CVdi3805TableWrapperMatManagerImpl::wrap(record));
    }
    for (auto _ : state) {
        // One cache serves the 30,000 calls of an iteration and is dropped with it; without
        // caching, a null pointer is passed in its place.
        VdiPrototypeCache cache;
        Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
        for (int i = 0; i < kProducts; ++i)
            for (const Vdi3805TablePtr& record : records) {
                AcDbEntity* entity = nullptr;
                int next = 0;
                createGestaltBaustein(entity, next, nullptr, record, creation, L"Bench", cached ? &cache : nullptr);
                delete entity;
            }
    }
    state.SetItemsProcessed(state.iterations() * kProducts);
    CMatManager::UnloadAll();
}

void BM_ProductBodiesCacheOn(benchmark::State& state)
{
    elementsOfProducts(state, true);
}
BENCHMARK(BM_ProductBodiesCacheOn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProductBodiesCacheOff(benchmark::State& state)
{
    elementsOfProducts(state, false);
}
BENCHMARK(BM_ProductBodiesCacheOff)->Iterations(1)->Unit(benchmark::kMillisecond);

// The three bodies of 1,000 products through the element routine without the prototype cache,
// beside OpenCASCADE making them directly in the same iterations ("ratio": its time over ours).
void BM_ProductBodiesAgainstOcct(benchmark::State& state)
{
    CMatTable* set = product();
    std::vector<Vdi3805TablePtr> records;
    for (const wchar_t* key : {L"970-3.970_02-1", L"970-3.970_02-2", L"970-3.970_02-3"}) {
        CMatTable* record = nullptr;
        CMatManager::FindTable(record, set, key);
        records.push_back(CVdi3805TableWrapperMatManagerImpl::wrap(record));
    }
    const int products = static_cast<int>(state.range(0));
    // Seconds summed over all iterations, so the ratio rests on the totals and not on one pass.
    double own = 0.0, other = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
        for (int i = 0; i < products; ++i)
            for (const Vdi3805TablePtr& record : records) {
                AcDbEntity* entity = nullptr;
                int next = 0;
                createGestaltBaustein(entity, next, nullptr, record, creation, L"Bench", nullptr);
                delete entity;
            }
        const double mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        own += mine;
        // With UseManualTime this is the time the benchmark reports, so OpenCASCADE's part of the
        // iteration stays out of it and appears only in the counters.
        state.SetIterationTime(mine);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < products; ++i)
            occtBodies();
        other += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The averaging flag divides the sum by the number of iterations, giving milliseconds for one
    // pass over the products.
    state.counters["occt_ms"] = benchmark::Counter(other * 1e3, benchmark::Counter::kAvgIterations);
    // Above 1 the element routine is the faster one: 1.5 s for OpenCASCADE against 0.5 s gives 3.
    state.counters["ratio"] = own > 0.0 ? other / own : 0.0;
    CMatManager::UnloadAll();
}
BENCHMARK(BM_ProductBodiesAgainstOcct)->Arg(1'000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Repetition100(benchmark::State& state)
{
    std::string r = "REC\t0\t970-3\tGeometrie\n";
    r += std::string("REC\t1\t970_02-1\tD;QUAD") + kPlacement + "100;50;20;;;;;;;;0\n";
    // 100 copies at steps of 150 along x; the box is 100 long, so gaps of 50 remain between them.
    r += std::string("REC\t1\t970_02-2\tD;WIED") + kPlacement + "100;150;0;0;1;0;0;0;1;0;0;1\n";
    CMatTable* set = loadSet("Repetition", r);
    CMatTable* table = nullptr;
    CMatManager::FindTable(table, set, L"970-3");
    const Vdi3805TablePtr wrapped = CVdi3805TableWrapperMatManagerImpl::wrap(table);
    // Made once before the loop, so its construction is not timed and the blocks of all iterations
    // go into the same database.
    AcDbDatabase db;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CVdi3805Graphics::createBtrFrom970TableWrapper(&db, wrapped, EDetailMode::e02_Coarse, false, nullptr));
    CMatManager::UnloadAll();
}
BENCHMARK(BM_Repetition100)->Unit(benchmark::kMillisecond);

}  // namespace
