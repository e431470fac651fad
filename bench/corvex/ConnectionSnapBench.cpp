// Speed of one connection snap query through the host: on a block reference whose block holds
// 50 connection entities (the reference is reopened as a connected block reference each time),
// and on a net component with four ends. The dragging data is active with all three checks.
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/AcDbAnschlussOsnap.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenUtBlockRefReactor.h"
#include "corvex/framework/qenDbConnectedBlockRef.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acedOsnapQuery.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Custom object snap queries are timed against two entities of one shared drawing, a block
// reference and a net component. The first call of drawing() registers the classes, builds both
// entities and stores the dragging data in the CorvexDbData of the database; later calls return
// the same ids. Each benchmark passes one id and a pick point close to one connection to snapLoop,
// which repeats the query. Classes have to be registered before objects of them are created, and
// the block has to be filled before it is referenced.
constexpr int kMarkers = 50;

struct SnapDrawing {
    AcDbObjectId reference;
    AcDbObjectId component;
};

// Takes a newly allocated entity that is in no database yet. Appending hands it to the database
// and close ends the caller's access, so callers go on with the returned id and must not delete
// the pointer.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, db, AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    entity->close();
    return id;
}

// The drawing, made once.
const SnapDrawing& drawing()
{
    // The initialiser of the static runs on the first call only. The benchmarks call drawing()
    // while forming the arguments of snapLoop, so the setup is finished before the timed loop
    // starts.
    static const SnapDrawing made = [] {
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        AcDbAnschluss::rxInit();
        qenDbNetComponent::rxInit();
        QenUtBlockRefReactor::rxInit();
        AcDbAnschlussOsnapBaseClass::rxInit();
        // Has to follow the rxInit calls, because it links the newly registered classes into the
        // runtime class tree.
        acrxBuildClassHierarchy();
        AcDbAnschlussOsnapMode::setUp();
        acDocManager->appContextNewDocument(nullptr);
        AcDbDatabase* db = acDocManager->curDocument()->database();

        SnapDrawing ids;
        AcDbBlockTableRecordPointer block;
        block.create();
        block->setName(L"BENCH_MANIFOLD");
        AcDbObjectId blockId;
        // The temporary table pointer closes the block table at the end of this statement, while
        // the block itself stays open for the markers.
        AcDbBlockTablePointer(db, AcDb::kForWrite)->add(blockId, block);
        for (int i = 0; i < kMarkers; ++i) {
            AcDbObjectPointer<AcDbAnschluss> marker;
            marker.create();
            // Markers stand 200 apart along X, from 0 for the first to 9800 for the fiftieth.
            marker->setCoords(AcGePoint3d(i * 200.0, 0.0, 0.0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
            marker->setVerbindungsTyp(Schweissverbindung);
            marker->setDn(100.0);
            marker->setDurchmesser(100.0);
            marker->setSwpNr(i + 1);
            block->appendAcDbEntity(marker);
        }
        block.close();
        ids.reference = appendToModelSpace(db, new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockId));
        // The first wrapper writes the connection data and attaches the reactor.
        AcDbBlockReference* reference = nullptr;
        acdbOpenObject(reference, ids.reference, AcDb::kForRead);
        (new qenDbConnectedBlockRef(reference))->virtualClose();

        auto* component = new qenDbNetComponent();
        const AcGeVector3d normals[4] = {-AcGeVector3d::kXAxis, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         -AcGeVector3d::kYAxis};
        for (const AcGeVector3d& normal : normals) {
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(Schweissverbindung);
            end->setDn(100.0);
            end->setDurchmesser(100.0);
            // The ends lie 150 from the centre (0, -1000, 0); the one facing +Y is at (0, -850,
            // 0).
            end->setPosition(AcGePoint3d(0, -1000, 0) + normal * 150.0);
            end->setNormal(normal);
            component->appendNewAnschluss(end, true);
        }
        ids.component = appendToModelSpace(db, component);

        QenAnschluss placed;
        // The dragged connection has the same connection type as those in the drawing, but 80
        // where they have 100 for the two size values.
        placed.setVerbindungsTyp(Schweissverbindung);
        placed.setDn(80.0);
        placed.setDurchmesser(80.0);
        CorvexDbData::instance(db)->setAnschlussDraggingData(true, &placed, true, true, true);
        CorvexDbData::instance(db)->setAnschlussSnappingValidity(true);
        return ids;
    }();
    return made;
}

void snapLoop(benchmark::State& state, const AcDbObjectId& id, const AcGePoint3d& pick)
{
    std::vector<AcEdCustomOsnapHit> hits;
    for (auto _ : state) {
        // Emptying the vector keeps its capacity, so later passes don't pay for growing it again,
        // and the points counter shows the hits of the last query rather than a sum.
        hits.clear();
        acedQueryCustomOsnap(id, pick, pick, AcGeMatrix3d::kIdentity, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["points"] = static_cast<double>(hits.size());
}

void BM_ConnectionSnapBlockReference50(benchmark::State& state)
{
    // The marker with index 25 is at X 5000, so the pick (5003, 2, 100) misses it by 3 and 2 in
    // plan and by 100 in height. Its nearest neighbours are almost 200 away.
    snapLoop(state, drawing().reference, AcGePoint3d(25 * 200.0 + 3.0, 2.0, 100.0));
}

void BM_ConnectionSnapNetComponent4(benchmark::State& state)
{
    // Gives (0, -852, 100), in plan 2 short of the end at (0, -850, 0).
    snapLoop(state, drawing().component, AcGePoint3d(0.0, -1000.0 + 148.0, 100.0));
}

}  // namespace

BENCHMARK(BM_ConnectionSnapBlockReference50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectionSnapNetComponent4)->Unit(benchmark::kMicrosecond);
