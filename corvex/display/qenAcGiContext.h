#pragma once
// The answering parts of the recording drawing contexts: the context (no PostScript output,
// no plot generation, no boundary clipping; the database is the host's working database) and
// the viewport of a recording viewport draw (transform and camera queries leave their outputs
// as they were, no perspective, ids 0, front and back clipping answered true without values,
// linetype scale multiplier 1.0 and generation criterion 0.001).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiContext.h>
#include <acad/AcGiViewport.h>

class CORVEX_API qenAcGiContext : public AcGiContext {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiContext);
    qenAcGiContext();
    ~qenAcGiContext() override;

    bool isPsOut() const override;
    bool isPlotGeneration() const override;
    AcDbDatabase* database() const override;
    bool isBoundaryClipping() const override;
};

class CORVEX_API qenAcGiViewport : public AcGiViewport {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiViewport);
    qenAcGiViewport();
    ~qenAcGiViewport() override;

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
