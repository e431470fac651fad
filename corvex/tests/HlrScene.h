#pragma once
// Scenes of the hidden-line tests and benchmark: box solids in model space, a layout viewport
// looking at them, a run of the view generation over objects, and the lengths of the visible
// and hidden curves of the blocks it made (hidden ones told by their colour).
#include "corvex/hiddenline/qenHLR.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>

#include <vector>

namespace hlrscene {

// A box solid from a (not in a database); null when the modeller refuses it.
inline AcDb3dSolid* boxSolid(const AcGePoint3d& a, double dx, double dy, double dz)
{
    const AcGePoint3d c[4] = {a, a + AcGeVector3d(dx, 0, 0), a + AcGeVector3d(dx, dy, 0), a + AcGeVector3d(0, dy, 0)};
    AcDbVoidPtrArray curves, regions;
    for (int i = 0; i < 4; ++i)
        curves.append(new AcDbLine(c[i], c[(i + 1) % 4]));
    const bool made = AcDbRegion::createFromCurves(curves, regions) == Acad::eOk && regions.length() == 1;
    for (int i = 0; i < curves.length(); ++i)
        delete static_cast<AcDbEntity*>(curves[i]);
    auto* solid = new AcDb3dSolid();
    const bool extruded = made && solid->extrude(static_cast<AcDbRegion*>(regions[0]), dz) == Acad::eOk;
    for (int i = 0; i < regions.length(); ++i)
        delete static_cast<AcDbEntity*>(regions[i]);
    if (!extruded) {
        delete solid;
        return nullptr;
    }
    return solid;
}

// The entity appended to the space (closed); null when it cannot be.
inline AcDbObjectId append(AcDbDatabase* db, AcDbEntity* entity, const ACHAR* space = ACDB_MODEL_SPACE)
{
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (entity == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    AcDbBlockTableRecord* record = nullptr;
    const Acad::ErrorStatus es = table->getAt(space, record, AcDb::kForWrite);
    table->close();
    if (es != Acad::eOk)
        return id;
    if (record->appendAcDbEntity(id, entity) == Acad::eOk)
        entity->close();
    else
        delete entity;
    record->close();
    return id;
}

// A viewport of 100 x 100 in paper space at the centre, looking along the direction at the
// target, the view centre given, at the scale (paper units per model unit).
inline AcDbObjectId layoutViewport(AcDbDatabase* db, const AcGePoint3d& center, const AcGePoint2d& viewCenter,
                                   double scale, const AcGeVector3d& direction = AcGeVector3d::kZAxis,
                                   const AcGePoint3d& target = AcGePoint3d::kOrigin)
{
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(center);
    viewport->setWidth(100.0);
    viewport->setHeight(100.0);
    viewport->setViewDirection(direction);
    viewport->setViewTarget(target);
    viewport->setViewCenter(viewCenter);
    viewport->setCustomScale(scale);
    return append(db, viewport, ACDB_PAPER_SPACE);
}

// k x k cubes of the side, spaced by the pitch, from the origin.
inline std::vector<AcDbObjectId> cubeGrid(AcDbDatabase* db, int k, double side, double pitch, int colour)
{
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            AcDb3dSolid* cube = boxSolid(AcGePoint3d(i * pitch, j * pitch, 0.0), side, side, side);
            if (cube != nullptr)
                cube->setColorIndex(static_cast<std::uint16_t>(colour));
            ids.push_back(append(db, cube));
        }
    return ids;
}

// The objects that open, with their layers and extents, as the view generation takes them.
inline void objectsOf(const std::vector<AcDbObjectId>& ids, AcArray<AcDbObjectId>& entityIds,
                      AcArray<AcDbObjectId>& layerIds, AcArray<AcDbExtents>& extents)
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents box;
        entity->getGeomExtents(box);
        entityIds.append(id);
        layerIds.append(entity->layerId());
        extents.append(box);
        entity->close();
    }
}

// Runs the view generation over the objects, with their layers and extents.
inline bool project(const AcDbObjectId& viewportId, const std::vector<AcDbObjectId>& ids, AcArray<AcDbEntity*>& out,
                    qenHLRJob::CancelCallback cancel = nullptr, qenHLRJob::ProgressCallback progress = nullptr)
{
    AcArray<AcDbObjectId> entityIds, layerIds;
    AcArray<AcDbExtents> extents;
    objectsOf(ids, entityIds, layerIds, extents);
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool done = qenHLR::getProjectionOfViewport(out, viewport, entityIds, layerIds, extents, cancel, progress);
    viewport->close();
    return done;
}

struct Lengths {
    double visible = 0.0;
    double hidden = 0.0;
};

// What generated blocks hold: segments and lengths of visible and hidden curves (a curve of
// the hidden colour index is hidden), curves, polylines and the extents of their points.
struct Drawn {
    int visible = 0, hidden = 0;
    double visibleLength = 0.0, hiddenLength = 0.0;
    int curves = 0, polylines = 0;
    AcDbExtents extents;
};

// Adds the curves of the block and of the blocks nested in it.
inline void collect(const AcDbObjectId& blockId, int hiddenColour, Drawn& drawn)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
        return;
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        std::vector<AcGePoint3d> points;
        if (const auto* line = AcDbLine::cast(entity)) {
            points = {line->startPoint(), line->endPoint()};
        } else if (const auto* polyline = AcDbPolyline::cast(entity)) {
            for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
                AcGePoint3d p;
                polyline->getPointAt(i, p);
                points.push_back(p);
            }
            ++drawn.polylines;
        } else if (const auto* nested = AcDbBlockReference::cast(entity)) {
            const AcDbObjectId inner = nested->blockTableRecord();
            entity->close();
            collect(inner, hiddenColour, drawn);
            continue;
        }
        ++drawn.curves;
        const bool hidden = entity->colorIndex() == hiddenColour;
        entity->close();
        for (std::size_t i = 1; i < points.size(); ++i) {
            (hidden ? drawn.hidden : drawn.visible) += 1;
            (hidden ? drawn.hiddenLength : drawn.visibleLength) += points[i - 1].distanceTo(points[i]);
            drawn.extents.addPoint(points[i - 1]);
            drawn.extents.addPoint(points[i]);
        }
    }
}

// The blocks of the output's references to anonymous blocks (copies of named ones left out).
inline Drawn drawnOf(const AcArray<AcDbEntity*>& out, int hiddenColour)
{
    Drawn drawn;
    for (AcDbEntity* entity : out) {
        const auto* reference = AcDbBlockReference::cast(entity);
        AcDbBlockTableRecord* block = nullptr;
        if (reference == nullptr || acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
            continue;
        const bool generated = block->name().rfind(L"*U", 0) == 0;
        block->close();
        if (generated)
            collect(reference->blockTableRecord(), hiddenColour, drawn);
    }
    return drawn;
}

}  // namespace hlrscene
