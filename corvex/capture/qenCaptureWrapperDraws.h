#pragma once
// The drawing contexts of the capture families whose state is one process-wide wrapper (IFC,
// STEP). Wrapper is the family's wrapper class with the statics traits(), worldGeometry(),
// viewportGeometry(), context(), setCurrentColor and setCurrentMaterial.
//   - the traits store colour index, true colour and material and tell the wrapper of each;
//   - the viewport's camera stands at (200000, 200000, 200000) looking at the origin;
//   - both draws hand out the wrapper's one traits object, its geometry for their kind and its
//     one context; the viewport draw owns a viewport of its own, made on first use;
//   - initCaptureDrawState gives a draw the shared start state (a viewport draw first gets a
//     new viewport).
// The family's contexts header includes its wrapper's header, so that the wrapper is complete
// wherever these are used.
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiDraws.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenCaptureFixedCameraViewport : public qenCaptureGiViewport {
public:
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
};

template <class Wrapper>
class qenCaptureWrapperTraits : public qenCaptureGiSubEntityTraits {
public:
    void setColor(std::uint16_t color) override
    {
        m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
        Wrapper::setCurrentColor(m_traits.color);
    }
    void setTrueColor(const AcCmEntityColor& color) override
    {
        m_traits.color = color;
        Wrapper::setCurrentColor(color);
    }
    void setMaterial(AcDbObjectId materialId) override
    {
        m_traits.material = materialId;
        Wrapper::setCurrentMaterial(materialId);
    }
};

template <class Wrapper>
class qenCaptureWrapperWorldDraw : public qenCaptureGiWorldDraw {
public:
    AcGiSubEntityTraits& subEntityTraits() const override { return Wrapper::traits(); }
    AcGiGeometry* rawGeometry() const override { return &Wrapper::worldGeometry(); }
    AcGiContext* context() const override { return &Wrapper::context(); }
    AcGiWorldGeometry& geometry() const override { return Wrapper::worldGeometry(); }
};

template <class Wrapper, class Viewport>
class qenCaptureWrapperViewportDraw : public qenCaptureGiViewportDraw {
public:
    ~qenCaptureWrapperViewportDraw() override { delete m_viewport; }

    AcGiSubEntityTraits& subEntityTraits() const override { return Wrapper::traits(); }
    AcGiGeometry* rawGeometry() const override { return &Wrapper::viewportGeometry(); }
    AcGiContext* context() const override { return &Wrapper::context(); }
    AcGiViewportGeometry& geometry() const override { return Wrapper::viewportGeometry(); }
    AcGiViewport& viewport() const override
    {
        if (m_viewport == nullptr)
            m_viewport = new Viewport();
        return *m_viewport;
    }

    mutable Viewport* m_viewport = nullptr;
};

template <class Wrapper>
void initCaptureDrawState(qenCaptureWrapperWorldDraw<Wrapper>& draw, int regenType)
{
    initCaptureDrawState(draw.m_state, regenType);
}

template <class Wrapper, class Viewport>
void initCaptureDrawState(qenCaptureWrapperViewportDraw<Wrapper, Viewport>& draw, int regenType)
{
    delete draw.m_viewport;
    draw.m_viewport = new Viewport();
    initCaptureDrawState(draw.m_state, regenType);
}
