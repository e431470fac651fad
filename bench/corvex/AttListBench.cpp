// Speed of the attribute list over 10,000 lines with 29 stored attributes each: a grouped
// build (100 groups), the export of 10,000 rows x 30 columns to a workbook and its import, and
// openpyxl loading the same workbook for comparison (alone, and beside the import in one run
// with the ratio of the two).
#include "corvex/attributes/qenCadAttList.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <win/UiService.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The benchmarks share one drawing, built on the first call of drawing(), and one workbook in a
// folder named after the process. Those that read the workbook export it themselves before their
// loop, so each can run alone or in any order. The grouped build makes its own list in each
// iteration, while the others take one from listOf and keep it through the loop. The Python side
// runs as a separate process, timed either by itself or from outside.
constexpr int kLines = 10'000;
// Attributes 00 to 28; the data exchange id added to the parameter names makes the 30th column.
constexpr int kStored = 29;

// The format must hold exactly one integer conversion. A row with two numbers is therefore joined
// from two calls.
CString text(const wchar_t* format, int value)
{
    CString result;
    result.Format(format, value);
    return result;
}

struct Drawing {
    AcArray<AcDbObjectId> lines;
    std::vector<CString> params;
    std::filesystem::path folder;
};

// Lines on a layer of no layer key (type "AcDbLine"), attribute 0 in 100 groups.
const Drawing& drawing()
{
    // A filled lines array marks the drawing as built, so later calls return at once. This also
    // holds for the call from the exit handler below.
    static Drawing d;
    if (!d.lines.isEmpty())
        return d;
    acDocManager->appContextNewDocument(nullptr);
    AcDbDatabase* db = acDocManager->curDocument()->database();
    const AcDbObjectId layer = qenLayerUtil::getLayerId(L"BENCH", db, 7);
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (int i = 0; i < kLines; ++i) {
        // One unit line per x position. The line is closed and not deleted after the append, since
        // it then belongs to the database; only its id is kept.
        auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0));
        line->setLayer(layer);
        AcDbObjectId id;
        space->appendAcDbEntity(id, line);
        line->close();
        d.lines.append(id);
    }
    space->close();
    QENTARVARS* vars = GetQeNtarVarsPtr();
    for (int i = 0; i < kLines; ++i) {
        CString tree = L"FmAttribs {\n" + text(L"    =QEN_BENCH_00:group %d:1000001:::0::::0\n", i % 100);
        for (int k = 1; k < kStored; ++k)
            tree += text(L"    =QEN_BENCH_%02d:", k) + text(L"value %d:1000001:::0::::0\n", i % (k + 7));
        tree += L"}\n";
        vars->make_set(L"FmAttribs", tree, eVarSaveObject, d.lines[i]);
    }
    for (int k = 0; k < kStored; ++k)
        d.params.push_back(text(L"QEN_BENCH_%02d", k));
    d.params.push_back(L"QEN_DATA_EXCHANGE_ID");
    d.folder = std::filesystem::temp_directory_path() / ("qen_attlist_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d.folder);
    // The handler is registered after the static Drawing was constructed, so it runs before that
    // object is destroyed and can still read the folder path.
    std::atexit([] { std::filesystem::remove_all(drawing().folder); });
    return d;
}

// A list without groupers over all lines, with every stored attribute and the exchange id as
// columns; export and import both work on it.
qenCadAttList listOf(const Drawing& d)
{
    qenCadAttList list(qenCadAttList::eListMode);
    list.setFullIdArray(d.lines, 0);
    list.setCheckedTypeKeys({L"AcDbLine"});
    list.setCheckedParamNames(d.params);
    return list;
}

std::string workbookPath() { return (drawing().folder / "liste.xlsx").string(); }

void BM_AttListGroupedBuild(benchmark::State& state)
{
    const Drawing& d = drawing();
    std::size_t rows = 0;
    for (auto _ : state) {
        // A fresh list in each iteration keeps a former build from being reused. The filters and
        // the grouper are set before the ids are handed over, and the rows are asked for inside
        // the timing.
        qenCadAttList list(qenCadAttList::eListMode);
        list.setCheckedTypeKeys({L"AcDbLine"});
        list.setCheckedParamNames(d.params);
        list.setGroupers({L"QEN_BENCH_00"});
        list.setFullIdArray(d.lines, 0);
        rows = list.getRowDataVec().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AttListGroupedBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AttListExport(benchmark::State& state)
{
    const Drawing& d = drawing();
    qenCadAttList list = listOf(d);
    for (auto _ : state) {
        if (!list.exportToExcel(CString(workbookPath().c_str()), CString()))
            state.SkipWithError("export failed");
    }
    // Read after the loop, so it is the size of the file the last export left.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(workbookPath()));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AttListExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AttListImport(benchmark::State& state)
{
    const Drawing& d = drawing();
    qenCadAttList list = listOf(d);
    // Writes the file the loop reads; being before the loop, it is not timed.
    list.exportToExcel(CString(workbookPath().c_str()), CString());
    for (auto _ : state) {
        if (!list.importFromExcel(CString(workbookPath().c_str())))
            state.SkipWithError("import failed");
        // Stands inside the timed loop, so its cost counts here. BM_AttListImportVsOpenpyxl clears
        // only after it has read the clock.
        qenwin::UiService::instance().clear();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AttListImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// openpyxl loading the exported workbook and reading every cell, without the interpreter's
// start (timed inside Python).
void BM_OpenpyxlLoad(benchmark::State& state)
{
    const Drawing& d = drawing();
    qenCadAttList list = listOf(d);
    list.exportToExcel(CString(workbookPath().c_str()), CString());
    // The script stands in double quotes for the shell, so its Python strings use single quotes.
    // Counting the values of all rows forces each cell to be visited, and the only output is the
    // milliseconds.
    const std::string command = "/usr/bin/python3 -c \"import time, openpyxl\n"
                                "t = time.perf_counter()\n"
                                "wb = openpyxl.load_workbook('" + workbookPath() + "')\n"
                                "n = sum(1 for row in wb['QENTAR'].iter_rows(values_only=True) for v in row)\n"
                                "print((time.perf_counter() - t) * 1000.0)\"";
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double ms = -1.0;
        if (!pipe || std::fscanf(pipe, "%lf", &ms) != 1)
            state.SkipWithError("openpyxl did not run");
        if (pipe)
            pclose(pipe);
        // Python prints milliseconds and the benchmark takes seconds: 2500 becomes 2.5. The start
        // of the process and the import of openpyxl lie before the script's first clock reading
        // and stay out.
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_OpenpyxlLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Milliseconds of the Python script run as a process, from start to end.
double pythonMilliseconds(const std::string& script)
{
    // Output and errors are discarded, so the exit status alone tells whether the script worked.
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A negative time marks a failed run; the caller tests for it before it uses the difference of
    // two runs.
    return status == 0 ? ms : -1.0;
}

// The import of the unedited workbook beside openpyxl reading every cell of it, in one run:
// openpyxl's time is its process's less that of a process that only imports openpyxl. ratio:
// openpyxl's time over the import's.
void BM_AttListImportVsOpenpyxl(benchmark::State& state)
{
    const Drawing& d = drawing();
    qenCadAttList list = listOf(d);
    list.exportToExcel(CString(workbookPath().c_str()), CString());
    // Measures what each Python process costs before any workbook is loaded, to be subtracted from
    // the full run.
    const std::string empty = "import openpyxl";
    const std::string load = "import openpyxl\n"
                             "wb = openpyxl.load_workbook('" + workbookPath() + "')\n"
                             "n = sum(1 for row in wb['QENTAR'].iter_rows(values_only=True) for v in row)";
    double importMs = 0.0, openpyxlMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!list.importFromExcel(CString(workbookPath().c_str())))
            state.SkipWithError("import failed");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        qenwin::UiService::instance().clear();
        const double started = pythonMilliseconds(empty), loaded = pythonMilliseconds(load);
        if (started < 0.0 || loaded < 0.0)
            state.SkipWithError("openpyxl did not run");
        // Only the import becomes the benchmark's time; the two Python processes show up in the
        // counters alone.
        state.SetIterationTime(ms / 1000.0);
        importMs += ms;
        // With 200 ms for the bare process and 3200 ms for the loading one, 3000 ms are counted.
        // Beside an import of 1500 ms that gives a ratio of 2, so values above 1 mean the import
        // is the faster one.
        openpyxlMs += loaded - started;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["import_ms"] = importMs / n;
    state.counters["openpyxl_ms"] = openpyxlMs / n;
    state.counters["ratio"] = importMs > 0.0 ? openpyxlMs / importMs : 0.0;
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AttListImportVsOpenpyxl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
