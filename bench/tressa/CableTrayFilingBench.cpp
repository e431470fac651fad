// Saving and reading a drawing of 100,000 straight cable trays (300 x 60, two ends each) against
// fwrite and fread of as many bytes, alternating in every iteration. The time shown is the
// drawing's; "ratio" is the drawing's share of the raw throughput.
#include "bench/acad/RawFileIo.h"
#include "bench/tressa/TressaBenchModules.h"

#include "tressa/tray/qenDbCableTray.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using tressabench::loadModules;

// The i-th tray along X, 2000 long.
qenDbCableTray* newTray(int i)
{
    auto* tray = new qenDbCableTray();
    for (int e = 0; e < 2; ++e) {
        qenDbCableTrayAnschluss* end = tray->addAnschluss();
        end->setBreite(300.0);
        end->setHoehe(60.0);
        end->setPosition(AcGePoint3d(2000.0 * (i + e), 0.0, 0.0));
        end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    tray->setParameterDouble(0, 2000.0);
    tray->setParameterDouble(1, 60.0);
    tray->setParameterDouble(2, 300.0);
    tray->wasBinIch();
    return tray;
}

void fill(AcDbDatabase& db, int count)
{
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (int i = 0; i < count; ++i) {
        qenDbCableTray* tray = newTray(i);
        AcDbObjectId id;
        space->appendAcDbEntity(id, tray);
        tray->close();
    }
    space->close();
}

void BM_SaveReadCableTraysAgainstRawIo(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    AcDbDatabase db;
    fill(db, static_cast<int>(state.range(0)));
    saveReadAgainstRawIo(state, db,
                         std::filesystem::temp_directory_path() /
                             ("qen_tressa_bench_" + std::to_string(::getpid()) + ".dwg"));
}
BENCHMARK(BM_SaveReadCableTraysAgainstRawIo)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
