// Marking objects as modified during one command: every object is closed twice, so each id is
// appended twice and listed once.
#include "corvex/framework/CorvexDbData.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AppendModifiedObjectIds(benchmark::State& state)
{
    const auto count = static_cast<std::intptr_t>(state.range(0));
    CorvexDbData data(nullptr);
    AcDbObjectIdArray* ids = nullptr;
    data.modifiedIds(ids);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass)
            for (std::intptr_t i = 1; i <= count; ++i)
                data.appendModifiedObjectId(AcDbObjectId().setFromOldId(i * 16));
        benchmark::DoNotOptimize(ids->length());
        data.removeAllModifiedObjectIds();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

}  // namespace

BENCHMARK(BM_AppendModifiedObjectIds)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
