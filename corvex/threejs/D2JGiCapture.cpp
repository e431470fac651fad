/*
 * Walks model space and hands its entities to the three.js drawing contexts, keeping one
 * process-wide state that the geometry and traits code reads. captureModelSpace resets that state
 * and draws the block through a shared sink, which calls exportEntityForJson for ordinary
 * entities. A block reference sends its definition back through a sink under the pushed block
 * transform, so nested blocks recurse. Colours and scales are stacked around each entity, which
 * lets nested content find its by-block colour and mirroring. The model must be set first, since
 * the geometry draws nothing without one.
 */
#include "corvex/threejs/D2JGiCapture.h"

#include "corvex/threejs/D2JGiContexts.h"
#include "corvex/threejs/ThreeJsModel.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/capture/qenCaptureTraits.h"
#include "corvex/framework/AcDbAnschluss.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbSymbolTableRecord.h>

#include <memory>

namespace {

int rgbOfIndex(int index) { return qenCaptureRgbOfIndex(index); }

// The colour by-block content inherits; an empty stack counts as black.
int topColour()
{
    const std::vector<int>& stack = d2jState().colours;
    return stack.empty() ? 0 : stack.back();
}

// One sink serves all conversions, because the model, transform and fill type it draws with are
// read from d2jState.
D2JGiGeometryFA& modelSpaceSink()
{
    static D2JGiGeometryFA* sink = new D2JGiGeometryFA();
    return *sink;
}

// A new draw context whose traits are current meanwhile, filled from the entity.
template <class Draw>
std::unique_ptr<Draw> newDraw(const AcDbEntity* entity, AcGiSubEntityTraits* parent)
{
    D2JGiState& state = d2jState();
    auto draw = std::make_unique<Draw>(state.regenType);
    // Points into the draw, so it holds only while the returned object lives; the caller has to
    // put the former pointer back.
    state.traits = &draw->m_traits;
    setTraitsFromEntityOrParent(const_cast<AcDbEntity*>(entity), draw->m_traits,
                                parent != nullptr ? *parent : draw->m_traits);
    return draw;
}

}  // namespace

D2JGiState& d2jState()
{
    static D2JGiState* state = new D2JGiState();
    return *state;
}

void setD2JModel(ThreeJsModel* model) { d2jState().model = model; }

int d2jColourToRgb(const AcCmEntityColor& colour)
{
    const D2JGiState& state = d2jState();
    switch (colour.colorMethod()) {
    case AcCmEntityColor::kByLayer: {
        int index = 0;
        bool isZero = false;
        if (state.entity == nullptr || !qenCaptureLayerColour(state.entity->layerId(), index, isZero))
            return 0;
        return isZero ? topColour() : rgbOfIndex(index);
    }
    case AcCmEntityColor::kByBlock:
        return topColour();
    case AcCmEntityColor::kByColor:
        // Keeps the low 24 bits, so 0xC2FF8000 becomes 0xFF8000.
        return static_cast<int>(colour.trueColor() & 0xFFFFFF);
    case AcCmEntityColor::kByACI:
        return rgbOfIndex(colour.colorIndex());
    default:
        return 0;
    }
}

bool d2jIsMirrored()
{
    int negative = 0;
    // Every negative factor reverses handedness once: (-1, 1, 1) inside another (-1, 1, 1) counts
    // 2 and cancels out, while a single (-1, -1, -1) counts 3 and mirrors. The tolerance keeps
    // rounding noise around zero from counting.
    for (const AcGeVector3d& scale : d2jState().scales)
        negative += (scale.x < -1e-8) + (scale.y < -1e-8) + (scale.z < -1e-8);
    return negative % 2 == 1;
}

void beginJsonEntity(const AcDbEntity* entity)
{
    D2JGiState& state = d2jState();
    state.entity = entity;
    int index = entity->colorIndex();
    if (index == 256) {
        bool isZero = false;
        int layerIndex = 0;
        if (!qenCaptureLayerColour(entity->layerId(), layerIndex, isZero))
            index = 7;  // a layer that does not open shows in the default white
        else
            index = isZero ? 0 : layerIndex;
    }
    // topColour is read before the push, so index 0 repeats the enclosing entity's colour as the
    // new top.
    state.colours.push_back(index == 0 ? topColour() : rgbOfIndex(index));
    if (const auto* reference = AcDbBlockReference::cast(entity)) {
        const AcGeScale3d scale = reference->scaleFactors();
        state.scales.emplace_back(scale.sx, scale.sy, scale.sz);
    }
}

void endJsonEntity(const AcDbEntity* entity)
{
    D2JGiState& state = d2jState();
    // Uses the same test as beginJsonEntity, so both must be called with the same entity or the
    // scale stack loses its balance.
    if (AcDbBlockReference::cast(entity) != nullptr && !state.scales.empty())
        state.scales.pop_back();
    if (!state.colours.empty())
        state.colours.pop_back();
    state.entity = nullptr;
}

void exportEntityForJson(const AcDbEntity* entity)
{
    if (entity == nullptr || entity->visibility() == AcDb::kInvisible || AcDbAnschluss::cast(entity) != nullptr)
        return;
    D2JGiState& state = d2jState();
    const AcDbEntity* outer = state.entity;
    beginJsonEntity(entity);
    const int regenType = state.regenType;
    AcGiSubEntityTraits* savedTraits = state.traits;
    AcDbEntity* drawable = const_cast<AcDbEntity*>(entity);
    if (const auto* reference = AcDbBlockReference::cast(entity)) {
        // A reference draws its definition under its block transform, flattened.
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
            const auto draw = newDraw<D2JGiWorldDraw>(entity, savedTraits);
            D2JGiGeometryFA& sink = draw->m_geometry.sink();
            sink.pushModelTransform(reference->blockTransform());
            sink.draw(block);
            sink.popModelTransform();
            block->close();
        }
    } else if (!drawable->worldDraw(newDraw<D2JGiWorldDraw>(entity, savedTraits).get())) {
        // Reached when worldDraw answers false; the world draw is already destroyed, and newDraw
        // makes fresh traits current.
        drawable->viewportDraw(newDraw<D2JGiViewportDraw>(entity, savedTraits).get());
    }
    state.regenType = regenType;
    // The traits made for this entity no longer exist here, so the enclosing ones must be current
    // again before anything else is drawn.
    state.traits = savedTraits;
    endJsonEntity(entity);
    // Must follow endJsonEntity, which clears the entity; the rest of an enclosing block still
    // needs its own.
    state.entity = outer;
}

void captureModelSpace(AcDbBlockTableRecord* modelSpace, int regenType)
{
    D2JGiState& state = d2jState();
    state.regenType = regenType;
    state.colours.assign(1, 0);
    state.scales.clear();
    state.entity = nullptr;
    state.traits = nullptr;
    state.transforms.clear();
    state.current = AcGeMatrix3d::translation(state.baseTranslation);
    state.transforms.push_back(state.current);
    modelSpaceSink().draw(modelSpace);
}
