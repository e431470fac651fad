/*
 * Draws a block definition either under a pushed model transform or, when nested, as transformed
 * copies of its entities. drawBlockContents picks the path; drawEntities walks the block and hands
 * block references to drawReferenced, which opens the inner block and recurses. Unnested recursion
 * goes back through drawBlockContents and so stacks a further model transform, while nested
 * recursion multiplies matrices and pushes nothing. Blocks, entities and layers are opened for
 * read only.
 */
#include "pelmor/display/qenPipeBlockDraw.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>

#include <memory>

namespace {

bool isOwnColor(const AcCmEntityColor& color) { return !color.isByBlock() && !color.isByLayer(); }

void drawEntities(const AcDbEntity* owner, const AcDbBlockTableRecord* block, const AcGeMatrix3d& xform,
                  AcGiCommonDraw* draw, bool nested);

// Each entity of the block from the start, erased ones skipped, open for read while fn runs.
template <class Fn>
void forEachEntity(const AcDbBlockTableRecord* block, Fn fn)
{
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (const_cast<AcDbBlockTableRecord*>(block)->newIterator(raw, true, true) != Acad::eOk || raw == nullptr)
        return;
    // The caller owns the iterator that newIterator hands out, so it is deleted here on leaving
    // the function.
    const std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (it->start(true, true); !it->done(); it->step(true, true)) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened is passed over and the walk goes on.
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || entity == nullptr)
            continue;
        fn(entity);
        // The entity is closed here after each call, so fn must neither close it nor keep the
        // pointer.
        entity->close();
    }
}

void drawReferenced(const AcDbBlockReference* reference, const AcGeMatrix3d& xform, AcGiCommonDraw* draw,
                    bool nested)
{
    AcDbObjectPointer<AcDbBlockTableRecord> inner(reference->blockTableRecord(), AcDb::kForRead);
    if (inner.openStatus() != Acad::eOk)
        return;
    // Nested, the product applies the reference's own transform first and the outer xform second.
    // Otherwise only the own transform is passed, because the outer one is already on the
    // geometry's stack.
    if (nested)
        drawEntities(reference, inner.object(), xform * reference->blockTransform(), draw, true);
    else
        drawBlockContents(reference, inner.object(), reference->blockTransform(), draw, false);
}

void drawEntities(const AcDbEntity* owner, const AcDbBlockTableRecord* block, const AcGeMatrix3d& xform,
                  AcGiCommonDraw* draw, bool nested)
{
    AcGiGeometry* geometry = draw->rawGeometry();
    AcGiSubEntityTraits& traits = draw->subEntityTraits();
    forEachEntity(block, [&](AcDbEntity* entity) {
        if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity)) {
            drawReferenced(reference, xform, draw, nested);
            return;
        }
        if (nested) {
            // A transformed copy: the block's own entity stays as it is in the drawing.
            AcDbEntity* copy = nullptr;
            // An entity that cannot be copied under this transform is left out of the picture; the
            // others are still drawn.
            if (entity->getTransformedCopy(xform, copy) != Acad::eOk || copy == nullptr)
                return;
            const std::unique_ptr<AcDbEntity> owned(copy);
            // The colour is read from the block's entity, not from the copy, and set before the
            // draw it applies to.
            traits.setColor(entity->colorIndex());
            geometry->draw(owned.get());
            return;
        }
        if (isOwnColor(entity->entityColor()))
            traits.setTrueColor(entity->entityColor());
        geometry->draw(entity);
    });
    (void)owner;
}

}  // namespace

void drawBlockContents(const AcDbEntity* owner, const AcDbBlockTableRecord* block, const AcGeMatrix3d& xform,
                       AcGiCommonDraw* draw, bool nested)
{
    if (block == nullptr || draw == nullptr || draw->rawGeometry() == nullptr)
        return;
    if (nested) {
        drawEntities(owner, block, xform, draw, true);
        return;
    }
    AcGiGeometry* geometry = draw->rawGeometry();
    geometry->pushModelTransform(xform);
    const AcGiContext* context = draw->context();
    // A missing context counts as not plotting, so the block is then drawn as a whole.
    if (draw->regenType() == kAcGiHideOrShadeCommand && context != nullptr && context->isPlotGeneration()) {
        // The layer's colour is set before the entities, so that it is in place when the first of
        // them is drawn.
        if (owner != nullptr && owner->entityColor().isByLayer()) {
            AcDbObjectPointer<AcDbLayerTableRecord> layer(owner->layerId(), AcDb::kForRead);
            if (layer.openStatus() == Acad::eOk) {
                const AcCmColor color = layer->color();
                if (color.isByACI())
                    draw->subEntityTraits().setColor(static_cast<std::uint16_t>(color.colorIndex()));
                else
                    draw->subEntityTraits().setTrueColor(color.entityColor());
            }
        }
        drawEntities(owner, block, xform, draw, false);
    } else {
        geometry->draw(const_cast<AcDbBlockTableRecord*>(block));
    }
    // Nothing between push and pop returns early; a new exit there would leave xform applied to
    // later drawing.
    geometry->popModelTransform();
}
