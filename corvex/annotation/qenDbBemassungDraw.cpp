// Drawing and exploding of the dimension.
#include "corvex/annotation/qenDbBemassung.h"

#include "halvik/qenGroupUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The arrows turn outward when the line is shorter than this many main-text widths.
constexpr double kOutsideArrowsFactor = 1.1;

// Whether the viewport belongs to the first group of the entity member.
bool inFirstGroupOf(const AcDbObjectId& member, const AcDbObjectId& viewport)
{
    // A null member, or one for which no group is found, never reaches the group query. The answer
    // is then false and the dimension stays hidden on this path.
    AcDbObjectId group;
    if (member.isNull() || GetFirstGroupOfEntity(member, group) == 0)
        return false;
    AcDbObjectIdArray ids;
    GetGroupObjects(group, AcDbViewport::desc(), ids);
    return ids.contains(viewport);
}

// Measures along X in the text's own coordinates, before the placement matrix is applied. A
// missing or empty text, or one without extents, counts as 0 wide, and then the arrows are never
// turned outward.
double textWidth(const AcDbText* text)
{
    AcDbExtents extents;
    if (text == nullptr || *text->textStringConst() == L'\0' || text->getGeomExtents(extents) != Acad::eOk)
        return 0.0;
    return extents.maxPoint().x - extents.minPoint().x;
}

}  // namespace

// For a line along (1,0,0) and the normal (0,0,1), across becomes (0,-1,0) and up (0,0,-1), so the
// block's Z axis points against the normal. All three axes carry scale times arrow size, so the
// block is sized and placed in one step.
AcGeMatrix3d qenDbBemassung::arrowTransform(const AcGePoint3d& point) const
{
    const Data& d = *m_data;
    const double size = d.scale * d.arrowSize;
    const AcGeVector3d along = lineDirection();
    const AcGeVector3d across = along.crossProduct(d.normal);
    const AcGeVector3d up = along.crossProduct(across);
    AcGeMatrix3d matrix;
    matrix.setCoordSystem(point, along * size, across * size, (up.isZeroLength() ? AcGeVector3d::kZAxis : up.normal()) * size);
    return matrix;
}

bool qenDbBemassung::subWorldDraw(AcGiWorldDraw* mode)
{
    // Answering false makes AutoCAD call subViewportDraw for each viewport, which is where the
    // viewport dependency can be decided. Proxy graphics are recorded without a viewport, so they
    // are drawn here.
    if (mode == nullptr || mode->regenType() != kAcGiSaveWorldDrawForProxy)
        return false;
    assertReadEnabled();
    drawInto(mode);
    return true;
}

void qenDbBemassung::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    if (mode != nullptr && isDrawnIn(mode))
        drawInto(mode);
}

bool qenDbBemassung::isDrawnIn(AcGiViewportDraw* mode) const
{
    const Data& d = *m_data;
    if (!d.viewportDependent)
        return true;
    const AcDbObjectId drawn = mode->viewportObjectId();
    AcDbObjectId current;
    // The current viewport is looked up only while plotting. On screen current stays null and the
    // group test at the end is skipped for it.
    if (mode->context() != nullptr && mode->context()->isPlotGeneration())
        current = acdbCurrentViewportId(database());
    if (drawn.isNull() && current.isNull())
        return false;
    if (drawn == d.viewportId || current == d.viewportId)
        return true;
    if (inFirstGroupOf(drawn, d.viewportId))
        return true;
    return !current.isNull() && current != drawn && inFirstGroupOf(current, d.viewportId);
}

void qenDbBemassung::drawInto(AcGiCommonDraw* mode) const
{
    const Data& d = *m_data;
    AcGiGeometry& geometry = *mode->rawGeometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    const AcGeVector3d along = lineDirection();
    const AcGeVector3d side = sideDirection();

    // The start side is lengthened by the shift code as well. With shift code 2, an overshoot of
    // about 1 and scale 50, the line runs about 150 units past the start but only 50 past the end.
    const AcGePoint3d line[2] = {d.start - along * (shiftCode() + d.overshoot) * d.scale,
                                 d.end + along * d.overshoot * d.scale};
    traits.setColor(d.dimLineColor);
    geometry.polyline(2, line);

    traits.setColor(d.extLineColor);
    for (const AcGePoint3d& end : {d.start, d.end}) {
        // The side vector points towards the first measured point. With overshoot 1, length 5 and
        // scale 10, the line starts 10 units behind the dimension line and runs 50 units towards
        // the measured side.
        const AcGePoint3d extension[2] = {end - side * d.overshoot * d.scale, end + side * d.extLineLength * d.scale};
        geometry.polyline(2, extension);
    }

    traits.setColor(d.arrowColor);
    // A main text 20 wide gives a limit of 22, so a line of length 21 gets outward arrows and one
    // of length 22 does not.
    const bool outside = d.start.distanceTo(d.end) < kOutsideArrowsFactor * textWidth(d.mainText.get());
    const AcGeMatrix3d turn = outside ? AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis) : AcGeMatrix3d::kIdentity;
    const struct {
        AcDbObjectId block;
        AcGePoint3d at;
    } arrows[] = {{d.leftBlock, d.start}, {d.rightBlock, d.end}};
    for (const auto& arrow : arrows) {
        AcDbBlockTableRecord* block = nullptr;
        if (arrow.block.isNull() || acdbOpenObject(block, arrow.block, AcDb::kForRead) != Acad::eOk)
            continue;
        // The half turn stands on the right of the product, so it acts in the block's own
        // coordinates first and turns the arrow about its insertion point. The pop belongs to a
        // successful push only, which keeps the transform stack balanced.
        if (geometry.pushModelTransform(arrowTransform(arrow.at) * turn)) {
            geometry.draw(block);
            geometry.popModelTransform();
        }
        block->close();
    }

    for (const auto& [text, matrix] : {std::pair{d.mainText.get(), d.mainMatrix}, std::pair{d.secondText.get(), d.secondMatrix}}) {
        // The dimension owns its texts, so a later layer change of the dimension does not reach
        // them by itself. They are brought into line here, even though the method is const.
        if (text->layerId() != layerId())
            text->setLayer(layerId());
        // A text with colour index 0 borrows the dimension's colour for this draw only. Without
        // the reset to 0 below it would keep that colour after the dimension's own colour changes.
        const bool byBlock = text->colorIndex() == 0;
        if (byBlock)
            text->setColor(color());
        geometry.pushModelTransform(matrix);
        geometry.draw(text);
        geometry.popModelTransform();
        if (byBlock)
            text->setColorIndex(0);
    }
}

Acad::ErrorStatus qenDbBemassung::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    const Data& d = *m_data;
    const AcGeVector3d along = lineDirection();
    const AcGeVector3d side = sideDirection();
    const AcDbObjectId layer = layerId();
    // A negative colour index leaves the entity's own colour, which the texts use. The appended
    // entities pass to the caller, who owns them.
    auto add = [&](AcDbEntity* entity, int colorIndex) {
        entity->setLayer(layer);
        if (colorIndex >= 0)
            entity->setColorIndex(static_cast<std::uint16_t>(colorIndex));
        entitySet.append(entity);
    };
    add(new AcDbLine(d.start - along * d.overshoot * d.scale, d.end + along * d.overshoot * d.scale), d.dimLineColor);
    for (const AcGePoint3d& end : {d.start, d.end})
        add(new AcDbLine(end - side * d.overshoot * d.scale, end + side * d.extLineLength * d.scale), d.extLineColor);
    const struct {
        AcDbObjectId block;
        AcGePoint3d at;
    } arrows[] = {{d.leftBlock, d.start}, {d.rightBlock, d.end}};
    for (const auto& arrow : arrows) {
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, arrow.block);
        reference->setBlockTransform(arrowTransform(arrow.at));
        add(reference, d.arrowColor);
    }
    for (const auto& [text, matrix] : {std::pair{d.mainText.get(), d.mainMatrix}, std::pair{d.secondText.get(), d.secondMatrix}}) {
        // The copy is moved by the matrix itself, because a separate text has no pushed transform
        // to place it. The dimension's own text stays unplaced for further drawing.
        auto* copy = AcDbText::cast(text->clone());
        if (copy == nullptr)
            continue;
        copy->transformBy(matrix);
        add(copy, -1);
    }
    return Acad::eOk;
}
