// Collecting entities through a filter list with nested groups, and finding the entities at a
// point, on a drawing of 100,000 lines and circles.
#include "halvik/qenEntityUtil.h"
#include "halvik/qenLayerUtil.h"
#include "halvik/qenObjectCollect.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/resbuf.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Measures two queries over one model space of alternating lines and circles: a collection through
// a nested filter chain and a search for the entities at one point. Both benchmarks take the
// drawing from a function-local static, so it is built on first use, outside the timed loops, and
// then shared. Fetching it also makes its database the working one again. Item rates count the
// entities in the drawing, not the hits.
constexpr int kEntities = 100000;

// The drawing, made once and kept for every benchmark of the run.
struct Drawing {
    Drawing() : db(std::make_unique<AcDbDatabase>(true, true))
    {
        // Set before the layers are requested, because those calls name no database.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        const AcDbObjectId layers[] = {qenLayerUtil::getLayerId(L"Wand", 7), qenLayerUtil::getLayerId(L"Decke", 7),
                                       qenLayerUtil::getLayerId(L"Rohr", 7)};
        AcDbBlockTableRecord* space = GetSpaceRecord(db.get(), ACDB_MODEL_SPACE, AcDb::kForWrite);
        for (int i = 0; i < kEntities; ++i) {
            // Rows of 300 at a spacing of 2: entity 301 lies at (2, 2). Lines are 1 long and
            // circles have radius 0.5, so neighbours do not touch.
            const double x = (i % 300) * 2.0, y = (i / 300) * 2.0;
            AcDbEntity* e = i % 2 ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 0.5))
                                  : new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 1, y, 0));
            // Type repeats every 2 entities and layer every 3, so the mix repeats every 6. The
            // nested filter matches remainders 0, 1 and 5, which is 50,000 of the 100,000.
            e->setLayer(layers[i % 3]);
            AcDbObjectId id;
            space->appendAcDbEntity(id, e);
            // The database owns the entity once it is appended, so it is closed here and not
            // deleted.
            e->close();
            all.append(id);
        }
        space->close();
    }
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectIdArray all;
};

Drawing& drawing()
{
    static Drawing d;
    acdbHostApplicationServices()->setWorkingDatabase(d.db.get());
    return d;
}

resbuf* item(short code, const wchar_t* text)
{
    // Allocated as a string node before the real code replaces the type. The text is a heap copy,
    // which lets acutRelRb free it with the chain.
    resbuf* rb = acutNewRb(RTSTR);
    rb->restype = code;
    rb->resval.rstring = acutNewString(text);
    return rb;
}

// (line on Wand) or (circle and (on Decke or on Rohr))
resbuf* nestedFilter()
{
    // Code -4 marks a group operator, 0 an entity type and 8 a layer name. Each opening operator
    // needs its closing partner in the right order. "Ro?r" reaches the layer Rohr through a
    // wildcard.
    const std::pair<short, const wchar_t*> items[] = {
        {-4, L"<OR"},  {-4, L"<AND"}, {0, L"LINE"},  {8, L"Wand"},  {-4, L"AND>"}, {-4, L"<AND"}, {0, L"CIRCLE"},
        {-4, L"<OR"},  {8, L"Decke"}, {8, L"Ro?r"},  {-4, L"OR>"},  {-4, L"AND>"}, {-4, L"OR>"}};
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const auto& [code, text] : items) {
        *tail = item(code, text);
        tail = &(*tail)->rbnext;
    }
    return head;
}

void BM_CollectObjectsByFilterNested(benchmark::State& state)
{
    Drawing& d = drawing();
    resbuf* filter = nestedFilter();
    AcDbBlockTableRecord* space = GetSpaceRecord(d.db.get(), ACDB_MODEL_SPACE, AcDb::kForRead);
    AcDbObjectIdArray ids;
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectObjectsByFilter(ids, filter, space));
    space->close();
    acutRelRb(filter);
    state.counters["collected"] = ids.length();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CollectObjectsByFilterNested)->Unit(benchmark::kMillisecond);

void BM_FilterObjectsAtPoint(benchmark::State& state)
{
    Drawing& d = drawing();
    AcDbObjectIdArray out;
    const AcGeTol tol(1e-6, 1e-6);
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterObjectsAtPoint(AcGePoint3d(100, 100, 0), d.all, out, nullptr, 0, tol));
    state.counters["found"] = out.length();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_FilterObjectsAtPoint)->Unit(benchmark::kMillisecond);

}  // namespace

