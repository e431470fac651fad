#include "DemoHiddenLine.h"
#include "DemoLayout.h"

#include "corvex/hiddenline/qenHLR.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>
#include <mfc/Format.h>

#include <string>

namespace demo {

namespace {

// The objects of model space, their layers and extents (what they draw where they have no
// geometric extents, such as a net component without a body), and the extents of them all;
// blank counts the objects that draw nothing.
bool collectModel(AcDbDatabase* db, AcArray<AcDbObjectId>& ids, AcArray<AcDbObjectId>& layers,
                  AcArray<AcDbExtents>& extents, AcDbExtents& all, int& blank)
{
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return false;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcDbExtents box;
        if (entity.openStatus() != Acad::eOk)
            continue;
        if (entity->getGeomExtents(box) != Acad::eOk || box.isEmpty())
            box = drawnExtents(db, entity.object());
        if (box.isEmpty()) {
            ++blank;
            continue;
        }
        ids.append(id);
        layers.append(entity->layerId());
        extents.append(box);
        all.addExt(box);
    }
    return !ids.isEmpty();
}

// The blocks of the references and the curves they hold.
void countLines(const AcArray<AcDbEntity*>& out, int& blocks, int& curves)
{
    for (AcDbEntity* entity : out) {
        const auto* reference = AcDbBlockReference::cast(entity);
        if (reference == nullptr)
            continue;
        AcDbBlockTableRecordPointer block(reference->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() != Acad::eOk)
            continue;
        ++blocks;
        curves += static_cast<int>(block->entityIds().size());
    }
}

}  // namespace

const wchar_t* addHiddenLineView(AcDbDatabase* db, const wchar_t* before)
{
    if (before == nullptr)
        return nullptr;
    AcArray<AcDbObjectId> ids, layers;
    AcArray<AcDbExtents> extents;
    AcDbExtents all;
    int blank = 0;
    if (!collectModel(db, ids, layers, extents, all, blank))
        return before;
    const AcGePoint3d center = all.minPoint() + (all.maxPoint() - all.minPoint()) / 2.0;
    // The whole plan seen from the south-east fits into the square viewport.
    const double size = all.minPoint().distanceTo(all.maxPoint());

    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return before;
    AcDbBlockTableRecord* paper = nullptr;
    const Acad::ErrorStatus opened = table->getAt(ACDB_PAPER_SPACE, paper, AcDb::kForWrite);
    table->close();
    if (opened != Acad::eOk)
        return before;
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(AcGePoint3d(150.0, 100.0, 0.0));
    viewport->setWidth(200.0);
    viewport->setHeight(200.0);
    viewport->setViewDirection(AcGeVector3d(1.0, -1.0, 1.0));
    viewport->setViewTarget(center);
    viewport->setCustomScale(200.0 / size);
    AcDbObjectId viewportId;
    if (paper->appendAcDbEntity(viewportId, viewport) != Acad::eOk) {
        delete viewport;
        paper->close();
        return before;
    }

    viewport->close();
    // Read-only while the view is made: the objects' display looks the viewport up.
    AcDbObjectPointer<AcDbViewport> reading(viewportId, AcDb::kForRead);
    if (reading.openStatus() != Acad::eOk) {
        paper->close();
        return before;
    }
    AcArray<AcDbEntity*> out;
    const bool done = qenHLR::getProjectionOfViewport(out, reading.object(), ids, layers, extents, nullptr, nullptr);
    reading.close();
    int blocks = 0, curves = 0;
    countLines(out, blocks, curves);
    // The caller places the references: over the viewport in paper space.
    for (AcDbEntity* entity : out) {
        if (paper->appendAcDbEntity(entity) == Acad::eOk)
            entity->close();
        else
            delete entity;
    }
    paper->close();
    if (!done)
        return before;
    static std::wstring line;
    line = qenmfc::format(L"%s\n== Layout viewport ==\nHidden-line view of the whole model (%d objects, %d more that "
                          L"draw nothing) seen from the south-east: %d blocks of %d lines and polylines in paper space",
                          before, ids.length(), blank, blocks, curves);
    return line.c_str();
}

}  // namespace demo
