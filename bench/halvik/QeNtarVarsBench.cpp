// Drawing variables: reading one variable of the working drawing, and making many.
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <mfc/Format.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// A new document as the working drawing for the benchmark's life.
class Drawing {
public:
    Drawing()
    {
        acDocManager->appContextNewDocument(nullptr);
        m_doc = acDocManager->curDocument();
    }
    // The constructor may have obtained no document, hence the null check.
    ~Drawing()
    {
        if (m_doc)
            acDocManager->closeDocument(m_doc);
    }
    // A copy would close the same document a second time.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    // To be checked before the store is used, as either the document or the store may be absent.
    bool ok() const { return m_doc != nullptr && GetQeNtarVarsPtr() != nullptr; }

private:
    AcApDocument* m_doc = nullptr;
};

void BM_GetIntDrawingVariable(benchmark::State& state)
{
    Drawing drawing;
    if (!drawing.ok()) {
        state.SkipWithError("no document or store");
        return;
    }
    QENTARVARS* vars = GetQeNtarVarsPtr();
    vars->make(L"ZEICHNUNGSEINHEIT", 1, eVarSaveDwg);
    // A hundred further variables, so that the lookup has to pick one name out of 101.
    for (int i = 0; i < 100; ++i)
        vars->make(CString(qenmfc::format(L"OTHER_%d", i)), i, eVarSaveDwg);
    for (auto _ : state)
        benchmark::DoNotOptimize(vars->getInt(L"ZEICHNUNGSEINHEIT", eVarSaveDwg, 0));
    state.SetItemsProcessed(state.iterations());
}
// With a fixed count the library does not call the function repeatedly to find one, which would
// build the drawing and its variables again each time.
BENCHMARK(BM_GetIntDrawingVariable)->Iterations(1000000)->Unit(benchmark::kNanosecond);

// getInt of one of 101 drawing variables against a getAt of the same name in the variables
// dictionary, opened once, alternating in rounds of 10,000 calls. The time shown is getInt's;
// "ratio" is the multiple of a getAt a getInt costs, from the median round of each, on the
// thread's CPU time (which other work on the machine changes least).
void BM_GetIntAgainstDictionaryGetAt(benchmark::State& state)
{
    Drawing drawing;
    if (!drawing.ok())
        return state.SkipWithError("no document or store");
    QENTARVARS* vars = GetQeNtarVarsPtr();
    vars->make(L"ZEICHNUNGSEINHEIT", 1, eVarSaveDwg);
    for (int i = 0; i < 100; ++i)
        vars->make(CString(qenmfc::format(L"OTHER_%d", i)), i, eVarSaveDwg);
    AcDbDictionary* dict = nullptr;
    // Opened before the loop because each round begins by closing the dictionary. Each round also
    // ends with it open, which the close after the loop relies on.
    if (vars->openDict(dict, AcDb::kForRead) != Acad::eOk)
        return state.SkipWithError("the variables dictionary could not be opened");
    const CString name(L"ZEICHNUNGSEINHEIT");
    constexpr int kRound = 10000;
    // Seconds as a double: the nanosecond part is scaled by 1e-9 and added to the whole seconds.
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    std::vector<double> getIntTimes, getAtTimes;
    for (auto _ : state) {
        // The getInt half runs without this function holding the dictionary open. Closing and
        // reopening both fall outside the two measured spans.
        dict->close();
        double t0 = cpuSeconds();
        int sum = 0;
        for (int i = 0; i < kRound; ++i)
            sum += vars->getInt(name, eVarSaveDwg, 0);
        const double getInt = cpuSeconds() - t0;
        // The sum is handed over so that the compiler cannot drop the getInt loop as unused.
        benchmark::DoNotOptimize(sum);
        vars->openDict(dict, AcDb::kForRead);
        t0 = cpuSeconds();
        AcDbObjectId id;
        for (int i = 0; i < kRound; ++i) {
            dict->getAt(name, id);
            benchmark::DoNotOptimize(id);
        }
        const double getAt = cpuSeconds() - t0;
        // Reports only the getInt half, in seconds. The registration needs UseManualTime for this
        // value to be taken, and the getAt half reaches the results only through the counters.
        state.SetIterationTime(getInt);
        getIntTimes.push_back(getInt);
        getAtTimes.push_back(getAt);
    }
    dict->close();
    // Takes its vector by value because nth_element reorders it. The vector must not be empty;
    // with 101 rounds the result is element 50, the exact middle.
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double getAt = median(getAtTimes);
    // Seconds per round become nanoseconds per call: a round of 0.001 s gives 1e9 * 0.001 / 10,000
    // = 100 ns.
    state.counters["getint_ns"] = 1e9 * median(getIntTimes) / kRound;
    state.counters["getat_ns"] = 1e9 * getAt / kRound;
    // Guards the division in case the clock showed no progress over the median getAt round.
    state.counters["ratio"] = getAt > 0 ? median(getIntTimes) / getAt : 0;
    state.SetItemsProcessed(state.iterations() * kRound);
}
BENCHMARK(BM_GetIntAgainstDictionaryGetAt)->UseManualTime()->Iterations(101)->Unit(benchmark::kMicrosecond);

void BM_Make10000DrawingVariables(benchmark::State& state)
{
    std::vector<CString> names;
    // The names are formatted ahead of the loop, so that only the making of variables is timed.
    for (int i = 0; i < 10000; ++i)
        names.emplace_back(qenmfc::format(L"VAR_%05d", i));
    for (auto _ : state) {
        // Each iteration needs a new document, since otherwise later ones would meet names that
        // already exist. Creating it is kept out of the time.
        state.PauseTiming();
        {
            Drawing drawing;
            if (!drawing.ok()) {
                state.SkipWithError("no document or store");
                return;
            }
            QENTARVARS* vars = GetQeNtarVarsPtr();
            state.ResumeTiming();
            for (const CString& name : names)
                benchmark::DoNotOptimize(vars->make(name, 1, eVarSaveDwg));
            // Paused before the inner scope ends, so that closing the document in the destructor
            // is not timed either.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_Make10000DrawingVariables)->Unit(benchmark::kMillisecond);

void BM_ResbufSplitLongText(benchmark::State& state)
{
    const CString text(L'x', 1000);
    for (auto _ : state) {
        // Built and destroyed within the iteration, so the time covers releasing the chain as well
        // as filling it.
        RESBUFCLASS chain;
        chain.Add(300, text.GetString());
        benchmark::DoNotOptimize(chain.Length());
    }
}
BENCHMARK(BM_ResbufSplitLongText);

}  // namespace
