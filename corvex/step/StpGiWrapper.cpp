/*
 * Holds the single state that the drawing contexts and the geometry sink share, and decides which
 * colour the faces of the current representation get. For each entity, beginEntityColour records
 * the layer and pushes a colour, then setTraitsFromEntity sets the traits, which report their
 * colour back through setCurrentColor. applyColour finally closes the pending faces into a shell
 * if the colour changes.
 */
#include "corvex/step/StpGiWrapper.h"

#include "corvex/step/StpGiContexts.h"
#include "corvex/step/StpGraphicalRepresentationDirect.h"
#include "corvex/step/StpMaker.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/ifcexport/IfcGiContexts.h"

#include <acad/AcDbEntity.h>
#include <acad/AcDbSymbolTableRecord.h>

namespace {

struct FamilyState {
    StpMaker* maker = nullptr;
    StpGiSubEntityTraits traits;
    StpGiWorldDraw worldDraw;
    StpGiViewportDraw viewportDraw;
    StpGiWorldGeometry worldGeometry;
    StpGiViewportGeometry viewportGeometry;
    StpGiContext context;
    StpGiWrapper::CurrentEntity entity;
    std::vector<int> colours;
    std::vector<qenCapturePushedTransform> transforms;
    AcGeMatrix3d current;

    // Runs while family() is still initialising its static, so nothing called from here may go
    // back through StpGiWrapper.
    FamilyState()
    {
        resetCaptureTraits(traits, 4);
        initCaptureDrawState(worldDraw, kAcGiRenderCommand);
        initCaptureDrawState(viewportDraw, kAcGiRenderCommand);
    }
};

// Made on first use and kept for the process.
FamilyState& family()
{
    static FamilyState* state = new FamilyState();
    return *state;
}

int rgbOfIndex(int index) { return qenCaptureRgbOfIndex(index); }

}  // namespace

void StpGiWrapper::setStpMakerPtr(StpMaker* maker) { family().maker = maker; }
StpMaker* StpGiWrapper::stpMakerPtr() { return family().maker; }

// Needs both a registered maker and an open output file; otherwise the null result makes the sink
// and the colour setters do nothing.
StpGraphicalRepresentationDirect* StpGiWrapper::representation()
{
    const StpMaker* maker = family().maker;
    return maker != nullptr && maker->getCurStpFilePtr() != nullptr ? maker->getCurGraphRepDirectPtr() : nullptr;
}

int StpGiWrapper::colourToRgb(const AcCmEntityColor& color)
{
    switch (color.colorMethod()) {
    case AcCmEntityColor::kByLayer: {
        const CurrentEntity& current = family().entity;
        int index = 0;
        bool isZero = false;
        if (!current.hasEntity || !qenCaptureLayerColour(current.layer, index, isZero))
            return 0;
        // Contents on layer "0" take the colour of what encloses them, hence the top of the stack.
        return isZero ? topColour() : rgbOfIndex(index == 7 ? 9 : index);
    }
    case AcCmEntityColor::kByBlock:
        return topColour();
    case AcCmEntityColor::kByColor:
        // The top byte carries the colour method and is masked off: 0xC2FF8000 becomes 0xFF8000.
        return static_cast<int>(color.trueColor() & 0xFFFFFF);
    case AcCmEntityColor::kByACI: {
        const int index = color.colorIndex();
        return rgbOfIndex(index == 7 ? 9 : index);
    }
    default:
        return 0;
    }
}

void StpGiWrapper::applyColour(StpGraphicalRepresentationDirect& rep, int rgb)
{
    // A colour of -1 means none has been set. If red faces are pending and green arrives, they
    // must be closed while rep.colour is still red, because the shell is remembered with that
    // value; only then is green assigned. The same colour again changes nothing, so the faces go
    // on collecting in one shell.
    if (rep.colour != -1 && rep.hasFaces) {
        if (rgb == rep.colour)
            return;
        if (rep.replaying) {
            // The remembered shells stand for these faces.
            rep.clearFaces();
        } else if (StpMaker* maker = family().maker) {
            maker->writeUniqueVerticesToStp(rep);
            const int shell = closeShell(rep);
            // A result of -1 means no shell was made, so there is nothing to remember.
            if (shell != -1)
                rep.earlierShells.emplace_back(shell, rep.colour);
        }
        rep.colour = rgb;
        return;
    }
    // Reached only when no coloured faces are pending.
    if (rep.hasMappedItems)
        return;
    rep.colour = rgb;
}

void StpGiWrapper::setCurrentColor(const AcCmEntityColor& color)
{
    if (StpGraphicalRepresentationDirect* rep = representation())
        applyColour(*rep, colourToRgb(color));
}

void StpGiWrapper::setCurrentMaterial(const AcDbObjectId& materialId)
{
    StpGraphicalRepresentationDirect* rep = representation();
    const CurrentEntity& entity = family().entity;
    qenCaptureMaterial material;
    if (rep != nullptr &&
        qenCaptureReadMaterial(materialId, entity.hasEntity ? entity.layer : AcDbObjectId(), material) &&
        material.overrides())
        applyColour(*rep, colourToRgb(material.diffuse.color()));
}

// Pushes exactly one colour for each non-null entity and none for null. Popping is left to the
// caller, through colourStack(), and has to match that.
void StpGiWrapper::beginEntityColour(const AcDbEntity* entity)
{
    if (entity == nullptr)
        return;
    CurrentEntity& current = family().entity;
    current.hasEntity = true;
    current.layer = entity->layerId();
    std::vector<int>& stack = family().colours;
    const int index = entity->colorIndex();
    if (index == 0) {
        // The enclosing colour is pushed again, not skipped, to keep pushes and pops balanced:
        // inside a red block reference the stack then holds red twice.
        stack.push_back(topColour());
        return;
    }
    if (index == 256) {
        int layerIndex = 0;
        bool isZero = false;
        // A layer whose colour cannot be read still pushes an entry, 0.
        stack.push_back(qenCaptureLayerColour(current.layer, layerIndex, isZero) ? rgbOfIndex(layerIndex) : 0);
        return;
    }
    stack.push_back(rgbOfIndex(index == 7 ? 9 : index));
}

void StpGiWrapper::setTraitsFromEntity(AcGiDrawable* drawable)
{
    const AcDbEntity* entity = AcDbEntity::cast(drawable);
    if (entity == nullptr)
        return;
    StpGiSubEntityTraits& t = traits();
    // This also applies the colour to the representation. A by-layer colour is resolved with the
    // current entity's layer and a by-block one with the top of the stack, so beginEntityColour
    // must have run for this entity.
    t.setTrueColor(entity->entityColor());
    t.setLayer(entity->layerId());
    t.setLineType(entity->linetypeId());
    t.setLineTypeScale(entity->linetypeScale());
    t.setLineWeight(entity->lineWeight());
    // The thickness is the entity's own: another entity's does not carry over.
    const double thickness = qenCaptureOwnThickness(entity);
    // The sink's polyline and pline read this value for their walls, so it must be set before the
    // entity draws.
    t.setThickness(thickness);
}

StpGiSubEntityTraits& StpGiWrapper::traits() { return family().traits; }
StpGiWorldDraw& StpGiWrapper::worldDraw() { return family().worldDraw; }
StpGiViewportDraw& StpGiWrapper::viewportDraw() { return family().viewportDraw; }
StpGiWorldGeometry& StpGiWrapper::worldGeometry() { return family().worldGeometry; }
StpGiViewportGeometry& StpGiWrapper::viewportGeometry() { return family().viewportGeometry; }
StpGiContext& StpGiWrapper::context() { return family().context; }
StpGiWrapper::CurrentEntity& StpGiWrapper::currentEntity() { return family().entity; }
std::vector<int>& StpGiWrapper::colourStack() { return family().colours; }
// Calling back() on an empty vector is undefined, hence the check.
int StpGiWrapper::topColour() { return family().colours.empty() ? 0 : family().colours.back(); }
// Hands out the live stack, which the sink's push and pop change in step with currentTransform().
std::vector<qenCapturePushedTransform>& StpGiWrapper::transformStack() { return family().transforms; }
AcGeMatrix3d& StpGiWrapper::currentTransform() { return family().current; }
