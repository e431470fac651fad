#pragma once
// The drawing contexts of the STEP capture (not registered with the host's class registry).
// Their shared answers are the capture families' (qenCapture*); the traits tell StpGiWrapper of
// every colour and material set, the viewport's camera stands at (200000, 200000, 200000)
// looking at the origin, and both draws hand out the family's one traits object, their geometry
// and the one context (StpGiWrapper). The geometries pass every primitive to their
// StpGiGeometryFA.
#include "corvex/step/StpGiGeometryFA.h"
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiDraws.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API StpGiContext : public qenCaptureGiContext {};

class CORVEX_API StpGiSubEntityTraits : public qenCaptureGiSubEntityTraits {
public:
    void setColor(std::uint16_t color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setMaterial(AcDbObjectId materialId) override;
};

class CORVEX_API StpGiViewport : public qenCaptureGiViewport {
public:
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
};

class CORVEX_API StpGiViewportGeometry : public qenCaptureViewportGeometry<StpGiGeometryFA> {};
class CORVEX_API StpGiWorldGeometry : public qenCaptureWorldGeometry<StpGiGeometryFA> {};

class CORVEX_API StpGiViewportDraw : public qenCaptureGiViewportDraw {
public:
    ~StpGiViewportDraw() override;

    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    AcGiContext* context() const override;
    AcGiViewportGeometry& geometry() const override;
    AcGiViewport& viewport() const override;

    StpGiViewport* m_viewport = nullptr;
};

class CORVEX_API StpGiWorldDraw : public qenCaptureGiWorldDraw {
public:
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    AcGiContext* context() const override;
    AcGiWorldGeometry& geometry() const override;
};

// The start state of the IFC family's draws (initCaptureDrawState); the viewport draw first gets
// a viewport of its own.
CORVEX_API void initCaptureDrawState(StpGiWorldDraw& draw, int regenType);
CORVEX_API void initCaptureDrawState(StpGiViewportDraw& draw, int regenType);
