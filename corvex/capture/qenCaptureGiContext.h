#pragma once
// The context and viewport answers shared by the capture families (IFC, STEP, three.js,
// hidden-line): a capture draws for no screen, so the context answers no PostScript output, no
// plot generation, no boundary clipping and no nesting, the working database, black by colour
// as the effective colour, by-block line weight 0 and null by-block linetype and material, and
// one graphics-kernel object shared by all families. The viewport is the identity view along
// +Z: its transforms are the identity, it has no perspective, its camera queries leave their
// outputs untouched (the IFC and STEP families answer a fixed camera, qenCaptureWrapperDraws), every
// layer is visible.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiContext.h>
#include <acad/AcGiViewport.h>

class CORVEX_API qenCaptureGiContext : public AcGiContext {
public:
    bool isPsOut() const override;
    bool isPlotGeneration() const override;
    AcDbDatabase* database() const override;
    bool isBoundaryClipping() const override;
    void disableFastMoveDrag() const override;
    bool isNesting() const override;
    AcCmEntityColor effectiveColor() const override;
    AcDb::LineWeight byBlockLineWeight() const override;
    AcDbObjectId byBlockLinetype() const override;
    AcDbObjectId byBlockMaterial() const override;
    // Created on first use, destroyed at process end.
    AcGiGraphicsKernel* graphicsKernel() const override;
};

class CORVEX_API qenCaptureGiViewport : public AcGiViewport {
public:
    void getModelToEyeTransform(AcGeMatrix3d& xform) const override;
    void getEyeToModelTransform(AcGeMatrix3d& xform) const override;
    void getWorldToEyeTransform(AcGeMatrix3d& xform) const override;
    void getEyeToWorldTransform(AcGeMatrix3d& xform) const override;
    bool isPerspective() const override;
    bool doPerspective(AcGePoint3d& point) const override;
    bool doInversePerspective(AcGePoint3d& point) const override;
    void getNumPixelsInUnitSquare(const AcGePoint3d& worldPoint, AcGePoint2d& pixelArea,
                                  bool includePerspective = true) const override;
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
    void getCameraUpVector(AcGeVector3d& upVector) const override;
    std::uintptr_t viewportId() const override;
    std::int16_t acadWindowId() const override;
    void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const override;
    bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;
    double linetypeScaleMultiplier() const override;
    double linetypeGenerationCriteria() const override;
    bool layerVisible(const AcDbObjectId& layerId) const override;
    AcGeVector3d viewDir() const override;
    const AcGiContextualAttributes* contextualAttributes() const override;
};
