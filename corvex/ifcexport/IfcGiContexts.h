#pragma once
// The drawing contexts of the IFC capture, registered with the host in the short form (no DXF
// name), the draw classes under the parent names "AcGiWorldGeometry" and
// "AcGiViewportGeometry". Their shared answers are the capture families' (corvex/capture); the
// traits tell IfcGiWrapper of every colour and material set, the viewport's camera stands at
// (200000, 200000, 200000) looking at the origin, and both draws hand out the family's one
// traits object, their geometry and the one context (IfcGiWrapper). The geometries pass every
// primitive to their IfcGiGeometryFA.
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiDraws.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/IfcGiGeometryFA.h"

class CORVEX_API IfcGiContext : public qenCaptureGiContext {
public:
    ACRX_DECLARE_MEMBERS(IfcGiContext);
    IfcGiContext();
    ~IfcGiContext() override;
};

class CORVEX_API IfcGiSubEntityTraits : public qenCaptureGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(IfcGiSubEntityTraits);
    IfcGiSubEntityTraits();
    ~IfcGiSubEntityTraits() override;

    void setColor(std::uint16_t color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setMaterial(AcDbObjectId materialId) override;
};

class CORVEX_API IfcGiViewport : public qenCaptureGiViewport {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewport);
    IfcGiViewport();
    ~IfcGiViewport() override;

    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
};

class CORVEX_API IfcGiViewportGeometry : public qenCaptureViewportGeometry<IfcGiGeometryFA> {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewportGeometry);
    IfcGiViewportGeometry();
    ~IfcGiViewportGeometry() override;
};

class CORVEX_API IfcGiWorldGeometry : public qenCaptureWorldGeometry<IfcGiGeometryFA> {
public:
    ACRX_DECLARE_MEMBERS(IfcGiWorldGeometry);
    IfcGiWorldGeometry();
    ~IfcGiWorldGeometry() override;
};

class CORVEX_API IfcGiViewportDraw : public qenCaptureGiViewportDraw {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewportDraw);
    IfcGiViewportDraw();
    ~IfcGiViewportDraw() override;

    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    AcGiContext* context() const override;
    AcGiViewportGeometry& geometry() const override;
    AcGiViewport& viewport() const override;

    IfcGiViewport* m_viewport = nullptr;
};

class CORVEX_API IfcGiWorldDraw : public qenCaptureGiWorldDraw {
public:
    ACRX_DECLARE_MEMBERS(IfcGiWorldDraw);
    IfcGiWorldDraw();
    ~IfcGiWorldDraw() override;

    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    AcGiContext* context() const override;
    AcGiWorldGeometry& geometry() const override;
};

// The start state of a draw (shared with the STEP family): the regen type given, no abort, no
// dragging, deviation 0.5, 3 isolines; a viewport draw first gets a viewport of its own.
CORVEX_API void initCaptureDrawState(qenCaptureDrawState& state, int regenType);
CORVEX_API void initCaptureDrawState(IfcGiWorldDraw& draw, int regenType);
CORVEX_API void initCaptureDrawState(IfcGiViewportDraw& draw, int regenType);
// The traits' start state (shared with the STEP family): fill "never" for mode 2, else "always".
CORVEX_API void resetCaptureTraits(qenCaptureGiSubEntityTraits& traits, int mode);
