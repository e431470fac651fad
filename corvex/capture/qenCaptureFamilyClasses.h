#pragma once
// Registers a capture family's seven drawing contexts with the host, each in the short form (no
// DXF name) under Corvex's instance: PREFIX##Context, SubEntityTraits, Viewport, ViewportDraw,
// ViewportGeometry, WorldDraw and WorldGeometry, in this order, the draw classes under the
// parent names of their geometries. Used once, in the family's contexts source.
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#define QEN_CAPTURE_FAMILY_CLASS_(CLASS_NAME, PARENT_CLASS) \
    QEN_RX_CONTEXT_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS) \
    QEN_RX_DECLARE_CLASS(CLASS_NAME, PARENT_CLASS, hCorvexInstance);

#define QEN_CAPTURE_FAMILY_DEFINE_MEMBERS(PREFIX)                             \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##Context, AcGiContext)                   \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##SubEntityTraits, AcGiSubEntityTraits)   \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##Viewport, AcGiViewport)                 \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##ViewportDraw, AcGiViewportGeometry)     \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##ViewportGeometry, AcGiViewportGeometry) \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##WorldDraw, AcGiWorldGeometry)           \
    QEN_CAPTURE_FAMILY_CLASS_(PREFIX##WorldGeometry, AcGiWorldGeometry)
