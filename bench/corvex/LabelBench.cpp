// Labels: 1,000 components with two labels each moved in one command and worked off when the
// command ends, and 1,000 labels drawn cold (their texts built from the block's templates) and
// warm (the texts kept from the draw before).
#include "corvex/annotation/qenDbLabel.h"
#include "corvex/annotation/qenLabelCommandReactor.h"
#include "corvex/annotation/qenLabelManager.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>
#include <acad/AcEdCommand.h>
#include <acad/AcGiRecording.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The number of components, and also the number of labels one drawing pass covers, although the
// drawing holds twice as many labels.
constexpr int kComponents = 1000;

// The ids are kept in creation order, so labels[2 * i] and labels[2 * i + 1] belong to
// components[i]. The database belongs to the document and is only borrowed here. Ids are stored
// instead of pointers because objects are opened and closed again around each use.
struct LabelledDrawing {
    AcDbDatabase* db = nullptr;
    std::vector<AcDbObjectId> components;
    std::vector<AcDbObjectId> labels;
};

// Makes the one block that all labels share. The words between the angle brackets (NAME, WIDTH,
// LENGTH) recur as the attribute names given to createLabel in drawing(), so a renamed template
// needs the same change there.
AcDbObjectId addLabelBlock(AcDbDatabase* db)
{
    AcDbBlockTableRecordPointer block;
    block.create();
    block->setName(L"BENCH_LABEL");
    AcDbObjectId id;
    AcDbBlockTablePointer table(db, AcDb::kForWrite);
    table->add(id, block);
    for (const wchar_t* text : {L"<<NAME>>", L"<<DN |WIDTH| mm>>", L"<<+ LENGTH>>"}) {
        AcDbObjectPointer<AcDbText> line;
        line.create();
        line->setTextString(text);
        // The y position comes from the number of entities already in the block, read before this
        // text is appended. The three texts therefore land at 0, -1.5 and -3.0, and the frame line
        // at -4.5 continues the same spacing.
        line->setPosition(AcGePoint3d(0.0, static_cast<double>(block->entityIds().size()) * -1.5, 0.0));
        block->appendAcDbEntity(line);
    }
    AcDbObjectPointer<AcDbLine> frame;
    frame.create();
    frame->setStartPoint(AcGePoint3d(0.0, -4.5, 0.0));
    frame->setEndPoint(AcGePoint3d(12.0, -4.5, 0.0));
    block->appendAcDbEntity(frame);
    return id;
}

// The drawing: components (lines) with two labels each, made once.
LabelledDrawing& drawing()
{
    // The static initializer runs on the first call only. The benchmark library may enter a
    // benchmark function several times while it settles the iteration count, and the labels must
    // not be built again each time.
    static LabelledDrawing made = [] {
        // The classes are registered first and the hierarchy is built after them, before a
        // document exists that could hold their objects. The reactor is installed ahead of the
        // first command, so that it is in place when BM_MovedComponentsAtCommandEnd ends one.
        qenDbLabel::rxInit();
        qenLabelManager::rxInit();
        acrxBuildClassHierarchy();
        qenLabelCommandReactor::install();
        acDocManager->appContextNewDocument(nullptr);
        LabelledDrawing d;
        d.db = acDocManager->curDocument()->database();
        const AcDbObjectId block = addLabelBlock(d.db);
        for (int i = 0; i < kComponents; ++i) {
            // Fifty components to a row at a pitch of 30: i = 123 gives column 23 and row 2, so
            // the line starts at (690, 60). A line is 20 long, which leaves a gap of 10 to the
            // next.
            const AcGePoint3d start((i % 50) * 30.0, (i / 50) * 30.0, 0.0);
            auto* line = new AcDbLine(start, start + AcGeVector3d(20.0, 0.0, 0.0));
            AcDbObjectId id;
            {
                // The inner scope closes the space before createLabel runs, so it is not still
                // open for write while the labels are made. The line is only closed, not deleted,
                // since the database owns it after the append.
                AcDbBlockTableRecordPointer space(d.db->currentSpaceId(), AcDb::kForWrite);
                space->appendAcDbEntity(id, line);
                line->close();
            }
            d.components.push_back(id);
            for (const wchar_t* kind : {L"BENCH_NAME", L"BENCH_SIZE"}) {
                // Both labels of a component get the same block, position and attribute values and
                // differ only in their kind. The component's id ties the label to the line that
                // BM_MovedComponentsAtCommandEnd moves later.
                d.labels.push_back(qenLabelManager::createLabel(
                    kind, qenDbLabel::kShowPointer | qenDbLabel::kFollowComponent, block, id, start,
                    start + AcGeVector3d(5.0, 10.0, 0.0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                    {{L"NAME", L"Pumpe"}, {L"WIDTH", L"100"}, {L"LENGTH", L"5"}, {L"LENGTH_UNIT", L"m"}},
                    AcDbObjectId::kNull, qenEntPropsContainer(), 0));
            }
        }
        return d;
    }();
    return made;
}

void BM_MovedComponentsAtCommandEnd(benchmark::State& state)
{
    LabelledDrawing& d = drawing();
    // The offset changes sign after each iteration, so the components swing between two positions
    // one unit apart and do not drift away however many iterations run.
    double offset = 1.0;
    for (auto _ : state) {
        qenacad::CommandScope command(L"MOVE");
        for (const AcDbObjectId& id : d.components) {
            // The pointer closes the component at the end of each pass, so none is still open when
            // the command ends and the labels are worked off.
            AcDbObjectPointer<AcDbEntity> component(id, AcDb::kForWrite);
            component->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, offset, 0.0)));
        }
        offset = -offset;
        // Ended explicitly inside the timed loop, so that the work on the labels counts as part of
        // the iteration.
        command.end();  // the labels follow here
    }
    // Items are labels, not components: two for each moved component, 2,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kComponents * 2);
}

void drawLabels(benchmark::State& state, bool cold)
{
    LabelledDrawing& d = drawing();
    AcGiRecording recording;
    recording.setDatabase(d.db);
    std::size_t primitives = 0;
    for (auto _ : state) {
        // Resetting happens with the timer stopped, so the cold figure holds the building of the
        // texts but not the clearing. It covers all 2,000 labels, more than the pass below draws.
        if (cold) {
            state.PauseTiming();
            for (const AcDbObjectId& id : d.labels) {
                AcDbObjectPointer<qenDbLabel> label(id, AcDb::kForRead);
                label->resetAttributes();
            }
            state.ResumeTiming();
        }
        primitives = 0;
        for (int i = 0; i < kComponents; ++i) {
            // Takes the first 1,000 ids, which are both labels of the first 500 components.
            // Opening and closing the label is part of the measured time.
            AcDbObjectPointer<qenDbLabel> label(d.labels[static_cast<std::size_t>(i)], AcDb::kForRead);
            label->viewportDraw(&recording.viewportDraw());
        }
        // The count must be read before the clear. Emptying the recording each time keeps it from
        // growing over the iterations, so the counter reports the primitives of a single pass.
        primitives = recording.primitives().size();
        recording.clear();
        benchmark::DoNotOptimize(primitives);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["primitives"] = static_cast<double>(primitives);
}

void BM_DrawLabelsCold(benchmark::State& state) { drawLabels(state, true); }
void BM_DrawLabelsWarm(benchmark::State& state) { drawLabels(state, false); }

}  // namespace

BENCHMARK(BM_MovedComponentsAtCommandEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabelsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLabelsWarm)->Unit(benchmark::kMillisecond);
