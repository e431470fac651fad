// Catalogue lookups: the nearest width on 1 mm grids of 100 to 10,000 against its arithmetic
// answer (min + floor((w - min) / step) * step), and the record of a size over 100 to 5,000 fixed
// records; "ratio" is the arithmetic's time over the lookup's.
#include "bench/tressa/TressaBenchModules.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using tressabench::loadModules;

// A dictionary in the drawing's named objects; closed.
AcDbObjectId newDictionary(AcDbDatabase& db, const wchar_t* key)
{
    AcDbDictionary* named = nullptr;
    db.getNamedObjectsDictionary(named, AcDb::kForWrite);
    auto* dict = new qenDbCabletrayDataDict();
    AcDbObjectId id;
    // setAt hands the new dictionary to the drawing and fills in its id, so the pointer is closed
    // below and never deleted; callers open the dictionary again by that id.
    named->setAt(key, dict, id);
    named->close();
    dict->close();
    return id;
}

void BM_ClosestWidthOnAGridAgainstArithmetic(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    AcDbDatabase db;
    const AcDbObjectId dictId = newDictionary(db, L"GRID");
    AcDbObjectId recordId;
    {
        qenDbCabletrayDataDict* dict = nullptr;
        acdbOpenObject(dict, dictId, AcDb::kForWrite);
        auto* record = new qenDbCabletrayDataDictRecord();
        // One record describes the whole grid by minimum, maximum and step: an upper limit of
        // 1,000 gives 901 widths (100, 101 to 1,000), one of 10,000 gives 9,901, with no further
        // records added.
        record->breiteMin = 100.0;
        record->breiteMax = static_cast<double>(state.range(0));
        record->breiteSchritt = 1.0;
        recordId = dict->appendRec(record);
        record->close();
        dict->close();
    }
    // The fixed seed gives the same 1,024 widths in every run, and drawing them before the loop
    // keeps the random generator out of both timings. Each probe lies between the record's own
    // minimum and maximum.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> width(100.0, static_cast<double>(state.range(0)));
    std::vector<double> probes(1024);
    for (double& w : probes)
        w = width(random);
    // Opened once for reading and held through the loop, so the time of a lookup does not include
    // opening the dictionary.
    qenDbCabletrayDataDict* dict = nullptr;
    acdbOpenObject(dict, dictId, AcDb::kForRead);
    double lookupSeconds = 0.0, arithmeticSeconds = 0.0, sink = 0.0;
    std::size_t i = 0;
    for (auto _ : state) {
        const double w = probes[i++ % probes.size()];
        const auto t0 = std::chrono::steady_clock::now();
        // A fresh copy for each pass, so recordId stays as it was whatever the call does with its
        // argument. The copy falls inside the timed span.
        AcDbObjectId id = recordId;
        sink += dict->getClosestBreite(w, id);
        const auto t1 = std::chrono::steady_clock::now();
        // The same answer from the formula alone: a width of 523.7 gives 100 + floor(423.7) * 1 =
        // 523. Adding it to sink, as with the lookup's result, keeps the compiler from dropping
        // the work.
        sink += 100.0 + std::floor((w - 100.0) / 1.0) * 1.0;
        const auto t2 = std::chrono::steady_clock::now();
        lookupSeconds += std::chrono::duration<double>(t1 - t0).count();
        arithmeticSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    dict->close();
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = lookupSeconds > 0.0 ? arithmeticSeconds / lookupSeconds : 0.0;
}
BENCHMARK(BM_ClosestWidthOnAGridAgainstArithmetic)->Arg(1'000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RecordOfASizeAmongFixedRecords(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    AcDbDatabase db;
    const AcDbObjectId dictId = newDictionary(db, L"FIX");
    const int count = static_cast<int>(state.range(0));
    {
        qenDbCabletrayDataDict* dict = nullptr;
        acdbOpenObject(dict, dictId, AcDb::kForWrite);
        for (int r = 0; r < count; ++r) {
            auto* record = new qenDbCabletrayDataDictRecord();
            record->fix = true;
            record->setLevelValue(1, 60.0);
            // Record r has height 60 and width 100 + r, so 100 records cover the widths 100 to
            // 199, each once.
            record->setLevelValue(2, 100.0 + r);
            dict->appendRec(record);
            record->close();
        }
        dict->close();
    }
    qenDbCabletrayDataDict* dict = nullptr;
    acdbOpenObject(dict, dictId, AcDb::kForRead);
    int i = 0;
    // The width runs through 100 to 99 + count and starts again, so each size asked for was
    // entered above and the average covers records from the first to the last.
    for (auto _ : state)
        benchmark::DoNotOptimize(dict->getAt(60.0, 100.0 + (i++ % count)));
    dict->close();
}
BENCHMARK(BM_RecordOfASizeAmongFixedRecords)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMicrosecond);

}  // namespace
