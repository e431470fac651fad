// VDI product entities: 1,000 cuboids of five children each (three holes cut out, two bosses
// united), drawn into a recording with stale caches (every body and boolean made again), drawn
// again from the caches, exploded, and written as 970 records; microseconds per entity.
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kEntities = 1000;
// The first three children are holes and the rest bosses; the placement in drawing() is laid out
// for these five.
constexpr int kChildren = 5;

CArray<qenVdiValueParam> box(double x, double y, double z)
{
    CArray<qenVdiValueParam> values;
    values.Add(makeValueParam(L"Länge (x)", x));
    values.Add(makeValueParam(L"Breite (y)", y));
    values.Add(makeValueParam(L"Höhe (z)", z));
    return values;
}

// Hands the entity over to the database and closes it. Closing comes before the id is used,
// because the caller may open the same entity for writing next.
AcDbObjectId append(AcDbDatabase* db, qenDbVdiEntity* entity)
{
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    entity->close();
    return id;
}

// Returns an entity that is in no database yet; the caller passes it to append, which gives it its
// owner.
qenDbVdiEntity* product(qenVdi::enType type, const CArray<qenVdiValueParam>& values, double x, double y, double z)
{
    auto* e = new qenDbVdiEntity();
    e->createVdiObject(type, AcArray<AcDbObjectId>());
    e->setObjValues(values);
    // The coordinate system is passed as values in text form, as the axes show. makeValueParam
    // serves here just to turn the three numbers into that form, so its name argument is left
    // empty.
    e->setLocalCoordSystem(makeValueParam(L"", x).value, makeValueParam(L"", y).value, makeValueParam(L"", z).value,
                           L"1", L"0", L"0", L"0", L"1", L"0");
    return e;
}

// The top entities alone are listed; their children are reached through them. The database belongs
// to the document and is not to be deleted here.
struct Drawing {
    AcDbDatabase* db = nullptr;
    std::vector<AcDbObjectId> entities;
};

// Builds the drawing on the first call, and the benchmarks of this file share it. What one of them
// leaves in the entities' caches is there for the next, so each sets up the state it measures.
Drawing& drawing()
{
    static Drawing made = [] {
        // The class must be registered and the hierarchy built before the first entity is created.
        qenDbVdiEntity::rxInit();
        acrxBuildClassHierarchy();
        acDocManager->appContextNewDocument(nullptr);
        Drawing d;
        d.db = acDocManager->curDocument()->database();
        CArray<qenVdiValueParam> cylinder;
        cylinder.Add(makeValueParam(L"Länge (x)", 40));
        cylinder.Add(makeValueParam(L"Radius", 8));
        for (int i = 0; i < kEntities; ++i) {
            // Rows of 40 at steps of 300 by 200: i = 85 lies at (1500, 400). A body of 200 with
            // bosses of 40 takes up 240, so neighbours stay apart.
            const double x = (i % 40) * 300.0, y = (i / 40) * 200.0;
            const AcDbObjectId top = append(d.db, product(qenVdi::eQUAD, box(200, 100, 50), x, y, 0));
            AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
            for (int c = 0; c < kChildren; ++c) {
                const bool hole = c < 3;
                // The holes start at x + 20, x + 80 and x + 140 and run from z = -5 to 55, so they
                // pass through the 50 high body with 5 to spare at either end. The bosses sit on
                // the end face x + 200, at y + 25 and y + 75.
                qenDbVdiEntity* child = hole ? product(qenVdi::eQUAD, box(20, 20, 60), x + 20 + 60 * c, y + 40, -5)
                                             : product(qenVdi::eZYLI, cylinder, x + 200, y + 25 + 50 * (c - 3), 25);
                // addChild works with an id, so the child has to be in the database first.
                e->addChild(append(d.db, child), hole ? qenVdi::eChildNegative : qenVdi::eChildPositive);
            }
            d.entities.push_back(top);
        }
        return d;
    }();
    return made;
}

void drawAll(const Drawing& d)
{
    AcGiRecording recording;
    for (std::size_t i = 0; i < d.entities.size(); ++i) {
        AcDbObjectPointer<qenDbVdiEntity> e(d.entities[i], AcDb::kForRead);
        recording.draw(e.object());
        // Emptied after every 100 entities (i = 99, 199 and so on), so the recording does not grow
        // with the whole drawing.
        if (i % 100 == 99)
            recording.clear();
    }
}

void perEntity(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kEntities);
    // Seconds per entity.
    state.counters["per_entity"] = benchmark::Counter(static_cast<double>(state.iterations() * kEntities),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every body made again: the element's solid and the five booleans of its children.
void BM_VdiEntityFirstDraw(benchmark::State& state)
{
    Drawing& d = drawing();
    for (auto _ : state) {
        // Marking the caches as stale is preparation and stays out of the time.
        state.PauseTiming();
        for (const AcDbObjectId& id : d.entities) {
            // Opened for writing and closed again at the end of each pass, so drawAll can open the
            // same entities for reading.
            AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForWrite);
            e->setEnvironmentVariablesChanged();
        }
        state.ResumeTiming();
        drawAll(d);
    }
    perEntity(state);
}
BENCHMARK(BM_VdiEntityFirstDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VdiEntitySecondDraw(benchmark::State& state)
{
    Drawing& d = drawing();
    // Fills the caches first, so the loop measures drawing from them even when this benchmark runs
    // alone.
    drawAll(d);
    for (auto _ : state)
        drawAll(d);
    perEntity(state);
}
BENCHMARK(BM_VdiEntitySecondDraw)->Unit(benchmark::kMillisecond);

void BM_VdiEntityExplode(benchmark::State& state)
{
    Drawing& d = drawing();
    // With the bodies made beforehand, the loop measures the exploding and not the booleans.
    drawAll(d);
    for (auto _ : state) {
        for (const AcDbObjectId& id : d.entities) {
            AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
            AcDbVoidPtrArray parts;
            e->explode(parts);
            // The parts returned by explode belong to the caller and are in no database, so they
            // are deleted here.
            for (int i = 0; i < parts.length(); ++i)
                delete static_cast<AcDbEntity*>(parts[i]);
        }
    }
    perEntity(state);
}
BENCHMARK(BM_VdiEntityExplode)->Unit(benchmark::kMillisecond);

void BM_VdiEntity970Export(benchmark::State& state)
{
    Drawing& d = drawing();
    std::size_t records = 0;
    for (auto _ : state) {
        // The lists and number maps are shared by the entities of one pass but begin empty in each
        // iteration; otherwise the record count would grow with the number of iterations.
        CStringList geometry, colours;
        qenDbVdiEntity::EntityNumbers numbers;
        qenDbVdiEntity::ColourNumbers colourNumbers;
        for (const AcDbObjectId& id : d.entities) {
            AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
            e->getVdiStrings(2, geometry, colours, 0, numbers, colourNumbers);
        }
        records = static_cast<std::size_t>(geometry.GetCount());
    }
    state.counters["records"] = static_cast<double>(records);
    perEntity(state);
}
BENCHMARK(BM_VdiEntity970Export)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which runs the benchmarks registered by the BENCHMARK lines; a program can contain
// it only once.
BENCHMARK_MAIN();
