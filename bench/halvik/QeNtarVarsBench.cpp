// Drawing variables: reading one variable of the working drawing, and making many.
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <mfc/Format.h>

#include <benchmark/benchmark.h>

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
    ~Drawing()
    {
        if (m_doc)
            acDocManager->closeDocument(m_doc);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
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
    for (int i = 0; i < 100; ++i)
        vars->make(CString(qenmfc::format(L"OTHER_%d", i)), i, eVarSaveDwg);
    for (auto _ : state)
        benchmark::DoNotOptimize(vars->getInt(L"ZEICHNUNGSEINHEIT", eVarSaveDwg, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntDrawingVariable)->Iterations(1000000)->Unit(benchmark::kNanosecond);

void BM_Make10000DrawingVariables(benchmark::State& state)
{
    std::vector<CString> names;
    for (int i = 0; i < 10000; ++i)
        names.emplace_back(qenmfc::format(L"VAR_%05d", i));
    for (auto _ : state) {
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
        RESBUFCLASS chain;
        chain.Add(300, text.GetString());
        benchmark::DoNotOptimize(chain.Length());
    }
}
BENCHMARK(BM_ResbufSplitLongText);

}  // namespace
