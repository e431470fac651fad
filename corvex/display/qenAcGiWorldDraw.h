#pragma once
// The recording drawing contexts through which an entity draws into an object of the system
// (a qenAcGiGeometry) instead of onto the screen. One world draw and one viewport draw exist
// per process (getGlQenWd, getGlQenVpd); a client stores its traits through
// getGlSubEntityTraitsPtr, sets the recording geometry of the embedded geometries, the
// regeneration type and the deviation, and lets the entity draw. Nothing resets them between
// drawings. Without stored traits, subEntityTraits answers a traits object of the defaults.
#include "corvex/display/qenAcGiContext.h"
#include "corvex/display/qenAcGiSubEntityTraits.h"
#include "corvex/display/qenAcGiWorldGeometry.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

class CORVEX_API qenAcGiWorldDraw : public AcGiWorldDraw {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiWorldDraw);
    qenAcGiWorldDraw();
    ~qenAcGiWorldDraw() override;

    AcGiRegenType regenType() const override;
    bool regenAbort() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    bool isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    std::uint32_t numberOfIsolines() const override;
    AcGiContext* context() const override;
    bool secondaryCall() const override;
    AcGiWorldGeometry& geometry() const override;

    mutable qenAcGiContext m_context;
    mutable qenAcGiWorldGeometry m_geometry;
    int m_regenType = 4;
    double m_deviation = 1000.0;
};

class CORVEX_API qenAcGiViewportDraw : public AcGiViewportDraw {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiViewportDraw);
    qenAcGiViewportDraw();
    ~qenAcGiViewportDraw() override;

    AcGiRegenType regenType() const override;
    bool regenAbort() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    bool isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    std::uint32_t numberOfIsolines() const override;
    AcGiContext* context() const override;
    bool secondaryCall() const override;
    AcGiViewportGeometry& geometry() const override;
    AcGiViewport& viewport() const override;
    std::uint32_t sequenceNumber() const override;
    bool isValidId(std::uintptr_t acgiId) const override;
    AcDbObjectId viewportObjectId() const override;

    mutable qenAcGiViewport m_viewport;
    mutable qenAcGiContext m_context;
    mutable qenAcGiViewportGeometry m_geometry;
    int m_regenType = 3;
    double m_deviation = 1000.0;
};

// The process-wide contexts, traits pointer (null until a client stores one) and thickness
// value (0.0 at load).
CORVEX_API qenAcGiWorldDraw& getGlQenWd();
CORVEX_API qenAcGiViewportDraw& getGlQenVpd();
CORVEX_API qenAcGiSubEntityTraits*& getGlSubEntityTraitsPtr();
CORVEX_API double getGlThickness();
CORVEX_API void setGlThickness(double thickness);
