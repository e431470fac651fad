// Speed of the building model import: a package of 10,000 devices in 500 block names with three
// connectors each (made once with Python's zipfile) is unpacked, read and imported; beside it
// Python's zipfile extracts the same package (and Python's start-up alone, to tell the two apart).
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDbMediumObject.h"
#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"
#include "halvik/qenEntityUtil.h"

#include <halcore/CNode.h>
#include <halcore/CUnzipper.h>
#include <halcore/FileUtils.h>

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <qentest/RunPath.h>

// POSIX leaves the declaration of this variable to the program. It has to stand outside the
// unnamed namespace, or it would name a different variable that is defined nowhere.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDevices = 10000;
// Twenty devices share each block name (10,000 / 500), as device i uses block i % 500.
constexpr int kBlocks = 500;
constexpr double kSpacing = 200.0;

// Runs the interpreter and waits for it, returning true only when it started and exited normally
// with status 0. The arguments are taken by value because argv needs writable character pointers,
// which stay valid until the function returns.
bool runPython(std::vector<std::string> args)
{
    std::string python = "/usr/bin/python3";
    std::vector<char*> argv{python.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    // The argument list must end with a null pointer, as posix_spawn receives no count.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number directly, so any value other than 0 means that there is
    // no child to wait for.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // WEXITSTATUS has a meaning only after WIFEXITED, hence the order of the tests. A child ended
    // by a signal gives false.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// std::to_string writes six decimals, so 3000 becomes "3000.000000".
std::string num(double v) { return std::to_string(v); }

std::string point(double x, double y, double z) { return num(x) + "," + num(y) + "," + num(z); }

// A round HVAC connector at the position facing along (zx, zy, 0).
std::string connector(int id, double x, double y, double zx, double zy)
{
    std::string text = std::to_string(id);
    // After the position come three axes: (-zy, zx, 0), then (0, 0, 1), then the facing direction.
    // The first is the facing turned by 90 degrees, which makes the three right-handed: facing (1,
    // 0, 0) goes with (0, 1, 0) and (0, 0, 1). The direction should have length 1, since it is
    // written as given.
    text.append(":0:DomainHvac:160:0:").append(point(x, y, 3000)).append(":").append(point(-zy, zx, 0));
    return text.append(":0,0,1:").append(point(zx, zy, 0));
}

// The folder holding the package, removed when the program ends.
struct Workspace {
    fs::path folder;
    fs::path package;

    Workspace()
    {
        // mkdtemp needs the six X characters at the end and overwrites them with the name it has
        // chosen. The pattern is therefore a writable string, and the folder is taken from it only
        // afterwards.
        std::string pattern = (fs::temp_directory_path() / "qenbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        // Temporary folders that later code places by TMPDIR now fall inside this folder and go
        // with it in the destructor. The variable is set after temp_directory_path() was asked
        // above, so the workspace itself still lies in the usual place.
        setenv("TMPDIR", folder.c_str(), 1);
        makePackage();
    }
    ~Workspace()
    {
        // The overload with an error code reports a failure there and does not throw, which
        // matters in a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Builds the drawing and the matching text file, then packs both. Each device appears twice,
    // as a block reference in the drawing and as a B line in the text, with the same position.
    void makePackage()
    {
        // A database of its own with the default contents and no document, so building the package
        // does not touch the drawings that the benchmarks open.
        AcDbDatabase side(true, true);
        std::vector<AcDbObjectId> blocks;
        {
            AcDbBlockTable* table = nullptr;
            side.getBlockTable(table, AcDb::kForWrite);
            for (int b = 0; b < kBlocks; ++b) {
                auto* record = new AcDbBlockTableRecord();
                record->setName((L"Device" + std::to_wstring(b)).c_str());
                AcDbObjectId id;
                // After the add the database owns the record, so it is closed further down and not
                // deleted. The id is kept for the references, which find their block by index.
                table->add(id, record);
                auto* circle = new AcDbCircle();
                circle->setRadius(40.0);
                record->appendAcDbEntity(circle);
                circle->close();
                record->close();
                blocks.push_back(id);
            }
            table->close();
        }
        // The project head lists three storeys, at heights 0, 3000 and 6000. All devices below are
        // placed at height 3000, the level given for OG1.
        std::ofstream pro(folder / "model.pro");
        pro << "Projekt {\n    G=G:EG:0\n    G=G:OG1:3000\n    G=G:OG2:6000\n";
        AcDbBlockTableRecord* space = GetSpaceRecord(&side, ACDB_MODEL_SPACE, AcDb::kForWrite);
        for (int i = 0; i < kDevices; ++i) {
            // A grid of 100 by 100 devices: i = 1234 gives x = 34 * 200 = 6800 and y = 12 * 200 =
            // 2400. The connectors lie 50 from the centre, so those of neighbours stay 100 apart
            // and do not meet.
            const double x = (i % 100) * kSpacing, y = (i / 100) * kSpacing;
            auto* reference = new AcDbBlockReference(AcGePoint3d(x, y, 3000), blocks[static_cast<std::size_t>(i % kBlocks)]);
            space->appendAcDbEntity(reference);
            reference->close();
            // The line carries the device's index and an article number that follows its block, so
            // device 1234 has "A-234" and uses Device234. Three connectors follow, facing +x, -x
            // and +y.
            pro << "    B=" << i << ":::" << point(x, y, 3000) << ":::Maker::A-" << i % kBlocks << "::Kurz:Text::t14::GUID"
                << i << "::" << connector(1, x + 50, y, 1, 0) << ":" << connector(2, x - 50, y, -1, 0) << ":"
                << connector(3, x, y + 50, 0, 1) << "\n";
        }
        space->close();
        pro << "}\n";
        // Closing the stream writes out what it still buffers. The file has to be complete before
        // Python reads it.
        pro.close();
        side.saveAs((folder / "model.dwg").wstring().c_str());
        package = folder / "model.zip";
        // Without the package there is nothing to measure, so a failure ends the program.
        if (!runPython({QEN_MAKE_ZIP_SCRIPT, package.string(), "file:model.dwg=" + (folder / "model.dwg").string(),
                        "file:model.pro=" + (folder / "model.pro").string()}))
            std::abort();
    }
};

Workspace& workspace()
{
    // Made on first use, so the package is built only when a benchmark needs it, and removed when
    // static objects are destroyed at the end.
    static Workspace w;
    return w;
}

void registerClasses()
{
    // A static initializer keeps the registration to one run, although two benchmarks call this
    // function and the library may enter each several times. The hierarchy is built last, because
    // it links the classes registered before it.
    static const bool done = [] {
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        AcDbAnschluss::rxInit();
        qenDbNetComponent::rxInit();
        qenLayerPartsBaseRecord::rxInit();
        qenGeschossRecord::rxInit();
        qenKomponenteRecord::rxInit();
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    (void)done;
}

CString wide(const fs::path& p) { return CString(p.wstring().c_str()); }

void BM_ModelPackageUnpack(benchmark::State& state)
{
    const Workspace& w = workspace();
    for (auto _ : state) {
        CUnzipper unzipper;
        unzipper.OpenZip(wide(w.package));
        if (!unzipper.UnzipAll())
            state.SkipWithError("unpacking failed");
        // The folder is removed within the timed part, so the figure covers unpacking and
        // deleting, and no iteration finds files from the one before.
        RemoveDirectoryRecursive(unzipper.GetTargetFolder());
    }
    // The size of the package itself, that is of the compressed file, not of what is unpacked.
    state.counters["bytes"] = static_cast<double>(fs::file_size(w.package));
}

void BM_PythonZipfileExtract(benchmark::State& state)
{
    const Workspace& w = workspace();
    const std::string target = (w.folder / "python").string();
    for (auto _ : state) {
        // With -c, sys.argv[0] is "-c", so the package arrives as sys.argv[1] and the target
        // folder as sys.argv[2].
        if (!runPython({"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])",
                        w.package.string(), target}))
            state.SkipWithError("python failed");
        // The extracted files are deleted with the timer stopped, and each iteration extracts into
        // a folder that does not exist yet.
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(target, ec);
        state.ResumeTiming();
    }
}

void BM_PythonStartUp(benchmark::State& state)
{
    // Starts the interpreter and loads the same main module as the extraction. Subtracting this
    // time from that of BM_PythonZipfileExtract leaves roughly the extraction alone.
    for (auto _ : state)
        runPython({"-c", "import zipfile"});
}

void BM_ModelPackageRead(benchmark::State& state)
{
    registerClasses();
    const Workspace& w = workspace();
    for (auto _ : state) {
        // The contents are declared inside the loop, so each iteration reads the package anew and
        // also pays for releasing the tree and the database.
        const ImportBaseData data = RevitModelImport::getFileContents(CFilePath(wide(w.package)));
        const auto devices = RevitModelImport::readDevices(data.tree.get());
        // Checks both halves of the package, the devices from the text and the database from the
        // drawing, so that a partial read is reported as an error and not as a fast result.
        if (devices.size() != kDevices || !data.database)
            state.SkipWithError("package not read");
    }
}

void BM_ModelImportDevices(benchmark::State& state)
{
    registerClasses();
    const Workspace& w = workspace();
    // Read once before the loop and handed to each import, so the figure excludes unpacking and
    // reading, which BM_ModelPackageRead measures.
    const ImportBaseData data = RevitModelImport::getFileContents(CFilePath(wide(w.package)));
    std::size_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration imports into a new drawing. Otherwise the devices of earlier iterations
        // would add to the work and to the count below.
        acDocManager->appContextNewDocument(nullptr);
        AcApDocument* doc = acDocManager->curDocument();
        state.ResumeTiming();
        RevitModelImport::startProcess(data, {}, {}, {});
        state.PauseTiming();
        AcDbBlockTableRecord* space = GetSpaceRecord(doc->database(), ACDB_MODEL_SPACE, AcDb::kForRead);
        // A space that cannot be opened counts as 0 placed devices, which leads to the error after
        // the loop. The record must be closed before its document is.
        placed = space ? space->entityIds().size() : 0;
        if (space)
            space->close();
        acDocManager->closeDocument(doc);
        // The timer has to run again before the loop asks for the next iteration, because the
        // library stops it itself at the end.
        state.ResumeTiming();
    }
    if (placed != kDevices)
        state.SkipWithError("devices not placed");
    state.SetItemsProcessed(state.iterations() * kDevices);
}

}  // namespace

BENCHMARK(BM_ModelPackageUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonZipfileExtract)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelPackageRead)->Unit(benchmark::kMillisecond);
// The count is fixed at two, so the library does not search for one by repeating this long import.
BENCHMARK(BM_ModelImportDevices)->Unit(benchmark::kMillisecond)->Iterations(2);
