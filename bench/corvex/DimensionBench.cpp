// Dimensions: 10,000 dimensions of the building-services style drawn in the model, and 10,000
// viewport-dependent ones drawn in another viewport of their viewport's group (each draw looks
// the group up).
#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/annotation/LinearDim.h"
#include "corvex/annotation/qenDbBemassung.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenGroupUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Drawing of dimensions into a recording is timed for two equally large sets that share one
// database. The first call of drawing() builds 20,000 dimensions, half without a viewport and half
// tied to one of two grouped paper space viewports. drawDimensions then opens the ids of one set
// in turn, draws each dimension and counts what was recorded. For the tied set the recording's
// view is first pointed at the other viewport of the group.
constexpr int kDimensions = 10000;

// The two id lists are told apart by the viewport given to the dimension: plain ones got a null
// id, dependent ones a viewport other than groupedViewport.
struct DimensionedDrawing {
    AcDbDatabase* db = nullptr;
    std::vector<AcDbObjectId> plain;
    std::vector<AcDbObjectId> dependent;
    AcDbObjectId groupedViewport;
};

// The new viewport belongs to the database once appended and is closed before the return, so
// callers can open it again by its id.
AcDbObjectId addViewport(AcDbDatabase* db, const AcGePoint3d& center)
{
    AcDbBlockTablePointer table(db, AcDb::kForRead);
    AcDbObjectId paperId;
    table->getAt(ACDB_PAPER_SPACE, paperId);
    // Only the id of the paper space was needed, so the table is closed before the record is
    // opened for write.
    table.close();
    AcDbBlockTableRecordPointer paper(paperId, AcDb::kForWrite);
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(center);
    viewport->setWidth(200.0);
    viewport->setHeight(100.0);
    AcDbObjectId id;
    paper->appendAcDbEntity(id, viewport);
    viewport->close();
    return id;
}

DimensionedDrawing& drawing()
{
    static DimensionedDrawing made = [] {
        qenDbBemassung::rxInit();
        CQenBemDictRecord::rxInit();
        acrxBuildClassHierarchy();
        acDocManager->appContextNewDocument(nullptr);
        DimensionedDrawing d;
        d.db = acDocManager->curDocument()->database();
        GetQeNtarVarsPtr()->make_set(L"BEMSTILNAME", CString(L"Standard"), eVarSaveDwg);
        LinearDim builder;
        builder.initParameter(AcDbObjectId::kNull);
        const AcDbObjectId own = addViewport(d.db, AcGePoint3d(100, 50, 0));
        d.groupedViewport = addViewport(d.db, AcGePoint3d(400, 50, 0));
        AcDbObjectIdArray views;
        views.append(d.groupedViewport);
        views.append(own);
        // Puts both viewports into one group. The dependent dimensions carry own but are drawn in
        // groupedViewport, so the two are related through this group alone.
        CreateGroup(views, L"VIEWS");
        AcDbBlockTableRecordPointer space(d.db->currentSpaceId(), AcDb::kForWrite);
        for (int i = 0; i < 2 * kDimensions; ++i) {
            // Fills rows of 100: index 12,345 falls in column 45 of row 123 and starts at (135000,
            // 12300, 0).
            const AcGePoint3d first((i % 100) * 3000.0, (i / 100) * 100.0, 0.0);
            // Lengths run from 1000 to 2999, below the column pitch of 3000, so dimensions in a
            // row don't overlap; index 12,345 gets 1345.
            const AcGePoint3d second = first + AcGeVector3d(1000.0 + i % 2000, 0.0, 0.0);
            const AcGeVector3d below(0.0, -builder.lineSpacing(), 0.0);
            auto* dimension = new qenDbBemassung();
            dimension->set(i < kDimensions ? AcDbObjectId::kNull : own, builder.viewDirection(),
                           builder.horizontalAxis(), builder.styleId(), builder.scaleFactor(), builder.drawingUnit(),
                           first + below, second + below, AcGeVector3d::kZAxis, first, second, builder.leftArrowId(),
                           builder.rightArrowId(), builder.textStyleId(), CString(L"DN 100"), 0, 1);
            AcDbObjectId id;
            space->appendAcDbEntity(id, dimension);
            dimension->close();
            (i < kDimensions ? d.plain : d.dependent).push_back(id);
        }
        return d;
    }();
    return made;
}

void drawDimensions(benchmark::State& state, bool dependent)
{
    DimensionedDrawing& d = drawing();
    const std::vector<AcDbObjectId>& ids = dependent ? d.dependent : d.plain;
    AcGiRecording recording;
    recording.setDatabase(d.db);
    if (dependent)
        recording.view().viewportObjectId = d.groupedViewport;
    std::size_t primitives = 0;
    for (auto _ : state) {
        // Restarted in each pass, so the counter reports the primitives of one pass and doesn't
        // grow with the number of iterations.
        primitives = 0;
        // Cleared after each dimension: a recording of 150,000 primitives costs more than drawing them.
        for (const AcDbObjectId& id : ids) {
            // Opening and closing the dimension is part of the measured time.
            AcDbObjectPointer<qenDbBemassung> dimension(id, AcDb::kForRead);
            dimension->viewportDraw(&recording.viewportDraw());
            // The recording holds this dimension's primitives only, so they have to be counted
            // before clear drops them.
            primitives += recording.primitives().size();
            recording.clear();
        }
        benchmark::DoNotOptimize(primitives);
    }
    state.SetItemsProcessed(state.iterations() * kDimensions);
    state.counters["primitives"] = static_cast<double>(primitives);
}

void BM_DrawDimensions(benchmark::State& state) { drawDimensions(state, false); }
void BM_DrawViewportDependentDimensions(benchmark::State& state) { drawDimensions(state, true); }

}  // namespace

BENCHMARK(BM_DrawDimensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawViewportDependentDimensions)->Unit(benchmark::kMillisecond);
