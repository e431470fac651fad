/*
 * Gives the seven recording contexts their runtime-class definitions and their constructors and
 * destructors. Each class has a pair of macros that name the same host parent class, the second
 * also taking the module instance hCorvexInstance. No drawing behaviour is added here: the
 * constructors and destructors are defaulted, so what a context does comes from its qenAcGi base.
 */
#include "corvex/exports/qenHLRGiContexts.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcGiContext.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportGeometry.h>
#include <acad/AcGiWorldGeometry.h>

// The parent given to both macros of a pair is the host's class, not the C++ base qenAcGiContext;
// change the two together.
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiContext, AcGiContext)
QEN_RX_DECLARE_CLASS(qenHLRGiContext, AcGiContext, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiSubEntityTraits, AcGiSubEntityTraits)
QEN_RX_DECLARE_CLASS(qenHLRGiSubEntityTraits, AcGiSubEntityTraits, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiViewport, AcGiViewport)
QEN_RX_DECLARE_CLASS(qenHLRGiViewport, AcGiViewport, hCorvexInstance);
// The draw class shares its registered parent with qenHLRGiViewportGeometry below, although its
// C++ base is qenAcGiViewportDraw.
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiViewportDraw, AcGiViewportGeometry)
QEN_RX_DECLARE_CLASS(qenHLRGiViewportDraw, AcGiViewportGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiViewportGeometry, AcGiViewportGeometry)
QEN_RX_DECLARE_CLASS(qenHLRGiViewportGeometry, AcGiViewportGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiWorldDraw, AcGiWorldGeometry)
QEN_RX_DECLARE_CLASS(qenHLRGiWorldDraw, AcGiWorldGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenHLRGiWorldGeometry, AcGiWorldGeometry)
QEN_RX_DECLARE_CLASS(qenHLRGiWorldGeometry, AcGiWorldGeometry, hCorvexInstance);

qenHLRGiContext::qenHLRGiContext() = default;
qenHLRGiContext::~qenHLRGiContext() = default;

qenHLRGiSubEntityTraits::qenHLRGiSubEntityTraits() = default;
qenHLRGiSubEntityTraits::~qenHLRGiSubEntityTraits() = default;

qenHLRGiViewport::qenHLRGiViewport() = default;
qenHLRGiViewport::~qenHLRGiViewport() = default;

qenHLRGiViewportDraw::qenHLRGiViewportDraw() = default;
qenHLRGiViewportDraw::~qenHLRGiViewportDraw() = default;

qenHLRGiViewportGeometry::qenHLRGiViewportGeometry() = default;
qenHLRGiViewportGeometry::~qenHLRGiViewportGeometry() = default;

qenHLRGiWorldDraw::qenHLRGiWorldDraw() = default;
qenHLRGiWorldDraw::~qenHLRGiWorldDraw() = default;

qenHLRGiWorldGeometry::qenHLRGiWorldGeometry() = default;
qenHLRGiWorldGeometry::~qenHLRGiWorldGeometry() = default;
