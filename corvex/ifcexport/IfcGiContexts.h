#pragma once
// The drawing contexts of the IFC capture, registered with the host in the short form (no DXF
// name), the draw classes under the parent names "AcGiWorldGeometry" and
// "AcGiViewportGeometry". Their shared answers are the capture families' (corvex/capture): the
// traits tell IfcGiWrapper of every colour and material set, the viewport's camera is the fixed
// one, and both draws hand out the family's one traits object, their geometry and the one
// context (IfcGiWrapper). The geometries pass every primitive to their IfcGiGeometryFA.
#include "corvex/capture/qenCaptureWrapperDraws.h"
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/IfcGiGeometryFA.h"
#include "corvex/ifcexport/IfcGiWrapper.h"

class CORVEX_API IfcGiContext : public qenCaptureGiContext {
public:
    ACRX_DECLARE_MEMBERS(IfcGiContext);
    IfcGiContext();
    ~IfcGiContext() override;
};

class CORVEX_API IfcGiSubEntityTraits : public qenCaptureWrapperTraits<IfcGiWrapper> {
public:
    ACRX_DECLARE_MEMBERS(IfcGiSubEntityTraits);
    IfcGiSubEntityTraits();
    ~IfcGiSubEntityTraits() override;
};

class CORVEX_API IfcGiViewport : public qenCaptureFixedCameraViewport {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewport);
    IfcGiViewport();
    ~IfcGiViewport() override;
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

class CORVEX_API IfcGiViewportDraw : public qenCaptureWrapperViewportDraw<IfcGiWrapper, IfcGiViewport> {
public:
    ACRX_DECLARE_MEMBERS(IfcGiViewportDraw);
    IfcGiViewportDraw();
    ~IfcGiViewportDraw() override;
};

class CORVEX_API IfcGiWorldDraw : public qenCaptureWrapperWorldDraw<IfcGiWrapper> {
public:
    ACRX_DECLARE_MEMBERS(IfcGiWorldDraw);
    IfcGiWorldDraw();
    ~IfcGiWorldDraw() override;
};
