/*
 * Feeds the colours and materials an entity sets while drawing into the current three.js model.
 * Each traits setter stores the value first and then, if a model is set, resolves it to RGB
 * through d2jColourToRgb and makes it the model's material. By-layer and by-block colours
 * therefore depend on the entity and colour stack at the moment of the call.
 */
#include "corvex/threejs/D2JGiContexts.h"

#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/threejs/D2JGiCapture.h"
#include "corvex/threejs/ThreeJsModel.h"

#include <acad/AcDbEntity.h>

namespace {

int materialRgb(const AcGiMaterialColor& colour) { return d2jColourToRgb(colour.color()); }

// The current model takes the colour as its material (no model: nothing).
void useColourMaterial(const AcCmEntityColor& colour)
{
    if (ThreeJsModel* model = d2jState().model)
        model->useColourMaterial(d2jColourToRgb(colour));
}

}  // namespace

D2JGiContext& D2JGiContext::instance()
{
    static D2JGiContext* context = new D2JGiContext();
    return *context;
}

D2JGiSubEntityTraits::D2JGiSubEntityTraits()
{
    resetCaptureTraits(*this, 4);
    useColourMaterial(m_traits.color);
}

void D2JGiSubEntityTraits::setColor(std::uint16_t color)
{
    m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
    useColourMaterial(m_traits.color);
}

void D2JGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color)
{
    m_traits.color = color;
    useColourMaterial(m_traits.color);
}

void D2JGiSubEntityTraits::setMaterial(AcDbObjectId materialId)
{
    m_traits.material = materialId;
    ThreeJsModel* model = d2jState().model;
    const AcDbEntity* entity = d2jState().entity;
    qenCaptureMaterial material;
    if (model == nullptr ||
        !qenCaptureReadMaterial(materialId, entity != nullptr ? entity->layerId() : AcDbObjectId(), material))
        return;
    // Shininess 0.5 with opacity 1.0 gives coefficient 100 and leaves 1.0 as the last value.
    // Opacity 0.5 replaces both with the fixed pair 1000 and 0.25, however see-through the
    // material is.
    double coefficient = material.shininess * 200.0;
    double transparency = material.opacity;
    if (material.opacity + 0.00001 < 1.0) {
        transparency = 0.25;
        coefficient = 1000.0;
    }
    // A material that overrides nothing leaves the model's current material as it was.
    if (material.overrides())
        model->useMaterial(material.id, materialRgb(material.ambient), materialRgb(material.diffuse),
                           materialRgb(material.specular), coefficient, transparency);
}

D2JGiWorldDraw::D2JGiWorldDraw(int regenType) { initCaptureDrawState(m_state, regenType); }
D2JGiViewportDraw::D2JGiViewportDraw(int regenType) { initCaptureDrawState(m_state, regenType); }
