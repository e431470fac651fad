// Speed of the net component's viewport draw: 10,000 components in model space, each with a body
// block of 50 lines and two free ends, drawn through the representation manager (body and
// connection arrows) into the recording context.
#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/display/qenDbNetComponentDispReps.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kComponents = 10000;
// Lines per body block. At a spacing of 1 they make the body 49 high, which fits the row pitch of
// 80 used in components().
constexpr int kBodyEntities = 50;
// The recording is emptied after this many components, so that it never holds them all.
constexpr int kBatch = 100;

// Makes the one block that all components refer to. It holds the lines to be drawn and the two
// ends as entities, so a component needs only the block's id.
AcDbObjectId addBody(AcDbDatabase* db)
{
    AcDbBlockTableRecordPointer block;
    block.create();
    block->setName(L"BENCH_BODY");
    AcDbObjectId id;
    AcDbBlockTablePointer table(db, AcDb::kForWrite);
    // The id is filled in by the add, and the database owns the block from here on. The smart
    // pointers close the table, the block and the entities when their scopes end.
    table->add(id, block);
    for (int i = 0; i < kBodyEntities; ++i) {
        AcDbObjectPointer<AcDbLine> line;
        line.create();
        line->setStartPoint(AcGePoint3d(0.0, i, 0.0));
        line->setEndPoint(AcGePoint3d(100.0, i, 0.0));
        block->appendAcDbEntity(line);
    }
    for (int i = 0; i < 2; ++i) {
        AcDbObjectPointer<AcDbAnschluss> end;
        end.create();
        const double sign = i == 0 ? -1.0 : 1.0;
        // The ends sit at x = 0 and x = 100, at both ends of the lines. The sign turns the first
        // vector, so its cross product with the z axis is (-1, 0, 0) at the first end and (1, 0,
        // 0) at the second, away from the body both times.
        end->setCoords(AcGePoint3d(i * 100.0, 0.0, 0.0), AcGeVector3d::kYAxis * sign, AcGeVector3d::kZAxis);
        end->setVerbindungsTyp(Schweissverbindung);
        // Numbers the ends 1 and 2, so that the two can be told apart within the block.
        end->setSwpNr(i + 1);
        block->appendAcDbEntity(end);
    }
    return id;
}

// The drawing with its components, made once.
const std::vector<AcDbObjectId>& components()
{
    // Runs on the first call only. Later calls, also those the library makes while it settles the
    // iteration count, get the same ids and add no components.
    static const std::vector<AcDbObjectId> ids = [] {
        qenDispCfgManager::rxInit();
        qenVpDispCfg::rxInit();
        qenDbDispCfg::rxInit();
        QenDbDispRep::rxInit();
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        AcDbAnschluss::rxInit();
        qenDbNetComponent::rxInit();
        qenDbNetComponentBodyDispRep::rxInit();
        QenAnschlussDispRep::rxInit();
        // Must follow the rxInit calls, as it links the classes registered so far. The views below
        // use the class descriptors and therefore come after it.
        acrxBuildClassHierarchy();
        // Both representations are registered for the component class, one for the body and one
        // for the connection arrows. This happens before any component is created or drawn;
        // without a registration its share would be missing from the measured draw.
        QenDispRepMgr::instance()->registerView(qenDbNetComponentBodyDispRep::desc(), qenDbNetComponent::desc(),
                                                L"A_Koerper", L"Bauteil");
        QenDispRepMgr::instance()->registerView(QenAnschlussDispRep::desc(), qenDbNetComponent::desc(),
                                                L"I_Anschlusspfeile", L"Anschlusspfeile");
        acDocManager->appContextNewDocument(nullptr);
        AcDbDatabase* db = acDocManager->curDocument()->database();
        const AcDbObjectId body = addBody(db);
        std::vector<AcDbObjectId> made;
        made.reserve(kComponents);
        // The space stays open for write while the components are appended, which saves 10,000
        // reopenings. It closes when the lambda returns, before anything is drawn.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        for (int i = 0; i < kComponents; ++i) {
            auto* component = new qenDbNetComponent();
            // A hundred components to a row, 150 apart, with rows 80 apart: i = 250 is placed at
            // (50 * 150, 2 * 80) = (7500, 160). The bodies are 100 long and 49 high, so neighbours
            // do not touch.
            component->transformBy(AcGeMatrix3d::translation(AcGeVector3d((i % 100) * 150.0, (i / 100) * 80.0, 0)));
            // Only the body block is given and the other data stays empty, so the components
            // differ in nothing but their position.
            component->setMainData(body, {}, {}, {}, {});
            AcDbObjectId id;
            space->appendAcDbEntity(id, component);
            // After the append the database owns the component. Closing it ends the write access,
            // which the draw needs gone to open the component for read.
            component->close();
            made.push_back(id);
        }
        return made;
    }();
    return ids;
}

void BM_NetComponentViewportDraw(benchmark::State& state)
{
    // Must come first, because it creates the document whose database the recording is given two
    // lines below.
    const std::vector<AcDbObjectId>& ids = components();
    AcGiRecording recording;
    recording.setDatabase(acDocManager->curDocument()->database());
    std::size_t primitives = 0;
    for (auto _ : state) {
        primitives = 0;
        for (int i = 0; i < kComponents; ++i) {
            if (i % kBatch == 0) {
                primitives += recording.primitives().size();
                recording.clear();
            }
            // Opening the component is part of the measured time. The pointer closes it again at
            // the end of the pass.
            AcDbObjectPointer<qenDbNetComponent> component(ids[static_cast<std::size_t>(i)], AcDb::kForRead);
            component->viewportDraw(&recording.viewportDraw());
        }
        primitives += recording.primitives().size();
        benchmark::DoNotOptimize(primitives);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["primitives"] = static_cast<double>(primitives);
}

}  // namespace

BENCHMARK(BM_NetComponentViewportDraw)->Unit(benchmark::kMillisecond);
