#include "corvex/threejs/D2JGiContexts.h"

#include "corvex/threejs/D2JGiCapture.h"
#include "corvex/threejs/ThreeJsModel.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/ifcexport/IfcGiContexts.h"

#include <acad/AcDbEntity.h>

namespace {

D2JGiContext& familyContext()
{
    static D2JGiContext* context = new D2JGiContext();
    return *context;
}

int materialRgb(const AcGiMaterialColor& colour) { return d2jColourToRgb(colour.color()); }

}  // namespace

D2JGiSubEntityTraits::D2JGiSubEntityTraits()
{
    resetCaptureTraits(*this, 4);
    if (ThreeJsModel* model = d2jState().model)
        model->useColourMaterial(d2jColourToRgb(m_traits.color));
}

void D2JGiSubEntityTraits::setColor(std::uint16_t color)
{
    m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
    if (ThreeJsModel* model = d2jState().model)
        model->useColourMaterial(d2jColourToRgb(m_traits.color));
}

void D2JGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color)
{
    m_traits.color = color;
    if (ThreeJsModel* model = d2jState().model)
        model->useColourMaterial(d2jColourToRgb(m_traits.color));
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
    double coefficient = material.shininess * 200.0;
    double transparency = material.opacity;
    if (material.opacity + 0.00001 < 1.0) {
        transparency = 0.25;
        coefficient = 1000.0;
    }
    if (material.overrides())
        model->useMaterial(material.id, materialRgb(material.ambient), materialRgb(material.diffuse),
                           materialRgb(material.specular), coefficient, transparency);
}

D2JGiWorldDraw::D2JGiWorldDraw(int regenType) { initCaptureDrawState(m_state, regenType); }
AcGiSubEntityTraits& D2JGiWorldDraw::subEntityTraits() const { return m_traits; }
AcGiGeometry* D2JGiWorldDraw::rawGeometry() const { return &m_geometry; }
AcGiContext* D2JGiWorldDraw::context() const { return &familyContext(); }
AcGiWorldGeometry& D2JGiWorldDraw::geometry() const { return m_geometry; }

D2JGiViewportDraw::D2JGiViewportDraw(int regenType) { initCaptureDrawState(m_state, regenType); }
AcGiSubEntityTraits& D2JGiViewportDraw::subEntityTraits() const { return m_traits; }
AcGiGeometry* D2JGiViewportDraw::rawGeometry() const { return &m_geometry; }
AcGiContext* D2JGiViewportDraw::context() const { return &familyContext(); }
AcGiViewportGeometry& D2JGiViewportDraw::geometry() const { return m_geometry; }
AcGiViewport& D2JGiViewportDraw::viewport() const { return m_viewport; }
