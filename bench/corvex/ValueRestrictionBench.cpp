// Validity checks of parameter values against the information requirements, over the four
// kinds of restriction.
#include "corvex/attributes/qenCadLOINMan.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Sets up one restriction of each numbered kind in its constructor: 1 for a range, 2 for a
// pattern, 3 for a list. QEN_NONE gets none, which makes the fourth case.
class BenchLOIN : public qenCadLOINMan {
public:
    BenchLOIN()
    {
        setParamValueRestriction(L"", L"QEN_RANGE", L"1:0:100:1:0");
        // One or two digits, two digits, three digits and an optional small letter: 07/01/023a
        // fits, while 7/1/23 fails at its one-digit middle part.
        setParamValueRestriction(L"T", L"QEN_PATTERN", L"2:^\\d{1,2}/\\d{2}/\\d{3}[a-z]?$");
        setParamValueRestriction(L"", L"QEN_LIST", L"3:rot;gruen;blau;gelb;schwarz;weiss;");
    }
};

struct Call {
    const wchar_t* typeKey;
    const wchar_t* parameter;
    const wchar_t* value;
};

// The order matters: entries 0 to 3 cover the four cases once each, and BM_IsParamValueValidByKind
// picks them by index. The mixed run goes through all eight.
const std::array<Call, 8> kCalls = {{
    {L"T", L"QEN_NONE", L"anything"},
    {L"T", L"QEN_RANGE", L"42.5 mm"},
    {L"T", L"QEN_PATTERN", L"07/01/023a"},
    {L"T", L"QEN_LIST", L"blau"},
    {L"U", L"QEN_NONE", L""},
    {L"U", L"QEN_RANGE", L"100"},
    {L"T", L"QEN_PATTERN", L"7/1/23"},
    {L"U", L"QEN_LIST", L"lila"},
}};

void BM_IsParamValueValidMixed(benchmark::State& state)
{
    BenchLOIN man;
    std::size_t i = 0;
    int valid = 0;
    for (auto _ : state) {
        // Wraps around after eight calls, so 300,000 iterations use each entry 37,500 times.
        const Call& c = kCalls[i++ % kCalls.size()];
        valid += man.isParamValueValid(c.typeKey, c.parameter, c.value) ? 1 : 0;
    }
    benchmark::DoNotOptimize(valid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsParamValueValidMixed)->Iterations(300000)->Unit(benchmark::kMicrosecond);

void BM_IsParamValueValidByKind(benchmark::State& state)
{
    BenchLOIN man;
    const Call& c = kCalls[static_cast<std::size_t>(state.range(0))];
    int valid = 0;
    for (auto _ : state)
        valid += man.isParamValueValid(c.typeKey, c.parameter, c.value) ? 1 : 0;
    benchmark::DoNotOptimize(valid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsParamValueValidByKind)->DenseRange(0, 3)->Iterations(300000)->Unit(benchmark::kMicrosecond);

}  // namespace
