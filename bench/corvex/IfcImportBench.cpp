// The IFC import of generated files: walls with 50 openings each (an opening body cut from the
// wall per opening), and windows of one mapped representation (one block, references). Per
// phase: parsing alone (the reader and its relation passes), then the whole import (parsing,
// drawing, element data, reports and save); the drawing phases are the difference, and
// ms_per_object shows the growth. Sizes: the walls at 10, 100 and 1,000, the windows at 1,000
// (--benchmark_filter picks one).
#include "corvex/ifcimport/IfcImporter.h"
#include "corvex/ifcimport/IfcParser.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/tests/IfcModelText.h"

#include <acad/AcApDocManager.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// Openings are placed every 400 from 100 on, so the last stands at 49 * 400 + 100 = 19,700 in a
// wall 50 * 400 = 20,000 long.
constexpr int kOpeningsPerWall = 50;

// The text of walls with openings (walls > 0) or of mapped windows.
std::wstring generate(int walls, int windows)
{
    // The calls on m return instance numbers that later calls refer to, so an instance is added
    // before whatever points to it.
    IfcModelText m;
    m.project();
    m.site();
    m.building(m.sitePlacement);
    m.aggregate(m.projectId, {m.siteId});
    m.aggregate(m.siteId, {m.buildingId});
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // Collects the walls and windows for the storey's containment relation, which is written last,
    // once the list is complete.
    std::vector<int> contained;
    for (int w = 0; w < walls; ++w) {
        const int wallPlacement = m.placement(m.buildingPlacement, 0, w * 1000.0, 0);
        const int wall = m.product(L"IFCWALLSTANDARDCASE", L"w" + std::to_wstring(w), wallPlacement,
                                   m.shape(L"SweptSolid", {m.box(kOpeningsPerWall * 400.0, 200, 3000)}));
        for (int o = 0; o < kOpeningsPerWall; ++o) {
            // The opening is placed relative to its wall and is 300 deep against the wall's 200;
            // the shift of -50 is half the difference, so the cut passes beyond both faces.
            const int opening = m.product(L"IFCOPENINGELEMENT", L"o" + std::to_wstring(w) + L"_" + std::to_wstring(o),
                                          m.placement(wallPlacement, o * 400.0 + 100, -50, 1000),
                                          m.shape(L"SweptSolid", {m.box(200, 300, 1000)}));
            m.add(L"IFCRELVOIDSELEMENT(" + IfcModelText::guid(L"v" + std::to_wstring(m.next)) + L",$,$,$," +
                  IfcModelText::ref(wall) + L"," + IfcModelText::ref(opening) + L")");
        }
        // Only the wall goes into the storey; its openings are tied to it by the void relations
        // alone.
        contained.push_back(wall);
    }
    if (windows > 0) {
        // The body and its map are written once, outside the loop, and shared by all windows.
        const int body = m.add(L"IFCSHAPEREPRESENTATION(" + IfcModelText::ref(m.context) + L",'Body','SweptSolid',(" +
                               IfcModelText::ref(m.box(1000, 100, 1200)) + L"))");
        const int map = m.add(L"IFCREPRESENTATIONMAP(" + IfcModelText::ref(m.axis3(0, 0, 0)) + L"," + IfcModelText::ref(body) + L")");
        for (int i = 0; i < windows; ++i) {
            // Each window adds its own operator and mapped item, both small, while the geometry
            // stays in the one map.
            const int target = m.add(L"IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + IfcModelText::ref(m.point(0, 0, 0)) + L",1.,$)");
            const int item = m.add(L"IFCMAPPEDITEM(" + IfcModelText::ref(map) + L"," + IfcModelText::ref(target) + L")");
            // Rows of 100 windows: window 250 is placed at x = 75,000, y = 2,000, z = 900.
            contained.push_back(m.product(L"IFCWINDOW", L"win" + std::to_wstring(i),
                                          m.placement(m.buildingPlacement, (i % 100) * 1500.0, (i / 100) * 1000.0, 900),
                                          m.shape(L"MappedRepresentation", {item}), L",1200.,1000."));
        }
    }
    m.contain(eg, contained);
    return m.text();
}

// Holds what the benchmarks share: the folder, the registered record classes, a new document and
// the names of the files already written.
struct Setup {
    fs::path folder = fs::temp_directory_path() / "qen_bench_ifc_import";
    Setup()
    {
        fs::create_directories(folder);
        qenLayerPartsBaseRecord::rxInit();
        qenGeschossRecord::rxInit();
        qenGewerkRecord::rxInit();
        qenKomponenteRecord::rxInit();
        qenMediumRecord::rxInit();
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        // Comes after all the rxInit calls so that the hierarchy takes in every class registered
        // above; the document is created after that.
        acrxBuildClassHierarchy();
        acDocManager->appContextNewDocument(nullptr);
    }
    // The file of that content, written once.
    fs::path file(int walls, int windows)
    {
        // Both counts are in the name, so inputs of different sizes never share a file: 10 walls
        // give in_10_0.ifc, 1,000 windows in_0_1000.ifc.
        const fs::path path = folder / ("in_" + std::to_string(walls) + "_" + std::to_string(windows) + ".ifc");
        // insert reports true only for the first request in this process, so a file left by an
        // earlier run is written anew and later requests reuse it.
        if (written.insert(path.string()).second) {
            const std::wstring text = generate(walls, windows);
            // Each wide character becomes one byte, which keeps the text intact as long as it is
            // plain ASCII. The temporary stream closes at the end of the statement, so the file is
            // complete when the path is returned.
            std::ofstream(path, std::ios::binary) << std::string(text.begin(), text.end());
        }
        return path;
    }
    std::set<std::string> written;
};

// The static is built on first use, when a benchmark first asks for a file, and not at program
// start.
Setup& setup()
{
    static Setup s;
    return s;
}

void parse(benchmark::State& state, int walls, int windows)
{
    // The file is generated before the loop and stays out of the measured time.
    const fs::path file = setup().file(walls, windows);
    for (auto _ : state) {
        // A new parser per iteration, so no run starts with the results of the one before.
        IfcParser parser;
        benchmark::DoNotOptimize(parser.parse(CString(file.wstring().c_str()), {kIfcAllOtherElements}));
    }
}

void import(benchmark::State& state, int walls, int windows)
{
    const fs::path file = setup().file(walls, windows);
    const CString target((setup().folder / "out.dwg").wstring().c_str());
    AcArray<enIfcInstance> kinds;
    for (const enIfcInstance k : {kIfcWall, kIfcOpeningElement, kIfcWindow})
        kinds.append(k);
    int imported = 0;
    // Sums all iterations, so the growth figure divides it by their number; imported keeps the
    // count of the last one.
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IfcImporter importer;
        importer.noProgressWindow = 1;
        if (importer.startImporting(CFilePath(CString(file.wstring().c_str())), CFilePath(target), kinds) != 1)
            state.SkipWithError("the import failed");
        imported = importer.importedCount;
        // Taken while the importer still exists, so this sum leaves out its destruction, which the
        // benchmark's own time includes.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["objects"] = imported;
    // The growth: milliseconds per imported object, to compare across the sizes.
    if (imported > 0)
        state.counters["ms_per_object"] = seconds * 1000.0 / state.iterations() / imported;
}

// The four wrappers pass their one argument as walls or windows and set the other to 0, so a file
// holds one kind only.
void BM_IfcImportWallsParse(benchmark::State& state) { parse(state, static_cast<int>(state.range(0)), 0); }
void BM_IfcImportWallsWhole(benchmark::State& state) { import(state, static_cast<int>(state.range(0)), 0); }
void BM_IfcImportWindowsParse(benchmark::State& state) { parse(state, 0, static_cast<int>(state.range(0))); }
void BM_IfcImportWindowsWhole(benchmark::State& state) { import(state, 0, static_cast<int>(state.range(0))); }

}  // namespace

// With 50 openings per wall, these sizes mean 500, 5,000 and 50,000 openings.
BENCHMARK(BM_IfcImportWallsParse)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IfcImportWallsWhole)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IfcImportWindowsParse)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IfcImportWindowsWhole)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
