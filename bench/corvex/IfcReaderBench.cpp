// The IFC reader on generated files of about 100,000 and 1,000,000 instances (walls with
// placements and openings, property sets): reading and indexing, the relation passes, and
// every element's getInstance; peak memory (maximum resident size of the process so far: run
// one benchmark at a time with --benchmark_filter for the figure of one size) and, when
// node with web-ifc is there, web-ifc's OpenModel of the same file in the same run and the
// ratio of our reading to it.
#include "corvex/ifcimport/IfcFileModel.h"
#include "corvex/ifcimport/IfcParser.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

namespace fs = std::filesystem;

// One wall makes 16 instances: its placement (3), the wall, an opening with its placement (3)
// and void relation, a property set with two properties and its relation, a shape (3).
constexpr int kInstancesPerWall = 16;

struct Generated {
    fs::path path;
    std::vector<int> elements;
};

const Generated& generated(int instances)
{
    static std::map<int, Generated> files;
    auto [it, isNew] = files.try_emplace(instances);
    Generated& g = it->second;
    if (!isNew)
        return g;
    g.path = fs::temp_directory_path() / ("qen_ifc_bench_" + std::to_string(instances) + ".ifc");
    std::ofstream s(g.path, std::ios::binary);
    s << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
         "FILE_NAME('bench.ifc','2024-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
         "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
         "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
         "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
         "#6=IFCPROJECT('0proj',$,'Bench',$,$,$,$,(#5),#2);\n#7=IFCLOCALPLACEMENT($,#4);\n"
         "#8=IFCBUILDINGSTOREY('0storey',$,'EG',$,$,#7,$,$,.ELEMENT.,0.);\n";
    int id = 100;
    std::vector<int> walls;
    for (int w = 0; (w + 1) * kInstancesPerWall < instances; ++w) {
        const int base = id;
        s << '#' << base << "=IFCCARTESIANPOINT((" << w * 1000 << ".,0.,0.));\n"
          << '#' << base + 1 << "=IFCAXIS2PLACEMENT3D(#" << base << ",$,$);\n"
          << '#' << base + 2 << "=IFCLOCALPLACEMENT(#7,#" << base + 1 << ");\n"
          << '#' << base + 3 << "=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',());\n"
          << '#' << base + 4 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << base + 3 << "));\n"
          << '#' << base + 5 << "=IFCWALLSTANDARDCASE('w" << w << "',$,'Wand " << w << "',$,$,#" << base + 2 << ",#"
          << base + 4 << ",$);\n"
          << '#' << base + 6 << "=IFCCARTESIANPOINT((500.,0.,0.));\n"
          << '#' << base + 7 << "=IFCAXIS2PLACEMENT3D(#" << base + 6 << ",$,$);\n"
          << '#' << base + 8 << "=IFCLOCALPLACEMENT(#" << base + 2 << ",#" << base + 7 << ");\n"
          << '#' << base + 9 << "=IFCOPENINGELEMENT('o" << w << "',$,$,$,$,#" << base + 8 << ",$,$);\n"
          << '#' << base + 10 << "=IFCRELVOIDSELEMENT('v" << w << "',$,$,$,#" << base + 5 << ",#" << base + 9 << ");\n"
          << '#' << base + 11 << "=IFCPROPERTYSINGLEVALUE('LoadBearing',$,IFCBOOLEAN(.T.),$);\n"
          << '#' << base + 12 << "=IFCPROPERTYSINGLEVALUE('Reference',$,IFCIDENTIFIER('W-" << w << "'),$);\n"
          << '#' << base + 13 << "=IFCPROPERTYSET('p" << w << "',$,'Pset_WallCommon',$,(#" << base + 11 << ",#"
          << base + 12 << "));\n"
          << '#' << base + 14 << "=IFCRELDEFINESBYPROPERTIES('d" << w << "',$,$,$,(#" << base + 5 << "),#" << base + 13
          << ");\n";
        walls.push_back(base + 5);
        g.elements.push_back(base + 5);
        g.elements.push_back(base + 9);
        id += kInstancesPerWall - 1;
    }
    // The walls in storey-sized containment relations.
    for (std::size_t first = 0; first < walls.size(); first += 1000) {
        s << '#' << id++ << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('c" << first << "',$,$,$,(";
        for (std::size_t k = first; k < walls.size() && k < first + 1000; ++k)
            s << (k == first ? "#" : ",#") << walls[k];
        s << "),#8);\n";
    }
    s << "#9=IFCRELAGGREGATES('a',$,$,$,#6,(#8));\nENDSEC;\nEND-ISO-10303-21;\n";
    return g;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// web-ifc's OpenModel time of the file in milliseconds; negative without node and web-ifc.
double webIfcOpenMilliseconds(const fs::path& file)
{
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    const fs::path node = "/usr/bin/node";
    if (!fs::exists(node) || !fs::exists(modules / "web-ifc" / "package.json"))
        return -1.0;
    const fs::path out = fs::temp_directory_path() / ("qen_ifc_bench_webifc_" + std::to_string(getpid()) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {node.string(), std::string(QEN_SOURCE_DIR) + "/bench/corvex/ifc/open-model-time.js", file.string()};
    std::vector<std::string> env = {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    std::ifstream in(out);
    std::string word;
    double ms = -1.0;
    in >> word >> ms;
    fs::remove(out);
    return word == "open" ? ms : -1.0;
}

void BM_IfcReadFile(benchmark::State& state)
{
    const Generated& g = generated(static_cast<int>(state.range(0)));
    int statements = 0;
    double seconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IfcFileModel model;
        benchmark::DoNotOptimize(model.readFile(CString(g.path.wstring().c_str())));
        statements = model.statementCount();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["statements"] = statements;
    state.counters["peak_MB"] = peakMegabytes();
    const double webIfc = webIfcOpenMilliseconds(g.path);
    if (webIfc > 0.0) {
        state.counters["webifc_open_ms"] = webIfc;
        state.counters["ratio_to_webifc"] = (seconds / runs * 1000.0) / webIfc;
    }
}

// Reading and the relation passes (IfcParser::parse); the passes alone are this minus the
// reading of BM_IfcReadFile.
// With web-ifc: its OpenModel of the same file and ratio (ours / web-ifc, below 0.5 is twice
// as fast).
void BM_IfcParse(benchmark::State& state)
{
    const Generated& g = generated(static_cast<int>(state.range(0)));
    // web-ifc first: once the parser has run, the child's run is not reported.
    const double webIfc = webIfcOpenMilliseconds(g.path);
    double seconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IfcParser parser;
        benchmark::DoNotOptimize(parser.parse(CString(g.path.wstring().c_str()), {}));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["peak_MB"] = peakMegabytes();
    if (webIfc > 0.0) {
        state.counters["ours_ms"] = seconds / runs * 1000.0;
        state.counters["webifc_open_ms"] = webIfc;
        state.counters["ratio"] = (seconds / runs * 1000.0) / webIfc;
    }
}

void BM_IfcGetEveryElement(benchmark::State& state)
{
    const Generated& g = generated(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<IfcFileModel>();
        model->readFile(CString(g.path.wstring().c_str()));
        state.ResumeTiming();
        for (const int id : g.elements)
            benchmark::DoNotOptimize(model->getInstance(id));
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(g.elements.size());
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(BM_IfcReadFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IfcParse)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_IfcGetEveryElement)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
