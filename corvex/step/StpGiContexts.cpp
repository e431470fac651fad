/*
 * Connects the objects a drawable draws through to the shared state in StpGiWrapper. Colour and
 * material changes on the traits are stored and passed on at once, so they reach the current
 * representation before the next primitive does. The draws own no traits, geometry or context but
 * fetch the shared ones on each call; only the viewport belongs to a viewport draw.
 */
#include "corvex/step/StpGiContexts.h"

#include "corvex/step/StpGiWrapper.h"
#include "corvex/ifcexport/IfcGiContexts.h"

void StpGiSubEntityTraits::setColor(std::uint16_t color)
{
    // The complete colour is passed on, not the bare index, because colourToRgb chooses its case
    // by the colour method.
    m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
    StpGiWrapper::setCurrentColor(m_traits.color);
}

void StpGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color)
{
    m_traits.color = color;
    StpGiWrapper::setCurrentColor(color);
}

void StpGiSubEntityTraits::setMaterial(AcDbObjectId materialId)
{
    m_traits.material = materialId;
    StpGiWrapper::setCurrentMaterial(materialId);
}

void StpGiViewport::getCameraLocation(AcGePoint3d& location) const { location.set(200000.0, 200000.0, 200000.0); }
void StpGiViewport::getCameraTarget(AcGePoint3d& target) const { target.set(0.0, 0.0, 0.0); }

StpGiViewportDraw::~StpGiViewportDraw() { delete m_viewport; }
AcGiSubEntityTraits& StpGiViewportDraw::subEntityTraits() const { return StpGiWrapper::traits(); }
AcGiGeometry* StpGiViewportDraw::rawGeometry() const { return &StpGiWrapper::viewportGeometry(); }
AcGiContext* StpGiViewportDraw::context() const { return &StpGiWrapper::context(); }
AcGiViewportGeometry& StpGiViewportDraw::geometry() const { return StpGiWrapper::viewportGeometry(); }

// Creates the viewport on first request; the const_cast is needed because the method is const.
AcGiViewport& StpGiViewportDraw::viewport() const
{
    if (m_viewport == nullptr)
        const_cast<StpGiViewportDraw*>(this)->m_viewport = new StpGiViewport();
    return *m_viewport;
}

AcGiSubEntityTraits& StpGiWorldDraw::subEntityTraits() const { return StpGiWrapper::traits(); }
AcGiGeometry* StpGiWorldDraw::rawGeometry() const { return &StpGiWrapper::worldGeometry(); }
AcGiContext* StpGiWorldDraw::context() const { return &StpGiWrapper::context(); }
AcGiWorldGeometry& StpGiWorldDraw::geometry() const { return StpGiWrapper::worldGeometry(); }

void initCaptureDrawState(StpGiWorldDraw& draw, int regenType) { initCaptureDrawState(draw.m_state, regenType); }

// Replaces the viewport, so a reference obtained earlier from viewport() is no longer valid
// afterwards.
void initCaptureDrawState(StpGiViewportDraw& draw, int regenType)
{
    delete draw.m_viewport;
    draw.m_viewport = new StpGiViewport();
    initCaptureDrawState(draw.m_state, regenType);
}
