#pragma once
// The recording drawing contexts of the IFC export, registered with the host in the short form (no
// DXF name), the draw classes under the parent names "AcGiWorldGeometry" and "AcGiViewportGeometry".
// Each behaves as its counterpart of the qenAcGi family.
#include "corvex/display/qenAcGiContext.h"
#include "corvex/display/qenAcGiSubEntityTraits.h"
#include "corvex/display/qenAcGiWorldDraw.h"
#include "corvex/display/qenAcGiWorldGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API IfcGiContext : public qenAcGiContext {
public:
    ACRX_DECLARE_MEMBERS(IfcGiContext);
    IfcGiContext();
    ~IfcGiContext() override;
};

class CORVEX_API IfcGiSubEntityTraits : public qenAcGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(IfcGiSubEntityTraits);
    IfcGiSubEntityTraits();
    ~IfcGiSubEntityTraits() override;
};

class CORVEX_API IfcGiViewport : public qenAcGiViewport {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewport);
    IfcGiViewport();
    ~IfcGiViewport() override;
};

class CORVEX_API IfcGiViewportDraw : public qenAcGiViewportDraw {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewportDraw);
    IfcGiViewportDraw();
    ~IfcGiViewportDraw() override;
};

class CORVEX_API IfcGiViewportGeometry : public qenAcGiViewportGeometry {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewportGeometry);
    IfcGiViewportGeometry();
    ~IfcGiViewportGeometry() override;
};

class CORVEX_API IfcGiWorldDraw : public qenAcGiWorldDraw {
public:
    ACRX_DECLARE_MEMBERS(IfcGiWorldDraw);
    IfcGiWorldDraw();
    ~IfcGiWorldDraw() override;
};

class CORVEX_API IfcGiWorldGeometry : public qenAcGiWorldGeometry {
public:
    ACRX_DECLARE_MEMBERS(IfcGiWorldGeometry);
    IfcGiWorldGeometry();
    ~IfcGiWorldGeometry() override;
};
