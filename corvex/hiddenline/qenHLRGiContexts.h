#pragma once
// The drawing contexts of the hidden-line capture, registered with the host in the short form
// (no DXF name), the draw classes under the parent names "AcGiWorldGeometry" and
// "AcGiViewportGeometry". Their shared answers are the capture families' (corvex/capture).
// The traits keep the colour index and the true colour apart (the collector takes the true
// colour); a material whose ambient colour overrides makes that colour the true colour. The
// viewport answers from the current viewport and view of the run (qenHLRCapture). A world or
// viewport draw is made per drawn object for regen type 3 and owns its geometry and traits;
// both hand out the module's one context, the viewport draw its own viewport and the current
// viewport's id.
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/capture/qenCaptureOwningDraws.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/hiddenline/qenHLRGiGeometryFA.h"

class CORVEX_API qenHLRGiContext : public qenCaptureGiContext {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiContext);
    qenHLRGiContext();
    ~qenHLRGiContext() override;
    // The module's one instance, answered by every draw of the family.
    static qenHLRGiContext& instance();
};

class CORVEX_API qenHLRGiSubEntityTraits : public qenCaptureGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiSubEntityTraits);
    qenHLRGiSubEntityTraits();
    ~qenHLRGiSubEntityTraits() override;

    // The start state for a draw of the regen type (fill "never" for 2, else "always").
    void reset(int regenType);

    void setColor(std::uint16_t color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setMaterial(AcDbObjectId materialId) override;
    std::uint16_t color() const override;

    std::uint16_t m_colorIndex = 0;
};

class CORVEX_API qenHLRGiViewport : public qenCaptureGiViewport {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewport);
    qenHLRGiViewport();
    ~qenHLRGiViewport() override;

    bool isPerspective() const override;
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
    void getCameraUpVector(AcGeVector3d& upVector) const override;
    std::uintptr_t viewportId() const override;
    bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;
};

class CORVEX_API qenHLRGiWorldGeometry : public qenCaptureWorldGeometry<qenHLRGiGeometryFA> {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiWorldGeometry);
    qenHLRGiWorldGeometry();
    ~qenHLRGiWorldGeometry() override;
};

class CORVEX_API qenHLRGiViewportGeometry : public qenCaptureViewportGeometry<qenHLRGiGeometryFA> {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewportGeometry);
    qenHLRGiViewportGeometry();
    ~qenHLRGiViewportGeometry() override;
};

class CORVEX_API qenHLRGiWorldDraw
    : public qenCaptureOwningWorldDraw<qenHLRGiWorldGeometry, qenHLRGiSubEntityTraits, qenHLRGiContext> {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiWorldDraw);
    qenHLRGiWorldDraw();
    ~qenHLRGiWorldDraw() override;
};

class CORVEX_API qenHLRGiViewportDraw
    : public qenCaptureOwningViewportDraw<qenHLRGiViewportGeometry, qenHLRGiSubEntityTraits, qenHLRGiViewport,
                                          qenHLRGiContext> {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewportDraw);
    qenHLRGiViewportDraw();
    ~qenHLRGiViewportDraw() override;

    AcDbObjectId viewportObjectId() const override;
};
