/*
 * Implements the context, traits, viewport, geometry and draw objects of the hidden-line capture.
 * The viewport answers are read from the state of qenHLRCapture at each call and not stored, so
 * they follow the viewport and view set there at that moment. While none is set, the camera
 * getters leave the caller's argument untouched and the other queries answer false, zero or a null
 * id. Traits and draw states both start with the hide-or-shade regeneration type.
 */
#include "corvex/hiddenline/qenHLRGiContexts.h"

#include "corvex/capture/qenCaptureFamilyClasses.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/hiddenline/qenHLRView.h"

#include <acad/AcDbViewport.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportGeometry.h>
#include <acad/AcGiWorldGeometry.h>

QEN_CAPTURE_FAMILY_DEFINE_MEMBERS(qenHLRGi)

namespace {

const qenHLRView* currentView() { return qenHLRCapture::state().view; }
const AcDbViewport* currentViewport() { return qenHLRCapture::state().viewport; }

}  // namespace

qenHLRGiContext::qenHLRGiContext() = default;
qenHLRGiContext::~qenHLRGiContext() = default;

qenHLRGiContext& qenHLRGiContext::instance()
{
    // Made on the first call and not deleted, so it stays valid for code that runs while other
    // static objects are being destroyed.
    static qenHLRGiContext* context = new qenHLRGiContext();
    return *context;
}

qenHLRGiSubEntityTraits::qenHLRGiSubEntityTraits() { reset(kAcGiHideOrShadeCommand); }
qenHLRGiSubEntityTraits::~qenHLRGiSubEntityTraits() = default;

void qenHLRGiSubEntityTraits::reset(int regenType)
{
    resetCaptureTraits(*this, regenType);
    // The colour index is kept outside m_traits, so it is cleared by itself; otherwise the last
    // index would outlive the reset.
    m_colorIndex = 0;
}

void qenHLRGiSubEntityTraits::setColor(std::uint16_t color) { m_colorIndex = color; }
std::uint16_t qenHLRGiSubEntityTraits::color() const { return m_colorIndex; }
// Leaves the colour index alone, just as setColor leaves m_traits.color alone, so color() does not
// reflect a true colour.
void qenHLRGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color) { m_traits.color = color; }

void qenHLRGiSubEntityTraits::setMaterial(AcDbObjectId materialId)
{
    m_traits.material = materialId;
    qenCaptureMaterial material;
    // Only an ambient colour that overrides the object's own replaces the traits' colour;
    // otherwise the earlier colour stays. The lookup uses the layer, so that has to be set before
    // the material, and a later setTrueColor wins over this colour.
    if (qenCaptureReadMaterial(materialId, m_traits.layer, material) &&
        material.ambient.method() == AcGiMaterialColor::kOverride)
        m_traits.color = material.ambient.color();
}

qenHLRGiViewport::qenHLRGiViewport() = default;
qenHLRGiViewport::~qenHLRGiViewport() = default;

bool qenHLRGiViewport::isPerspective() const
{
    const AcDbViewport* port = currentViewport();
    return port != nullptr && port->isPerspectiveOn();
}

void qenHLRGiViewport::getCameraLocation(AcGePoint3d& location) const
{
    if (const AcDbViewport* port = currentViewport())
        location = port->viewTarget() + port->viewDirection();
}

void qenHLRGiViewport::getCameraTarget(AcGePoint3d& target) const
{
    if (const AcDbViewport* port = currentViewport())
        target = port->viewTarget();
}

void qenHLRGiViewport::getCameraUpVector(AcGeVector3d& upVector) const
{
    if (const qenHLRView* view = currentView())
        upVector = view->up;
}

std::uintptr_t qenHLRGiViewport::viewportId() const
{
    const AcDbViewport* port = currentViewport();
    return port != nullptr ? static_cast<std::uintptr_t>(port->number()) : 0;
}

bool qenHLRGiViewport::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const
{
    const AcDbViewport* port = currentViewport();
    if (port == nullptr)
        return false;
    clipFront = port->isFrontClipOn();
    clipBack = port->isBackClipOn();
    front = port->frontClipDistance();
    back = port->backClipDistance();
    // All four values are written whenever there is a viewport, even if the answer is false; a
    // distance matters only when its own flag is set.
    return clipFront || clipBack;
}

qenHLRGiWorldGeometry::qenHLRGiWorldGeometry() = default;
qenHLRGiWorldGeometry::~qenHLRGiWorldGeometry() = default;
qenHLRGiViewportGeometry::qenHLRGiViewportGeometry() = default;
qenHLRGiViewportGeometry::~qenHLRGiViewportGeometry() = default;

qenHLRGiWorldDraw::qenHLRGiWorldDraw() { initCaptureDrawState(m_state, kAcGiHideOrShadeCommand); }
qenHLRGiWorldDraw::~qenHLRGiWorldDraw() = default;

qenHLRGiViewportDraw::qenHLRGiViewportDraw() { initCaptureDrawState(m_state, kAcGiHideOrShadeCommand); }
qenHLRGiViewportDraw::~qenHLRGiViewportDraw() = default;

AcDbObjectId qenHLRGiViewportDraw::viewportObjectId() const
{
    const AcDbViewport* port = currentViewport();
    return port != nullptr ? port->objectId() : AcDbObjectId();
}
