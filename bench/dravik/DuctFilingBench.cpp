// Saving and reading a drawing of 100,000 ducts (two ends each) against fwrite and fread of as
// many bytes, alternating in every iteration. The time shown is the drawing's; "ratio" is the
// drawing's share of the raw throughput.
#include "bench/acad/RawFileIo.h"
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcRxDynamicLinker.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_DRAVIK_MODULE_W, false);
    return loaded;
}

void fill(AcDbDatabase& db, int count)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (int i = 0; i < count; ++i) {
        auto* duct = new qenDbDuct();
        duct->setBauteilTyp(1);
        for (int e = 0; e < 2; ++e) {
            qenDbDuctAnschluss* end = duct->addAnschluss();
            end->setVerbindungsTyp(KanalflanschRechteckig);
            end->setBreite(400.0);
            end->setHoehe(200.0);
            end->setPosition(AcGePoint3d(1500.0 * (i + e), 0.0, 0.0));
            end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        }
        duct->setParameterDouble(0, 1500.0);
        duct->updateGeometry();
        AcDbObjectId id;
        space->appendAcDbEntity(id, duct);
        duct->close();
    }
    space->close();
}

void BM_SaveReadDuctsAgainstRawIo(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db;
    fill(db, static_cast<int>(state.range(0)));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qen_dravik_bench_" + std::to_string(::getpid()) + ".dwg");
    const std::wstring name = path.wstring();
    if (db.saveAs(name.c_str()) != Acad::eOk)
        return state.SkipWithError("the drawing could not be saved");
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    RawFileIo raw(path.parent_path() / ("qen_dravik_bench_raw_" + std::to_string(::getpid())), bytes);
    double drawingSeconds = 0, rawSeconds = 0, saveSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (db.saveAs(name.c_str()) != Acad::eOk)
            return state.SkipWithError("the drawing could not be saved");
        saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        {
            AcDbDatabase read(false, true);
            if (read.readDwgFile(name.c_str()) != Acad::eOk)
                return state.SkipWithError("the drawing could not be read");
            const double drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            drawingSeconds += drawing;
            state.SetIterationTime(drawing);
        }
        rawSeconds += raw.writeAndRead();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(saveSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = drawingSeconds > 0 ? rawSeconds / drawingSeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * bytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveReadDuctsAgainstRawIo)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
