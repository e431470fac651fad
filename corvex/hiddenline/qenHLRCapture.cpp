/*
 * Draws entities into the hidden-line collector and decides per entity whether it is drawn, copied
 * flat or dropped. prepareCapture() loads the view into the shared state, then drawIntoCapture()
 * asks isCapturedEntity() and draws what passes through the qenHLRGi contexts. Texts and
 * references with visible attributes leave for the output array instead, while labels and
 * dimensions are exploded and their pieces sent through drawIntoCapture() again. The state carries
 * the current transform, traits and entity index, so nested drawing must save and restore what it
 * changes.
 */
#include "corvex/hiddenline/qenHLRCapture.h"

#include "corvex/annotation/qenDbBemassung.h"
#include "corvex/annotation/qenDbLabel.h"
#include "corvex/capture/qenCaptureTraits.h"
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRGiContexts.h"
#include "corvex/hiddenline/qenHLRView.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbObjectIterator.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcRxClass.h>

#include <cwchar>
#include <memory>

namespace {

bool ownedByModelSpace(const AcDbEntity* entity)
{
    AcDbBlockTableRecord* owner = nullptr;
    if (acdbOpenObject(owner, entity->blockId(), AcDb::kForRead) != Acad::eOk)
        return false;
    const bool model = _wcsicmp(owner->name().c_str(), L"*Model_Space") == 0;
    owner->close();
    return model;
}

// A flat copy in paper space: mapped by the current model transform and the view's
// worldToPaper matrix.
AcDbEntity* flatCopy(const AcDbEntity* entity)
{
    auto* copy = AcDbEntity::cast(entity->clone());
    if (copy == nullptr)
        return nullptr;
    const qenHLRCaptureState& state = qenHLRCapture::state();
    // The product applies right to left: first the current model transform into world, then world
    // to paper.
    if (copy->transformBy(state.view->worldToPaper * state.current) != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Takes ownership of the entity: it goes to the output array, or is deleted when there is none.
void appendToOutput(AcDbEntity* entity)
{
    qenHLRCaptureState& state = qenHLRCapture::state();
    if (state.outEntities != nullptr)
        state.outEntities->append(entity);
    else
        delete entity;
}

void copyText(const AcDbEntity* entity)
{
    qenHLRCaptureState& state = qenHLRCapture::state();
    if (state.mode == 1 || state.view == nullptr)
        return;
    AcDbEntity* copy = flatCopy(entity);
    if (copy == nullptr)
        return;
    const AcCmColor colour = entity->color();
    // Inside a block, ByBlock, and ByLayer on layer 0, take their colour from the surrounding
    // reference. The copy leaves that block, so the colour must be fixed here.
    const bool inherits = colour.isByBlock() || (colour.isByLayer() && std::wcscmp(entity->layer(), L"0") == 0);
    if (inherits && !ownedByModelSpace(entity) && state.collector != nullptr &&
        state.collector->currentEntityIndex() >= 0) {
        AcCmColor own;
        own.setColor(state.collector->currentEntity().color.color());
        copy->setColor(own);
    }
    if (auto* text = AcDbText::cast(copy)) {
        // The mapped point can keep a depth from the view, while the flat copy has to lie at z =
        // 0.
        AcGePoint3d at = text->position();
        at.z = 0.0;
        text->setPosition(at);
    } else if (auto* mtext = AcDbMText::cast(copy)) {
        AcGePoint3d at = mtext->location();
        at.z = 0.0;
        mtext->setLocation(at);
    }
    appendToOutput(copy);
}

// Labels and dimensions are drawn by their pieces.
void drawPieces(const AcDbEntity* entity, const AcDbObjectId& dependsOn)
{
    const qenHLRCaptureState& state = qenHLRCapture::state();
    if (state.mode == 1)
        return;
    // A label tied to one viewport is skipped in the others and when no viewport is set; a null id
    // means no such tie.
    if (!dependsOn.isNull() && (state.viewport == nullptr || dependsOn != state.viewport->objectId()))
        return;
    AcDbVoidPtrArray pieces;
    if (entity->explode(pieces) != Acad::eOk)
        return;
    // With no object open this is -1, so each captured piece starts its own collector entry;
    // otherwise the pieces count to the open object.
    const int parent = state.currentEntityIndex;
    for (int i = 0; i < pieces.length(); ++i) {
        // explode() hands over new entities, so the pointer frees each piece after it is drawn.
        std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[i]));
        qenHLRCapture::drawIntoCapture(piece.get(), parent);
    }
}

// The first attribute that opens, is visible and has a text.
bool hasVisibleAttribute(const AcDbBlockReference* reference)
{
    std::unique_ptr<AcDbObjectIterator> it(reference->attributeIterator());
    for (; it != nullptr && !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        const ACHAR* text = attribute->textStringConst();
        // Evaluated before close(), because text points into the open attribute.
        const bool shown = !attribute->isInvisible() && attribute->visibility() != AcDb::kInvisible && text != nullptr &&
                           text[0] != L'\0';
        attribute->close();
        if (shown)
            return true;
    }
    return false;
}

void copyReference(const AcDbBlockReference* reference)
{
    if (qenHLRCapture::state().mode == 1 || qenHLRCapture::state().view == nullptr)
        return;
    AcDbEntity* copy = flatCopy(reference);
    if (auto* flat = AcDbBlockReference::cast(copy)) {
        AcGePoint3d at = flat->position();
        at.z = 0.0;
        flat->setPosition(at);
    }
    if (copy != nullptr)
        appendToOutput(copy);
}

// A block reference draws its definition under its block transform, as the host does.
bool drawReference(const AcDbBlockReference* reference, qenHLRGiWorldDraw& draw)
{
    AcDbBlockTableRecord* block = nullptr;
    // True even here, so drawIntoCapture() does not go on to viewportDraw() for a reference.
    if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return true;
    qenHLRGiGeometryFA& sink = draw.m_geometry.sink();
    if (sink.pushModelTransform(reference->blockTransform())) {
        sink.draw(block);
        sink.popModelTransform();
    }
    block->close();
    return true;
}

}  // namespace

qenHLRCaptureState& qenHLRCapture::state()
{
    // Made on first use and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static qenHLRCaptureState* state = new qenHLRCaptureState();
    return *state;
}

AcGeMatrix3d qenHLRCapture::toView()
{
    const qenHLRCaptureState& s = state();
    return s.worldToView * s.current;
}

void qenHLRCapture::prepareCapture(int regenType, int mode)
{
    qenHLRCaptureState& s = state();
    s.regenType = regenType;
    s.mode = mode;
    // The view must be set before this call; without one the boxes and matrices keep their former
    // values.
    if (s.view != nullptr) {
        s.worldBox = qenHLRBox3f::fromExtents(s.view->worldBox);
        s.viewBox = s.view->viewBox;
        s.worldToView = s.view->worldToView;
        s.skewed = s.view->skewed;
        s.viewVector = (s.worldToView * s.view->viewDirection).normal();
    }
    s.transforms.clear();
    s.current = AcGeMatrix3d();
    s.clipBoundaries.clear();
    s.currentTraits = nullptr;
    s.currentEntityIndex = -1;
    s.isAcDbClass = false;
}

bool qenHLRCapture::isCapturedEntity(AcDbEntity* entity)
{
    qenHLRCaptureState& s = state();
    if (entity == nullptr || entity->visibility() == AcDb::kInvisible)
        return false;
    if (s.viewport != nullptr && s.viewport->isLayerFrozenInViewport(entity->layerId()))
        return false;

    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk)
        return false;
    // The extents are in the space the entity is defined in, so the current transform brings them
    // to world first.
    const qenHLRBox3f worldBox = qenHLRBox3f::fromTransformedExtents(extents, s.current);
    // A skewed view skips the world test and relies on the view box alone.
    if (!s.skewed && !worldBox.overlaps3d(s.worldBox))
        return false;
    const AcDbExtents world(worldBox.isValid() ? AcGePoint3d(worldBox.minX, worldBox.minY, worldBox.minZ) : AcGePoint3d(),
                            worldBox.isValid() ? AcGePoint3d(worldBox.maxX, worldBox.maxY, worldBox.maxZ) : AcGePoint3d());
    // Taking the box of a box can enlarge it, so this test errs towards keeping an object near the
    // border.
    if (!qenHLRBox3f::fromTransformedExtents(world, s.worldToView).overlaps3d(s.viewBox))
        return false;

    // From here on false can also mean handled: what was copied or exploded must not be drawn a
    // second time by the caller.
    if (AcDbText::cast(entity) != nullptr || AcDbMText::cast(entity) != nullptr) {
        copyText(entity);
        return false;
    }
    if (const auto* label = qenDbLabel::cast(entity)) {
        drawPieces(label, label->getDependendViewport());
        return false;
    }
    if (const auto* dimension = qenDbBemassung::cast(entity)) {
        drawPieces(dimension, dimension->getDependendViewport());
        return false;
    }
    if (const auto* reference = AcDbBlockReference::cast(entity)) {
        // A reference without visible attributes goes on and is drawn through its block
        // definition.
        if (hasVisibleAttribute(reference)) {
            copyReference(reference);
            return false;
        }
    }
    return true;
}

void qenHLRCapture::drawIntoCapture(AcGiDrawable* drawable, int parentIndex)
{
    auto* entity = AcDbEntity::cast(drawable);
    qenHLRCaptureState& s = state();
    if (entity == nullptr || s.collector == nullptr || !isCapturedEntity(entity))
        return;
    qenHLRGiSubEntityTraits* const savedTraits = s.currentTraits;
    const int savedRegenType = s.regenType;
    const int savedEntityIndex = s.currentEntityIndex;
    // Kept too, so that the rest of an object drawn around a nested one keeps its own rule.
    const bool savedIsAcDbClass = s.isAcDbClass;
    // Another parent index leaves the current entry as it is, so nested geometry is counted to the
    // object around it.
    if (parentIndex == -1)
        s.currentEntityIndex = s.collector->beginEntity(entity, -1);

    const AcRxClass* cls = entity->isA();
    const bool isAcDbClass = cls != nullptr && std::wcsncmp(cls->name(), L"AcDb", 4) == 0;
    bool drawn = false;
    {
        qenHLRGiWorldDraw draw;
        s.currentTraits = &draw.m_traits;
        setTraitsFromEntityOrParent(entity, draw.m_traits, draw.m_traits);
        s.isAcDbClass = isAcDbClass;
        if (const auto* reference = AcDbBlockReference::cast(entity))
            drawn = drawReference(reference, draw);
        else
            drawn = entity->worldDraw(&draw);
    }
    // By the ObjectARX rule, false from worldDraw() asks for drawing per viewport; this second
    // context starts with fresh traits.
    if (!drawn) {
        qenHLRGiViewportDraw draw;
        s.currentTraits = &draw.m_traits;
        setTraitsFromEntityOrParent(entity, draw.m_traits, draw.m_traits);
        s.isAcDbClass = isAcDbClass;
        entity->viewportDraw(&draw);
    }
    // The contexts above have ended, so the state must not keep pointing at their traits.
    s.currentTraits = savedTraits;
    s.regenType = savedRegenType;
    s.currentEntityIndex = savedEntityIndex;
    s.isAcDbClass = savedIsAcDbClass;
}
