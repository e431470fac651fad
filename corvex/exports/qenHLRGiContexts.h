#pragma once
// The recording drawing contexts of the hidden-line view generation, registered with the host in
// the short form (no DXF name), the draw classes under the parent names "AcGiWorldGeometry" and
// "AcGiViewportGeometry". Each behaves as its counterpart of the qenAcGi family.
#include "corvex/display/qenAcGiContext.h"
#include "corvex/display/qenAcGiSubEntityTraits.h"
#include "corvex/display/qenAcGiWorldDraw.h"
#include "corvex/display/qenAcGiWorldGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenHLRGiContext : public qenAcGiContext {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiContext);
    qenHLRGiContext();
    ~qenHLRGiContext() override;
};

class CORVEX_API qenHLRGiSubEntityTraits : public qenAcGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiSubEntityTraits);
    qenHLRGiSubEntityTraits();
    ~qenHLRGiSubEntityTraits() override;
};

class CORVEX_API qenHLRGiViewport : public qenAcGiViewport {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewport);
    qenHLRGiViewport();
    ~qenHLRGiViewport() override;
};

class CORVEX_API qenHLRGiViewportDraw : public qenAcGiViewportDraw {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewportDraw);
    qenHLRGiViewportDraw();
    ~qenHLRGiViewportDraw() override;
};

class CORVEX_API qenHLRGiViewportGeometry : public qenAcGiViewportGeometry {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiViewportGeometry);
    qenHLRGiViewportGeometry();
    ~qenHLRGiViewportGeometry() override;
};

class CORVEX_API qenHLRGiWorldDraw : public qenAcGiWorldDraw {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiWorldDraw);
    qenHLRGiWorldDraw();
    ~qenHLRGiWorldDraw() override;
};

class CORVEX_API qenHLRGiWorldGeometry : public qenAcGiWorldGeometry {
public:
    ACRX_DECLARE_MEMBERS(qenHLRGiWorldGeometry);
    qenHLRGiWorldGeometry();
    ~qenHLRGiWorldGeometry() override;
};
