#include "corvex/ifcexport/IfcGiContexts.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcGiContext.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportGeometry.h>
#include <acad/AcGiWorldGeometry.h>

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

IfcGiViewport::IfcGiViewport() = default;
IfcGiViewport::~IfcGiViewport() = default;

IfcGiViewportDraw::IfcGiViewportDraw() = default;
IfcGiViewportDraw::~IfcGiViewportDraw() = default;

IfcGiViewportGeometry::IfcGiViewportGeometry() = default;
IfcGiViewportGeometry::~IfcGiViewportGeometry() = default;

IfcGiWorldDraw::IfcGiWorldDraw() = default;
IfcGiWorldDraw::~IfcGiWorldDraw() = default;

IfcGiWorldGeometry::IfcGiWorldGeometry() = default;
IfcGiWorldGeometry::~IfcGiWorldGeometry() = default;
