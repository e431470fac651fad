// Speed of exploding a building-services entity into primitive entities: an entity drawing
// 1,000 shells (cubes of six quadrilaterals, 6,000 3D faces) and 100 meshes of 50 x 50
// vertices (100 polyface meshes of 2,500 vertices and 2,401 face records).
#include "corvex/framework/qenDbBaseObject.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiViewportGeometry.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// An entity that draws a fixed set of cubes and meshes is exploded, and the time of that call is
// measured. Its subViewportDraw supplies the geometry, and the benchmark puts one such entity into
// a new document for each iteration. The result is expected as a single block reference, whose
// block is then walked with the clock stopped to count the entities in it. The class has to be
// registered after its base class and before the first entity is created.
class ExplodeBenchEntity : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(ExplodeBenchEntity);

protected:
    void subViewportDraw(AcGiViewportDraw* mode) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override
    {
        // A fixed box around everything drawn: the cubes reach X 98.5 and Y 61, and the highest
        // mesh stays below Z 7.1.
        extents = AcDbExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 10));
        return Acad::eOk;
    }
};
ACRX_DXF_DEFINE_MEMBERS(ExplodeBenchEntity, qenDbBaseObject, 25, 0, AcDb::kEraseAllowed, EXPLODEBENCHENTITY,
                        CorvexBench)

namespace {

constexpr int kShells = 1000;
constexpr int kMeshes = 100;
constexpr std::uint32_t kMeshSize = 50;

// 2,500 points, row by row with j running fastest, as mesh expects them. They are built once and
// shared by all the meshes, which differ only in the transform in force while drawing.
const std::vector<AcGePoint3d>& meshGrid()
{
    static const std::vector<AcGePoint3d> grid = [] {
        std::vector<AcGePoint3d> made;
        for (std::uint32_t i = 0; i < kMeshSize; ++i)
            for (std::uint32_t j = 0; j < kMeshSize; ++j)
                made.emplace_back(j * 0.5, i * 0.5, 0.01 * ((i * j) % 13));
        return made;
    }();
    return grid;
}

}  // namespace

void ExplodeBenchEntity::subViewportDraw(AcGiViewportDraw* mode)
{
    // Each face is its corner count followed by that many indexes into corners. Six faces of 1 + 4
    // numbers give the 30 entries passed to shell.
    static const std::int32_t cubeFaces[30] = {4, 0, 1, 2, 3, 4, 4, 7, 6, 5, 4, 0, 4, 5, 1,
                                               4, 1, 5, 6, 2, 4, 2, 6, 7, 3, 4, 3, 7, 4, 0};
    for (int s = 0; s < kShells; ++s) {
        // Cubes of side 1 stand 2.5 apart, 40 to a row; cube 95 is in column 15 of row 2, at
        // (37.5, 5).
        const double x = (s % 40) * 2.5, y = (s / 40) * 2.5;
        const AcGePoint3d corners[8] = {{x, y, 0},     {x + 1, y, 0},     {x + 1, y + 1, 0},     {x, y + 1, 0},
                                        {x, y, 1},     {x + 1, y, 1},     {x + 1, y + 1, 1},     {x, y + 1, 1}};
        mode->geometry().shell(8, corners, 30, cubeFaces);
    }
    for (int m = 0; m < kMeshes; ++m) {
        // Lifts each mesh 0.05 above the one before, so mesh 20 starts at Z 3. The pop below must
        // match this push, or the shifts would add up from mesh to mesh.
        mode->geometry().pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 2.0 + m * 0.05)));
        mode->geometry().mesh(kMeshSize, kMeshSize, meshGrid().data());
        mode->geometry().popModelTransform();
    }
}

namespace {

void BM_ExplodeShellsAndMeshes(benchmark::State& state)
{
    // A static initialiser runs once per process, so the classes aren't registered again when the
    // benchmark function is called repeatedly.
    static const bool registered = [] {
        qenDbBaseObject::rxInit();
        ExplodeBenchEntity::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With a new document per iteration, results of earlier explosions don't pile up in the
        // database being timed.
        acDocManager->appContextNewDocument(nullptr);
        AcApDocument* doc = acDocManager->curDocument();
        AcDbDatabase* db = doc->database();
        auto* entity = new ExplodeBenchEntity();
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite);
        // The entity stays open after being appended, so it can be exploded through the same
        // pointer; it is closed once the clock has stopped.
        space->appendAcDbEntity(entity);
        space->close();
        state.ResumeTiming();

        AcDbVoidPtrArray pieces;
        entity->explode(pieces);

        state.PauseTiming();
        entity->close();
        // Takes over the piece so that it is deleted here. Any other number of pieces, or a piece
        // of another class, leaves the pointer null and adds nothing to the count.
        std::unique_ptr<AcDbBlockReference> reference(
            pieces.length() == 1 ? AcDbBlockReference::cast(static_cast<AcRxObject*>(pieces[0])) : nullptr);
        if (reference != nullptr) {
            AcDbBlockTableRecord* block = nullptr;
            if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
                AcDbBlockTableRecordIterator* it = nullptr;
                block->newIterator(it);
                for (; !it->done(); it->step())
                    ++made;
                delete it;
                block->close();
            }
        }
        // The reference names a block in this document's database, so it is released before the
        // document is closed.
        reference.reset();
        acDocManager->closeDocument(doc);
        state.ResumeTiming();
    }
    // The count was summed over all iterations, so it is divided to give the entities of one
    // explosion.
    state.counters["entities"] = benchmark::Counter(static_cast<double>(made) / state.iterations());
}
BENCHMARK(BM_ExplodeShellsAndMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
