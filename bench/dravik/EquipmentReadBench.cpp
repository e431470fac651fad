// Reading a drawing of 10,000 inline-equipment entities, each with two round ends and 40 body
// graphics lines (kept as text by the read, built into draw elements on first use), against fread
// of as many bytes.
// The time shown is the drawing's read; "us_per_entity" is that time per entity, "raw_ms" the
// plain read and "ratio" the drawing's share of the raw throughput.
#include "EquipmentGraphicsLines.h"
#include "StraightDuctBench.h"

#include "dravik/equipment/qenDbVariant.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Appends kGraphics items to the model space of db, 3000 apart along X: item 2 gets x = 6000 and
// end lines at 6000 and 7000.
void fill(AcDbDatabase& db)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    // The space record stays open by itself, so the table can be closed before the long loop.
    table->close();
    for (int g = 0; g < equipmentbench::kGraphics; ++g) {
        auto* variant = new qenDbVariant();
        const double x = 3000.0 * g;
        variant->inputGraphics({CString(qenmfc::format(L"2;;%g;0;0;180;0;0;1;;;;;;EXT;2;;250", x)),
                                CString(qenmfc::format(L"2;;%g;0;0;0;0;0;1;;;;;;EXT;2;;250", x + 1000.0))},
                               eDispRepNone);
        variant->inputGraphics(equipmentbench::graphicsLines(g), eDispRepBody);
        variant->setPosition(AcGePoint3d(x, 0.0, 0.0));
        AcDbObjectId id;
        space->appendAcDbEntity(id, variant);
        // Once appended, the entity belongs to the database, so it is closed here and not deleted.
        variant->close();
    }
    space->close();
}

// Times open, one fread and close together. The caller sizes the buffer to the whole file
// beforehand, so no allocation is timed; if the file can't be opened, only the failed attempt is
// measured.
double rawRead(const std::string& name, std::vector<char>& buffer)
{
    const auto start = Clock::now();
    if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ReadEquipmentDrawingAgainstRawRead(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    // The process id keeps runs at the same time from overwriting each other's drawing.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qen_equipment_bench_" + std::to_string(::getpid()) + ".dwg");
    {
        // The source database lives only in this block, so it is destroyed before the timed reads
        // start.
        AcDbDatabase db;
        fill(db);
        if (db.saveAs(path.wstring().c_str()) != Acad::eOk)
            return state.SkipWithError("the drawing could not be saved");
    }
    std::vector<char> buffer(static_cast<std::size_t>(std::filesystem::file_size(path)));
    double drawingSeconds = 0.0, rawSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            // readDwgFile needs a database built without the default drawing (false); true keeps
            // it apart from any document.
            AcDbDatabase read(false, true);
            if (read.readDwgFile(path.wstring().c_str()) != Acad::eOk)
                return state.SkipWithError("the drawing could not be read");
            // Taken before the block ends: constructing the database counts, destroying it does
            // not.
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            drawingSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        rawSeconds += rawRead(path.string(), buffer);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["us_per_entity"] = 1e6 * drawingSeconds / iterations / equipmentbench::kGraphics;
    state.counters["raw_ms"] = 1e3 * rawSeconds / iterations;
    state.counters["bytes"] = static_cast<double>(buffer.size());
    // Both reads cover the same bytes, so the throughput share is the inverse ratio of the times:
    // 0.05 s raw against 2 s gives 0.025.
    state.counters["ratio"] = drawingSeconds > 0.0 ? rawSeconds / drawingSeconds : 0.0;
    std::filesystem::remove(path);
}
// The fixed iteration count also keeps the library from rerunning the function, with its fill and
// save, to find one.
BENCHMARK(BM_ReadEquipmentDrawingAgainstRawRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
