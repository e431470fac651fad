#include "corvex/ifcexport/IfcGiContexts.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/ifcexport/IfcGiWrapper.h"

QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiContext, AcGiContext)
QEN_RX_DECLARE_CLASS(IfcGiContext, AcGiContext, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiSubEntityTraits, AcGiSubEntityTraits)
QEN_RX_DECLARE_CLASS(IfcGiSubEntityTraits, AcGiSubEntityTraits, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiViewport, AcGiViewport)
QEN_RX_DECLARE_CLASS(IfcGiViewport, AcGiViewport, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiViewportDraw, AcGiViewportGeometry)
QEN_RX_DECLARE_CLASS(IfcGiViewportDraw, AcGiViewportGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiViewportGeometry, AcGiViewportGeometry)
QEN_RX_DECLARE_CLASS(IfcGiViewportGeometry, AcGiViewportGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiWorldDraw, AcGiWorldGeometry)
QEN_RX_DECLARE_CLASS(IfcGiWorldDraw, AcGiWorldGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(IfcGiWorldGeometry, AcGiWorldGeometry)
QEN_RX_DECLARE_CLASS(IfcGiWorldGeometry, AcGiWorldGeometry, hCorvexInstance);

IfcGiContext::IfcGiContext() = default;
IfcGiContext::~IfcGiContext() = default;

IfcGiSubEntityTraits::IfcGiSubEntityTraits() = default;
IfcGiSubEntityTraits::~IfcGiSubEntityTraits() = default;

void IfcGiSubEntityTraits::setColor(std::uint16_t color)
{
    m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
    IfcGiWrapper::setCurrentColor(m_traits.color);
}

void IfcGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color)
{
    m_traits.color = color;
    IfcGiWrapper::setCurrentColor(color);
}

void IfcGiSubEntityTraits::setMaterial(AcDbObjectId materialId)
{
    m_traits.material = materialId;
    IfcGiWrapper::setCurrentMaterial(materialId);
}

IfcGiViewport::IfcGiViewport() = default;
IfcGiViewport::~IfcGiViewport() = default;
void IfcGiViewport::getCameraLocation(AcGePoint3d& location) const { location.set(200000.0, 200000.0, 200000.0); }
void IfcGiViewport::getCameraTarget(AcGePoint3d& target) const { target.set(0.0, 0.0, 0.0); }

IfcGiViewportGeometry::IfcGiViewportGeometry() = default;
IfcGiViewportGeometry::~IfcGiViewportGeometry() = default;
IfcGiWorldGeometry::IfcGiWorldGeometry() = default;
IfcGiWorldGeometry::~IfcGiWorldGeometry() = default;

IfcGiViewportDraw::IfcGiViewportDraw() = default;
IfcGiViewportDraw::~IfcGiViewportDraw() { delete m_viewport; }
AcGiSubEntityTraits& IfcGiViewportDraw::subEntityTraits() const { return IfcGiWrapper::traits(); }
AcGiGeometry* IfcGiViewportDraw::rawGeometry() const { return &IfcGiWrapper::viewportGeometry(); }
AcGiContext* IfcGiViewportDraw::context() const { return &IfcGiWrapper::context(); }
AcGiViewportGeometry& IfcGiViewportDraw::geometry() const { return IfcGiWrapper::viewportGeometry(); }

AcGiViewport& IfcGiViewportDraw::viewport() const
{
    if (m_viewport == nullptr)
        const_cast<IfcGiViewportDraw*>(this)->m_viewport = new IfcGiViewport();
    return *m_viewport;
}

IfcGiWorldDraw::IfcGiWorldDraw() = default;
IfcGiWorldDraw::~IfcGiWorldDraw() = default;
AcGiSubEntityTraits& IfcGiWorldDraw::subEntityTraits() const { return IfcGiWrapper::traits(); }
AcGiGeometry* IfcGiWorldDraw::rawGeometry() const { return &IfcGiWrapper::worldGeometry(); }
AcGiContext* IfcGiWorldDraw::context() const { return &IfcGiWrapper::context(); }
AcGiWorldGeometry& IfcGiWorldDraw::geometry() const { return IfcGiWrapper::worldGeometry(); }

void initCaptureDrawState(qenCaptureDrawState& state, int regenType)
{
    state = qenCaptureDrawState();
    state.regenType = regenType;
}

void initCaptureDrawState(IfcGiWorldDraw& draw, int regenType) { initCaptureDrawState(draw.m_state, regenType); }

void initCaptureDrawState(IfcGiViewportDraw& draw, int regenType)
{
    delete draw.m_viewport;
    draw.m_viewport = new IfcGiViewport();
    initCaptureDrawState(draw.m_state, regenType);
}

void resetCaptureTraits(qenCaptureGiSubEntityTraits& traits, int mode)
{
    traits.m_traits.reset(mode == 2 ? kAcGiFillNever : kAcGiFillAlways);
}
