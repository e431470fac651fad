// The IFC output file at the sizes of large exports: a million points, and a hundred thousand
// property sets (two properties each, every tenth set equal to an earlier one), written into
// the file and saved.
#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcPropertyValueRecords.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <qentest/RunPath.h>

namespace {

const CString kTemplate((std::string(QEN_SOURCE_DIR) + "/corvex/ifcexport/support/base.ifc").c_str());

// Both benchmarks save to this same path, and each removes the file after its last iteration.
CString outputPath()
{
    return CString((std::filesystem::temp_directory_path() / "qen_bench_export.ifc").wstring().c_str());
}

void BM_WritePointsAndSave(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each iteration starts with an empty output file object, so reading the template is part
        // of the measured time.
        ifcOutputFile file(L"Haus", L"Grundst\u00FCck", L"{FINGERPRINT}");
        if (!file.readTemplate(kTemplate)) {
            state.SkipWithError("template not readable");
            return;
        }
        // x grows by 0.5 with every point, so no two points are equal, although y repeats after
        // 1,000 and z is fixed.
        for (int i = 0; i < count; ++i)
            ifcCartesianPointArgs().write(file, AcGePoint3d(i * 0.5, i % 1000, 3.25));
        if (!file.writeToFile(outputPath()))
            state.SkipWithError("file not written");
    }
    state.SetItemsProcessed(state.iterations() * count);
    std::filesystem::remove(std::filesystem::path(outputPath().GetString()));
}
BENCHMARK(BM_WritePointsAndSave)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WritePropertySetsAndSave(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ifcOutputFile file(L"Haus", L"", L"{FINGERPRINT}");
        if (!file.readTemplate(kTemplate)) {
            state.SkipWithError("template not readable");
            return;
        }
        CString value;
        for (int i = 0; i < count; ++i) {
            // Every set with a last digit of 9 takes the value of the set nine before it: i = 19
            // gives "10", so both its properties and the set itself repeat those of i = 10.
            value.Format(L"%d", i % 10 == 9 ? i - 9 : i);
            // The two properties are written first because the set refers to them by the numbers
            // returned here.
            const int a = ifcPropertySingleValueArgs(L"Nennweite", L"").write(file, value, 1);
            const int b = ifcPropertySingleValueArgs(L"Bezeichnung", L"").write(file, L"Rohr " + value, 9);
            ifcPropertySet(L"Pset_QENTAR", L"").write(file, {a, b});
        }
        if (!file.writeToFile(outputPath()))
            state.SkipWithError("file not written");
    }
    // An item is one property set, so the rate counts sets and not the two properties in each.
    state.SetItemsProcessed(state.iterations() * count);
    std::filesystem::remove(std::filesystem::path(outputPath().GetString()));
}
BENCHMARK(BM_WritePropertySetsAndSave)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
