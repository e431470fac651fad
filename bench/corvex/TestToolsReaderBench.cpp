// The connection test tools' box selection over the model space of 100,000 entities.
#include "corvex/framework/TestToolsUtils.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntities = 100000;

// Builds the database on the first call and keeps it for the rest of the process; the caller gets
// a pointer it must not delete.
AcDbDatabase* drawing()
{
    static std::unique_ptr<AcDbDatabase> db = [] {
        auto made = std::make_unique<AcDbDatabase>(true, true);
        AcDbBlockTable* table = nullptr;
        made->getBlockTable(table, AcDb::kForRead);
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        for (int i = 0; i < kEntities; ++i) {
            // Rows of 300 entities, 2 apart, over x from 0 to 598 and y from 0 to 666. Even
            // numbers are lines of length 1 and odd ones circles of radius 0.5: i = 301 is a
            // circle at (2, 2).
            const double x = (i % 300) * 2.0, y = (i / 300) * 2.0;
            AcDbEntity* e = i % 2 ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 0.5))
                                  : new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 1, y, 0));
            space->appendAcDbEntity(e);
            e->close();
        }
        space->close();
        return made;
    }();
    // Outside the initialiser, so every call makes this database the current one again, which is
    // where the measured reader looks.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    return db.get();
}

void BM_ReadObjectIdsFromCurrentDatabase(benchmark::State& state)
{
    drawing();
    TestToolsUtils utils;
    // The point lies well inside the grid, so a small part of the entities is selected.
    const BoundingBox3d box(AcGePoint3d(300, 300, 0), 20);
    int found = 0;
    for (auto _ : state)
        found = utils.readObjectIdsFromCurrentDatabase(box).length();
    state.counters["found"] = found;
    // Counted per entity in the drawing, not per entity found.
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ReadObjectIdsFromCurrentDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
