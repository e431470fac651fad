/*
 * Answers the draw contexts' questions about regeneration from the state that each context
 * carries. Setting that state up is a separate step, so one context object can serve several draws
 * with different regen types.
 */
#include "corvex/capture/qenCaptureGiDraws.h"

void initCaptureDrawState(qenCaptureDrawState& state, int regenType)
{
    // The whole state is replaced first, which clears flags left by an earlier draw. The regen
    // type must follow, or this assignment would overwrite it with the default.
    state = qenCaptureDrawState();
    state.regenType = regenType;
}

AcGiRegenType qenCaptureGiWorldDraw::regenType() const { return static_cast<AcGiRegenType>(m_state.regenType); }
bool qenCaptureGiWorldDraw::regenAbort() const { return m_state.regenAbort; }
bool qenCaptureGiWorldDraw::isDragging() const { return m_state.dragging; }
// Type and point are ignored: after a reset every kind of curve gets 0.5, wherever it lies.
double qenCaptureGiWorldDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const { return m_state.deviation; }
std::uint32_t qenCaptureGiWorldDraw::numberOfIsolines() const { return m_state.isolines; }
bool qenCaptureGiWorldDraw::secondaryCall() const { return false; }

AcGiRegenType qenCaptureGiViewportDraw::regenType() const { return static_cast<AcGiRegenType>(m_state.regenType); }
bool qenCaptureGiViewportDraw::regenAbort() const { return m_state.regenAbort; }
bool qenCaptureGiViewportDraw::isDragging() const { return m_state.dragging; }
double qenCaptureGiViewportDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const { return m_state.deviation; }
std::uint32_t qenCaptureGiViewportDraw::numberOfIsolines() const { return m_state.isolines; }
bool qenCaptureGiViewportDraw::secondaryCall() const { return false; }
std::uint32_t qenCaptureGiViewportDraw::sequenceNumber() const { return 0; }
bool qenCaptureGiViewportDraw::isValidId(std::uintptr_t) const { return true; }
AcDbObjectId qenCaptureGiViewportDraw::viewportObjectId() const { return AcDbObjectId(); }
