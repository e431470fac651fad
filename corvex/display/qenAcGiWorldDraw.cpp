/*
 * Supplies the world and viewport contexts handed to an entity, along with the process-wide
 * objects behind them. An entity asks its context for traits and geometry: both contexts take the
 * traits from currentTraits() and so share one traits object, while each has its own geometry,
 * context, regeneration type and deviation. The abort, dragging and secondary-call queries get a
 * fixed false, so an entity has no cause to cut its drawing short or simplify it on their account.
 */
#include "corvex/display/qenAcGiWorldDraw.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiWorldDraw, AcGiWorldDraw)
QEN_RX_DECLARE_CLASS(qenAcGiWorldDraw, AcGiWorldDraw, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiViewportDraw, AcGiViewportDraw)
QEN_RX_DECLARE_CLASS(qenAcGiViewportDraw, AcGiViewportDraw, hCorvexInstance);

namespace {

qenAcGiWorldDraw glWorldDraw;
qenAcGiViewportDraw glViewportDraw;
// Shared by both contexts and not owned: the client that stores a traits object keeps it alive
// until the pointer is replaced or set to null.
qenAcGiSubEntityTraits* glTraits = nullptr;
double glThickness = 0.0;

// What subEntityTraits answers while no traits are stored.
AcGiSubEntityTraits& currentTraits()
{
    // Created on first use and then kept for the process. It is handed out by non-const reference,
    // so traits set while no pointer is stored land here and are still there at the next call.
    static qenAcGiSubEntityTraits defaults;
    return glTraits != nullptr ? *glTraits : defaults;
}

}  // namespace

qenAcGiWorldDraw& getGlQenWd() { return glWorldDraw; }
qenAcGiViewportDraw& getGlQenVpd() { return glViewportDraw; }
qenAcGiSubEntityTraits*& getGlSubEntityTraitsPtr() { return glTraits; }
double getGlThickness() { return glThickness; }
void setGlThickness(double thickness) { glThickness = thickness; }

qenAcGiWorldDraw::qenAcGiWorldDraw() = default;
qenAcGiWorldDraw::~qenAcGiWorldDraw() = default;
AcGiRegenType qenAcGiWorldDraw::regenType() const { return static_cast<AcGiRegenType>(m_regenType); }
bool qenAcGiWorldDraw::regenAbort() const { return false; }
AcGiSubEntityTraits& qenAcGiWorldDraw::subEntityTraits() const { return currentTraits(); }
// The same object as geometry(), seen through the common base, so both routes reach one recorder.
AcGiGeometry* qenAcGiWorldDraw::rawGeometry() const { return &geometry(); }
bool qenAcGiWorldDraw::isDragging() const { return false; }
// Type and point play no part: each request gets the one stored value, so a client that wants
// finer curves lowers m_deviation before drawing.
double qenAcGiWorldDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const { return m_deviation; }
std::uint32_t qenAcGiWorldDraw::numberOfIsolines() const { return 3; }
AcGiContext* qenAcGiWorldDraw::context() const { return &m_context; }
bool qenAcGiWorldDraw::secondaryCall() const { return false; }
AcGiWorldGeometry& qenAcGiWorldDraw::geometry() const { return m_geometry; }

qenAcGiViewportDraw::qenAcGiViewportDraw() = default;
qenAcGiViewportDraw::~qenAcGiViewportDraw() = default;
AcGiRegenType qenAcGiViewportDraw::regenType() const { return static_cast<AcGiRegenType>(m_regenType); }
bool qenAcGiViewportDraw::regenAbort() const { return false; }
AcGiSubEntityTraits& qenAcGiViewportDraw::subEntityTraits() const { return currentTraits(); }
AcGiGeometry* qenAcGiViewportDraw::rawGeometry() const { return &geometry(); }
bool qenAcGiViewportDraw::isDragging() const { return false; }
double qenAcGiViewportDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const { return m_deviation; }
std::uint32_t qenAcGiViewportDraw::numberOfIsolines() const { return 1; }
AcGiContext* qenAcGiViewportDraw::context() const { return &m_context; }
bool qenAcGiViewportDraw::secondaryCall() const { return false; }
AcGiViewportGeometry& qenAcGiViewportDraw::geometry() const { return m_geometry; }
AcGiViewport& qenAcGiViewportDraw::viewport() const { return m_viewport; }
std::uint32_t qenAcGiViewportDraw::sequenceNumber() const { return 0; }
bool qenAcGiViewportDraw::isValidId(std::uintptr_t) const { return true; }
AcDbObjectId qenAcGiViewportDraw::viewportObjectId() const { return AcDbObjectId(); }
