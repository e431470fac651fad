// Problem reports: 1,000, 3,000 and 10,000 reports added to a drawing's container one by one (each
// addReport looks for an equal report before it; "us_per_report" shows the growth), then the ids of
// one group listed.
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kReports = 10000;
const QenReports::enReportType kType = static_cast<QenReports::enReportType>(3);

AcDbDatabase* newDrawing()
{
    // The static initializer registers the classes once per process, before the first drawing is
    // made; later calls skip it.
    static const bool registered = [] {
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    (void)registered;
    acDocManager->appContextNewDocument(nullptr);
    return acDocManager->curDocument()->database();
}

void closeDrawing(AcDbDatabase* db)
{
    for (const auto& document : acDocManager->documents()) {
        if (document->database() == db) {
            // Returning at once keeps the loop from going on over a document list that the close
            // may have changed.
            acDocManager->closeDocument(document.get());
            return;
        }
    }
}

// Reports of two groups at distinct points, so that none equals one before it.
void addReports(AcDbDatabase* db, int count = kReports)
{
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        const AcDbObjectIdArray none;
        // Even i go to Import and odd i to Export, so 10,000 reports give 5,000 in each group.
        // Within a group only the x of the point differs.
        dict->addReport(i % 2 == 0 ? L"Import" : L"Export", L"Bauteil nicht gespiegelt", L"", kType, none,
                        AcGePoint3d(i, 0.0, 0.0), 0);
    }
    dict->close();
}

void BM_AddReports(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a new drawing: the points start again at x = 0, so a second pass in the
        // same one would meet equal reports.
        AcDbDatabase* db = newDrawing();
        // The first access to the dictionary happens while the timer is paused, which keeps its
        // cost out of the measurement.
        QenReportDict::getInstanceId(db);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        addReports(db, count);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        closeDrawing(db);
        state.ResumeTiming();
    }
    // seconds covers the addReports calls alone: 0.6 s over 3 iterations of 1,000 reports gives
    // 200 us per report.
    state.counters["us_per_report"] = 1e6 * seconds / static_cast<double>(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_GetReports(benchmark::State& state)
{
    AcDbDatabase* db = newDrawing();
    addReports(db);
    const QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForRead);
    for (auto _ : state) {
        AcDbObjectIdArray ids;
        benchmark::DoNotOptimize(dict->getReports(L"Import", true, ids));
    }
    // The dictionary stays open for the whole loop and has to be closed before the drawing that
    // holds it.
    const_cast<QenReportDict*>(dict)->close();
    closeDrawing(db);
    // The rate counts the reports held in the drawing, not the 5,000 that were added to the listed
    // group.
    state.SetItemsProcessed(state.iterations() * kReports);
}

}  // namespace

BENCHMARK(BM_AddReports)->Arg(1000)->Arg(3000)->Arg(kReports)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetReports)->Unit(benchmark::kMicrosecond);
