// The IFC export of whole drawings: 10,000 joined tube parts, and 1,000 blocks of one tube part
// placed 100 times each, exported through the product road and saved; web-ifc (when node and
// the package are there) opens each file in the same run, its time the counter "webifc_ms".
// ratio: the share of fwrite's speed (fwrite of the same bytes over the export's time).
#include "ConnectedChain.h"
#include "FwriteReference.h"

#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcMaker.h"
#include "corvex/tests/ConnectedTestPart.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>
#include <halcore/CNode.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

// A part drawn as a tube of 12 sides from its start to its end.
class BenchTubePart : public ConnTestPart {
public:
    // The matching define macro below the class supplies the runtime description declared here,
    // and Install registers it through rxInit before a part is made.
    ACRX_DECLARE_MEMBERS(BenchTubePart);

protected:
    // Draws the part as one shell: a ring of 12 points around the start (indices 0 to 11), a ring
    // around the end (12 to 23), and one four-sided face per side between them. There are no faces
    // over the two ends, so the tube is open.
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        constexpr int kSides = 12;
        const AcGePoint3d a = startpoint(), b = endpoint();
        const AcGeVector3d d = (b - a).normal();
        // u has length 50 and stands at right angles to the unit vector d, so w gets length 50 as
        // well and the ring is a circle of radius 50. The start and end must differ, or d has no
        // direction.
        const AcGeVector3d u = d.perpVector().normal() * 50.0, w = d.crossProduct(u);
        AcGePoint3d v[2 * kSides];
        // Each face takes five entries, its corner count and four indices, so the list has 60.
        std::int32_t faces[5 * kSides];
        for (int i = 0; i < kSides; ++i) {
            const double t = 2 * M_PI * i / kSides;
            const AcGeVector3d r = u * std::cos(t) + w * std::sin(t);
            v[i] = a + r;
            v[kSides + i] = b + r;
            // The last side closes the ring by wrapping to the first point: for i = 11, j is 0 and
            // the face is {4, 11, 0, 12, 23}.
            const int j = (i + 1) % kSides;
            const std::int32_t face[5] = {4, i, j, kSides + j, kSides + i};
            std::copy(face, face + 5, faces + 5 * i);
        }
        // The third argument is the length of the face list (60), not the number of faces (12).
        mode->geometry().shell(2 * kSides, v, 5 * kSides, faces);
        return true;
    }
};
ACRX_DXF_DEFINE_MEMBERS(BenchTubePart, ConnTestPart, 25, 0, AcDb::kEraseAllowed, BENCHTUBEPART, CorvexBench)

namespace {

// Each of the two benchmarks has its own static Install, so a run of both builds it twice; the
// folder and the copied template must therefore be allowed to exist already.
struct Install {
    fs::path folder = fs::temp_directory_path() / "qen_bench_ifc_install";
    Install()
    {
        fs::create_directories(folder / "Basis" / "Support");
        fs::copy_file(std::string(QEN_SOURCE_DIR) + "/corvex/ifcexport/support/base.ifc", folder / "Basis" / "Support" / "base.ifc",
                      fs::copy_options::overwrite_existing);
        ::setenv("QEN_INSTALL_FOLDER", folder.c_str(), 1);
        // The classes are registered first, and the hierarchy is built after the last rxInit so
        // that it includes BenchTubePart.
        registerConnectedTestClasses();
        BenchTubePart::rxInit();
        acrxBuildClassHierarchy();
    }
};

// Returns the record still open in the given mode; the caller has to close it. The block table is
// needed only for the lookup and is closed here.
AcDbBlockTableRecord* openSpace(AcDbDatabase& db, const wchar_t* name, AcDb::OpenMode mode)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(name, space, mode);
    table->close();
    return space;
}

// The new part belongs to no database yet: the caller appends it to a block table record and then
// closes it. The ends lie 1000 apart along x and their directions point outwards.
BenchTubePart* tube(double x, double y)
{
    auto* part = new BenchTubePart();
    part->addEnd(AcGePoint3d(x, y, 0), AcGeVector3d(-1, 0, 0));
    part->addEnd(AcGePoint3d(x + 1000, y, 0), AcGeVector3d(1, 0, 0));
    return part;
}

// Milliseconds web-ifc takes to open and read the file; -1 without node or the package.
double webIfcMilliseconds(const fs::path& file)
{
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    if (!fs::exists("/usr/bin/node") || !fs::exists(modules / "web-ifc"))
        return -1;
    // The strings are named variables because argv and envp hold pointers into them, which must
    // stay valid until the process is started.
    std::string node = "/usr/bin/node", script = std::string(QEN_SOURCE_DIR) + "/corvex/tests/ifc/check-ifc-file.js";
    std::string path = file.string(), env = "NODE_PATH=" + modules.string();
    char* argv[] = {node.data(), script.data(), path.data(), nullptr};
    // The child gets this environment alone and inherits nothing from the benchmark, so NODE_PATH
    // is what leads it to the package.
    char* envp[] = {env.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The time covers the whole child process, so the start of node and the script count too, not
    // just the reading.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // With -1 kept after a failed spawn, WIFEXITED is false and the result is -2, as it is for a
    // script that ends with an error.
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -2;
}

// Exports every model-space object of db; the number of elements.
int exportAll(AcDbDatabase& db, const fs::path& file)
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    // The previous working database is put back after the export, since db is a local of the
    // benchmark and goes away with it.
    AcDbDatabase* working = services->workingDatabase();
    services->setWorkingDatabase(&db);
    // The items hold the address of this node, so it must outlive the export call.
    const CNode product(L"Bench");
    std::vector<std::pair<const CNode*, AcDbObjectId>> items;
    AcDbBlockTableRecord* space = openSpace(db, ACDB_MODEL_SPACE, AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds())
        items.emplace_back(&product, id);
    space->close();
    ifcMaker maker;
    maker.includeBlockReferences = 1;
    // The wrapper holds a bare pointer to the local maker; it is cleared before the maker is
    // destroyed.
    IfcGiWrapper::setIfcMakerPtr(&maker);
    const int ok = maker.createIfcFileForProduct(CString(file.wstring().c_str()), items);
    IfcGiWrapper::setIfcMakerPtr(nullptr);
    services->setWorkingDatabase(working);
    // A failed export gives -1, which can't equal the expected count, so the callers report it as
    // an error.
    return ok == 1 ? static_cast<int>(maker.elementTable().size()) : -1;
}

// The file must still exist for its size and for web-ifc, so it is removed last.
void report(benchmark::State& state, const fs::path& file, int elements, double exportMs)
{
    const double fwriteMs = qenbench::fwriteMilliseconds(file);
    state.counters["ours_ms"] = exportMs;
    state.counters["fwrite_ms"] = fwriteMs;
    state.counters["ratio"] = qenbench::ratioToFwrite(exportMs, fwriteMs);
    state.counters["elements"] = elements;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["webifc_ms"] = webIfcMilliseconds(file);
    fs::remove(file);
}

void BM_ExportTubeParts(benchmark::State& state)
{
    static Install install;
    const int count = static_cast<int>(state.range(0));
    AcDbDatabase db;
    AcDbBlockTableRecord* space = openSpace(db, ACDB_MODEL_SPACE, AcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        // Rows of 100 parts: part 250 starts at x = 50,000, y = 2,000. Within a row each part
        // starts where the one before it ends, which makes the joints.
        BenchTubePart* part = tube(1000.0 * (i % 100), 1000.0 * (i / 100));
        space->appendAcDbEntity(part);
        part->close();
    }
    space->close();
    const fs::path file = fs::temp_directory_path() / "qen_bench_tubes.ifc";
    int elements = 0;
    double ms = 0.0;
    // The drawing is built before this loop, so only the export is timed.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        elements = exportAll(db, file);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (elements != count)
        state.SkipWithError("not every part was exported");
    state.SetItemsProcessed(state.iterations() * count);
    report(state, file, elements, ms);
}
BENCHMARK(BM_ExportTubeParts)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportBlockReferences(benchmark::State& state)
{
    static Install install;
    const int blocks = static_cast<int>(state.range(0));
    const int references = static_cast<int>(state.range(1));
    AcDbDatabase db;
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForWrite);
    std::vector<AcDbObjectId> definitions;
    for (int b = 0; b < blocks; ++b) {
        auto* record = new AcDbBlockTableRecord();
        record->setName((L"B" + std::to_wstring(b)).c_str());
        AcDbObjectId id;
        // The record joins the table before its part is appended, and id receives the value the
        // references need later.
        table->add(id, record);
        BenchTubePart* part = tube(0, 0);
        record->appendAcDbEntity(part);
        part->close();
        record->close();
        definitions.push_back(id);
    }
    // The table was open for writing and must be closed before openSpace opens it again for
    // reading.
    table->close();
    AcDbBlockTableRecord* space = openSpace(db, ACDB_MODEL_SPACE, AcDb::kForWrite);
    for (int b = 0; b < blocks; ++b)
        for (int r = 0; r < references; ++r) {
            // Columns are 1000 apart, the length of a tube, and rows 300 apart, so tubes 100 thick
            // don't touch between rows.
            auto* reference = new AcDbBlockReference(AcGePoint3d(1000.0 * r, 300.0 * b, 0), definitions[b]);
            space->appendAcDbEntity(reference);
            reference->close();
        }
    space->close();
    const fs::path file = fs::temp_directory_path() / "qen_bench_blocks.ifc";
    int elements = 0;
    double ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        elements = exportAll(db, file);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // One element is expected per reference, 100,000 for 1,000 blocks of 100; the definitions
    // themselves are not in model space and add none.
    if (elements != blocks * references)
        state.SkipWithError("not every reference was exported");
    state.SetItemsProcessed(state.iterations() * blocks * references);
    report(state, file, elements, ms);
}
BENCHMARK(BM_ExportBlockReferences)->Args({1'000, 100})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
