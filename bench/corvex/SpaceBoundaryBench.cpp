// Speed of the space-boundary input: a building of 1,000 rooms (a 40 x 25 grid of 4 x 5 x 3 m
// rooms, each with a labelled IFC space, its slab below and above, a wall on its south and west
// side and an opening in the south wall) is collected (collectEntIdInfos), exported into the
// analysis objects (exportAllObjects) and its analysis kept in the drawing and read back (JSON
// out and back). Each stage is measured beside a bare walk of model space that opens every
// entity, in the same run; "ratio" is the stage's time over the walk's. The analysis itself
// (the library on the exported objects), the whole run behind the waiting dialog (analyseRombex)
// and the building tree of the analysis (IfcSerialisation::start) are measured the same way.
// prepareSpacesForAnalysis runs over 1,000 IFC spaces in a grid without labels (each pass on a
// fresh drawing: it makes 1,000 labels and tests every neighbour for a shared top face).
#include "corvex/spaceboundary/BoundaryExporter.h"
#include "corvex/spaceboundary/BoundaryExporterImpl.h"
#include "corvex/spaceboundary/IfcSerialisation.h"
#include "corvex/spaceboundary/SyncSpacesHelper.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenBlockInsert.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <cstdlib>
#include <string>

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
// Lengths are in millimetres. kWall is both the wall thickness and the gap between rooms in
// building(), so a west wall exactly fills the space up to the neighbouring room.
constexpr double kX = 4000.0, kY = 5000.0, kZ = 3000.0, kWall = 240.0, kSlab = 300.0;

// Hands a new entity over to the database. After the append and close the database owns it, so
// callers go on with the returned id and must not use or delete the pointer.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = GetSpaceRecord(db, ACDB_MODEL_SPACE, AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    entity->close();
    space->close();
    return id;
}

// Builds an axis-parallel solid by extruding the rectangle at lo.z up to hi.z. hi must exceed lo
// in all three directions; a slab from z = -300 to 0, for example, gets the height 300.
AcDbObjectId box(AcDbDatabase* db, const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    const AcGePoint3d c[4] = {lo, AcGePoint3d(hi.x, lo.y, lo.z), AcGePoint3d(hi.x, hi.y, lo.z),
                              AcGePoint3d(lo.x, hi.y, lo.z)};
    AcDbVoidPtrArray curves, regions;
    for (int i = 0; i < 4; ++i)
        curves.append(new AcDbLine(c[i], c[(i + 1) % 4]));
    AcDbRegion::createFromCurves(curves, regions);
    // The lines were never added to a database, so they still belong to this function and are
    // deleted here once the region exists.
    for (int i = 0; i < curves.length(); ++i)
        delete static_cast<AcDbEntity*>(curves[i]);
    auto* solid = new AcDb3dSolid();
    solid->extrude(static_cast<AcDbRegion*>(regions[0]), hi.z - lo.z);
    // The regions are likewise outside the database, and the solid no longer needs them after the
    // extrusion.
    for (int i = 0; i < regions.length(); ++i)
        delete static_cast<AcDbEntity*>(regions[i]);
    return appendToModelSpace(db, solid);
}

void setAttribute(const AcDbObjectId& id, const wchar_t* key, const CString& value)
{
    qenCadAttMan::setAttDef(id, qenCadAttDef(key, value, 1000001, false, false, eQenCadAttFmAttribs, 0, false,
                                             CString(), false));
}

AcDbObjectId ifcBox(AcDbDatabase* db, const wchar_t* entity, const CString& guid, const AcGePoint3d& lo,
                    const AcGePoint3d& hi, const wchar_t* normal = nullptr)
{
    const AcDbObjectId id = box(db, lo, hi);
    setAttribute(id, L"IFC_ENTITY", entity);
    setAttribute(id, L"IFC_GUID", guid);
    // Spaces and slabs are made without a normal. Walls and openings pass one as text with a
    // semicolon after each component, and it is saved on the object itself.
    if (normal)
        GetQeNtarVarsPtr()->make_set(L"normal", CString(normal), eVarSaveObject, id);
    return id;
}

// One cached test building. The document pointer is kept so that building() can make it current
// again; analysed stays empty until analysedBuilding() fills it.
struct Building {
    AcApDocument* document = nullptr;
    AcDbDatabase* db = nullptr;
    int entities = 0;
    std::unique_ptr<RombexAnalyseResult> analysed;
};

// The building of the rows (40 rooms each), made once in a document of its own, which becomes
// the current one.
Building& building(int rows = kRows)
{
    static std::map<int, Building> made;
    if (auto it = made.find(rows); it != made.end()) {
        // The stages work on the current document, and another benchmark may have switched it, so
        // a cached building must be made current again.
        acDocManager->setCurDocument(it->second.document);
        return it->second;
    }
    // References into a std::map stay valid when other sizes are added later, so callers may hold
    // on to the returned Building.
    Building& b = made[rows];
    {
        acDocManager->appContextNewDocument(nullptr);
        b.document = acDocManager->curDocument();
        b.db = b.document->database();
        Building& made = b;
        AcDbDatabase* db = made.db;
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForWrite);
        // The label block has a single attribute definition, RNAME. Its id, set by the add, is
        // what the block references below are made from.
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"RAUM");
        AcDbObjectId labelBlock;
        table->add(labelBlock, block);
        table->close();
        auto* tag = new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"", L"RNAME", L"?");
        block->appendAcDbEntity(tag);
        tag->close();
        block->close();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // The pitch is room plus wall, 4240 by 5240. Column 1 starts at x = 4240, and its
                // west wall covers 4000 to 4240, touching the east side of the room in column 0.
                const double x = c * (kX + kWall), y = r * (kY + kWall);
                CString guid;
                guid.Format(L"Raum_%d_%d", r, c);
                ifcBox(db, L"IFCSPACE()", guid, {x, y, 0}, {x + kX, y + kY, kZ});
                const AcDbObjectId label = appendToModelSpace(db, new AcDbBlockReference(AcGePoint3d(x, y, 0), labelBlock));
                // The room data lives in the label's attributes.
                AttributeEinfuegen(label);
                CRoomData room;
                // The same text, such as Raum_2_5, is the GUID of the space, the room name and the
                // IFC GUID in the label, which ties the label to its space.
                room.m_roomName = guid;
                room.m_ifcGuid = guid;
                room.WriteToBlockRef(label);
                ifcBox(db, L"IFCSLAB()", guid + L"_below", {x, y, -kSlab}, {x + kX, y + kY, 0});
                ifcBox(db, L"IFCSLAB()", guid + L"_above", {x, y, kZ}, {x + kX, y + kY, kZ + kSlab});
                // The wall lies on the low y side of the room, so the normal 0;1;0 points into the
                // room. The west wall does the same along x.
                const AcDbObjectId wall = ifcBox(db, L"IFCWALL()", guid + L"_south", {x, y - kWall, 0},
                                                 {x + kX, y, kZ}, L"0;1;0;");
                ifcBox(db, L"IFCWALL()", guid + L"_west", {x - kWall, y, 0}, {x, y + kY, kZ}, L"1;0;0;");
                // The opening spans the full wall thickness and is 1000 wide and 2100 high. The
                // wall solid is not cut; the two are tied together only by the handles stored
                // below.
                const AcDbObjectId opening = ifcBox(db, L"IFCOPENINGELEMENT()", guid + L"_opening",
                                                    {x + 1000, y - kWall, 0}, {x + 2000, y, 2100}, L"0;1;0;");
                // The handle is enclosed in colons, and the link is stored both ways: the wall
                // names the opening and the opening names the wall.
                const CString handles = L":" + handleStringFromObjId(opening, false) + L":";
                GetQeNtarVarsPtr()->make_set(L"RELATED_OBJECT_HANDLES", handles, eVarSaveObject, wall);
                GetQeNtarVarsPtr()->make_set(L"RELATED_OBJECT_HANDLES",
                                             L":" + handleStringFromObjId(wall, false) + L":", eVarSaveObject, opening);
                // One space, one label, two slabs, two walls and one opening per room, so 1,000
                // rooms give 7,000 entities.
                made.entities += 7;
            }
    }
    return b;
}

// Opens every entity of model space once.
double bareWalkSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    // The walk covers the current document, so the building under test must have been made current
    // before.
    AcDbBlockTableRecord* space = GetSpaceRecord(acDocManager->curDocument()->database(), ACDB_MODEL_SPACE, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    int n = 0;
    for (; !it->done(); it->step()) {
        AcDbEntity* e = nullptr;
        if (it->getEntity(e, AcDb::kForRead) == Acad::eOk) {
            ++n;
            e->close();
        }
    }
    // newIterator leaves the iterator to the caller, who has to delete it.
    delete it;
    space->close();
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the stage and then the bare walk in each iteration, but reports only the stage as iteration
// time. This takes effect only for benchmarks registered with UseManualTime.
template <class Stage>
void measure(benchmark::State& state, Stage stage, int rows = kRows)
{
    // Making the building, or switching back to it, happens before the loop and so is in neither
    // time.
    building(rows);
    double stageSeconds = 0.0, walkSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stage();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        stageSeconds += s;
        walkSeconds += bareWalkSeconds();
    }
    state.counters["walk_ms"] = benchmark::Counter(walkSeconds * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["stage_ms"] = benchmark::Counter(stageSeconds * 1000.0 / static_cast<double>(state.iterations()));
    // Both sums cover the same number of iterations, so their quotient is the ratio of the
    // averages: 120 ms against 4 ms gives 30. A walk time of zero yields 0 instead of a division
    // by zero.
    state.counters["ratio"] = benchmark::Counter(walkSeconds > 0.0 ? stageSeconds / walkSeconds : 0.0);
    state.counters["entities"] = benchmark::Counter(building(rows).entities);
}

void BM_SpaceBoundaryCollectEntIdInfos(benchmark::State& state)
{
    measure(state, [] { benchmark::DoNotOptimize(EntIdInfoCollector::collectEntIdInfos().size()); });
}

void BM_SpaceBoundaryExportAllObjects(benchmark::State& state)
{
    measure(state, [] {
        // A new exporter in each iteration starts the export without objects from the pass before;
        // its construction and destruction are part of the stage time.
        BoundaryExporterImpl exporter(1.0);
        benchmark::DoNotOptimize(exporter.exportAllObjects());
    });
}

// The analysis of the building, kept for the stages after it.
Building& analysedBuilding()
{
    Building& b = building();
    // The analysis runs once, for the default 1,000 rooms. Later calls only make the building
    // current and return the stored result.
    if (!b.analysed) {
        BoundaryExporterImpl exporter(1.0);
        b.analysed = std::make_unique<RombexAnalyseResult>(1.0);
        exporter.setAnalyseResult(b.analysed.get());
        exporter.exportAllObjects();
        exporter.addBoundaryProperties();
        // The input holds plain pointers into the exporter, so it is built after the export has
        // filled it, and the exporter must live until the analysis returns.
        RombexAnalysisInput input{exporter.settings().data(), exporter.rooms().get(), exporter.components().get(),
                                  exporter.container().get(), nullptr};
        const RombexAnalysisResult out = RBX::lib::rombex_analyzeRoomsAndComponents(&input);
        b.analysed->setAnalysisResult(RBX::RoomsPartitionWrapper(out.geometry), RBX::RoomsPartitionWrapper(out.properties),
                                      exporter.componentGuids(), exporter.roomIndices());
    }
    return b;
}

// The analysis at 400, 1,000 and 2,000 rooms; "per_room_us" is the time over the rooms.
void BM_SpaceBoundaryAnalysis(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    BoundaryExporterImpl exporter(1.0);
    // Makes the building of this size current before the export reads the drawing. Export and
    // boundary properties are done once, outside the measured stage.
    building(rows);
    exporter.exportAllObjects();
    exporter.addBoundaryProperties();
    const RombexAnalysisInput input{exporter.settings().data(), exporter.rooms().get(), exporter.components().get(),
                                    exporter.container().get(), nullptr};
    measure(state, [&input] {
        const RombexAnalysisResult out = RBX::lib::rombex_analyzeRoomsAndComponents(&input);
        benchmark::DoNotOptimize(RBX::lib::rombex_getTotalNumberOfSpaces(out.properties));
        // Both results are released in every iteration, and that time belongs to the stage.
        // analysedBuilding() passes them to wrappers instead.
        RBX::lib::rombex_destroy(out.geometry);
        RBX::lib::rombex_destroy(out.properties);
    }, rows);
    state.counters["rooms"] = rows * kColumns;
    // Milliseconds per stage become microseconds per room: 50 ms at 10 rows, which are 400 rooms,
    // give 125 us. A steady value across the sizes means linear growth.
    state.counters["per_room_us"] = state.counters["stage_ms"].value * 1000.0 / (rows * kColumns);
}

void BM_SpaceBoundaryAnalyseRombex(benchmark::State& state)
{
    measure(state, [] {
        BoundaryExporter exporter(1.0);
        // Exporter and result are made anew in each iteration, so no pass starts from the results
        // of an earlier one.
        RombexAnalyseResult result(1.0);
        benchmark::DoNotOptimize(exporter.analyseRombex(result, true));
    });
}

void BM_SpaceBoundaryBuildingTree(benchmark::State& state)
{
    // Fetched before measure() so that the first analysis of the building is not counted as part
    // of the stage.
    Building& b = analysedBuilding();
    std::size_t length = 0;
    measure(state, [&b, &length] {
        IfcSerialisation serialisation;
        CString text;
        serialisation.start(b.analysed.get(), text);
        // The length outlives the stage through the captured reference; the counter shows that of
        // the last iteration.
        length = static_cast<std::size_t>(text.GetLength());
    });
    state.counters["text_chars"] = benchmark::Counter(static_cast<double>(length));
}

// A grid of 40 x 25 IFC spaces of 4 x 5 x 3 m, side by side, without labels, in a new drawing.
void spaceGrid()
{
    acDocManager->appContextNewDocument(nullptr);
    AcDbDatabase* db = acDocManager->curDocument()->database();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            CString guid;
            guid.Format(L"Raum_%d_%d", r, c);
            // Its IFC attributes are kept in its "FmAttribs" tree.
            const AcDbObjectId id =
                ifcBox(db, L"IFCSPACE()", guid, {c * kX, r * kY, 0}, {(c + 1) * kX, (r + 1) * kY, kZ});
            GetQeNtarVarsPtr()->make_set(L"IFCPROPERTIES", L"Props {\n QEN_ROOM_NAME=" + guid + L"\n}\n",
                                         eVarSaveObject, id);
        }
}

// The room-label block file, made once.
void roomLabelFile()
{
    // The static writes the file once per process, while the setting below is made again on every
    // call.
    static const std::wstring file = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string path = std::string(dir ? dir : "/tmp") + "/qen_bench_raumstempel.dwg";
        // Widening char by char keeps only ASCII paths intact.
        const std::wstring wide(path.begin(), path.end());
        // This database belongs to no document, so writing the block file leaves the current
        // drawing as it is.
        AcDbDatabase block(true, true);
        AcDbBlockTableRecord* space = GetSpaceRecord(&block, ACDB_MODEL_SPACE, AcDb::kForWrite);
        auto* tag = new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"", L"RNAME", L"?");
        space->appendAcDbEntity(tag);
        tag->close();
        space->close();
        block.saveAs(wide.c_str());
        return wide;
    }();
    GetQeNtarVarsPtr()->make_set(L"PV_ROOM_LABEL_BLOCK", CString(file.c_str()), eVarSaveCfg);
}

void BM_PrepareSpacesForAnalysis(benchmark::State& state)
{
    for (auto _ : state) {
        // Grid and label file are prepared inside the loop but before the clock starts, so the
        // manual time covers only prepareSpacesForAnalysis.
        spaceGrid();
        roomLabelFile();
        const auto start = std::chrono::steady_clock::now();
        SyncSpacesHelper().prepareSpacesForAnalysis();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["spaces"] = benchmark::Counter(kRows * kColumns);
}

void BM_SpaceBoundaryJsonOutAndBack(benchmark::State& state)
{
    Building& b = analysedBuilding();
    measure(state, [&b] {
        b.analysed->serialiseAnalyseResult();
        // Reading into a new object makes the result come from the stored data and not from the
        // analysis still in memory.
        RombexAnalyseResult read(1.0);
        benchmark::DoNotOptimize(read.deserialiseAnalyseResult());
    });
}

}  // namespace

BENCHMARK(BM_SpaceBoundaryCollectEntIdInfos)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaceBoundaryExportAllObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SpaceBoundaryJsonOutAndBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The arguments are rows of 40 rooms: 10, 25 and 50 stand for 400, 1,000 and 2,000 rooms. The 25
// row building is the same cached one that the other stages use.
BENCHMARK(BM_SpaceBoundaryAnalysis)->Arg(10)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SpaceBoundaryAnalyseRombex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpaceBoundaryBuildingTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrepareSpacesForAnalysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
