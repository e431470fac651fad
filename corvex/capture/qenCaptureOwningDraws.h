#pragma once
// The drawing contexts of the capture families that make a draw per drawn object (three.js,
// hidden-line): each draw owns its geometry and its traits (the viewport draw also its
// viewport) and hands them out; both answer the family's one context, Context::instance().
#include "corvex/capture/qenCaptureGiDraws.h"

template <class Geometry, class Traits, class Context>
class qenCaptureOwningWorldDraw : public qenCaptureGiWorldDraw {
public:
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    AcGiContext* context() const override { return &Context::instance(); }
    AcGiWorldGeometry& geometry() const override { return m_geometry; }

    mutable Geometry m_geometry;
    mutable Traits m_traits;
};

template <class Geometry, class Traits, class Viewport, class Context>
class qenCaptureOwningViewportDraw : public qenCaptureGiViewportDraw {
public:
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    AcGiContext* context() const override { return &Context::instance(); }
    AcGiViewportGeometry& geometry() const override { return m_geometry; }
    AcGiViewport& viewport() const override { return m_viewport; }

    mutable Geometry m_geometry;
    mutable Traits m_traits;
    mutable Viewport m_viewport;
};
