/*
 * Supplies fixed answers to the questions a drawable asks about its context and viewport while it
 * is being captured. None of the answers depends on a screen, a window or an earlier call. The one
 * answer taken from outside is the working database, and the one object kept is the graphics
 * kernel. A family overrides what it needs to answer differently.
 */
#include "corvex/capture/qenCaptureGiContext.h"

#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGiGraphicsKernel.h>

bool qenCaptureGiContext::isPsOut() const { return false; }
bool qenCaptureGiContext::isPlotGeneration() const { return false; }
// Asks the host services on each call and caches nothing, so the answer follows a change of the
// working database.
AcDbDatabase* qenCaptureGiContext::database() const { return acdbHostApplicationServices()->workingDatabase(); }
bool qenCaptureGiContext::isBoundaryClipping() const { return false; }
void qenCaptureGiContext::disableFastMoveDrag() const {}
bool qenCaptureGiContext::isNesting() const { return false; }
AcCmEntityColor qenCaptureGiContext::effectiveColor() const { return AcCmEntityColor(0, 0, 0); }
AcDb::LineWeight qenCaptureGiContext::byBlockLineWeight() const { return AcDb::kLnWt000; }
AcDbObjectId qenCaptureGiContext::byBlockLinetype() const { return AcDbObjectId(); }
AcDbObjectId qenCaptureGiContext::byBlockMaterial() const { return AcDbObjectId(); }

AcGiGraphicsKernel* qenCaptureGiContext::graphicsKernel() const
{
    // A function-local static is built once, on the first call, and its address then stays the
    // same. Callers share the object and must not delete it.
    static AcGiGraphicsKernel kernel;
    return &kernel;
}

void qenCaptureGiViewport::getModelToEyeTransform(AcGeMatrix3d& xform) const { xform = AcGeMatrix3d::kIdentity; }
void qenCaptureGiViewport::getEyeToModelTransform(AcGeMatrix3d& xform) const { xform = AcGeMatrix3d::kIdentity; }
void qenCaptureGiViewport::getWorldToEyeTransform(AcGeMatrix3d& xform) const { xform = AcGeMatrix3d::kIdentity; }
void qenCaptureGiViewport::getEyeToWorldTransform(AcGeMatrix3d& xform) const { xform = AcGeMatrix3d::kIdentity; }
bool qenCaptureGiViewport::isPerspective() const { return false; }
// False comes back with the point unchanged, as there is no perspective to apply.
bool qenCaptureGiViewport::doPerspective(AcGePoint3d&) const { return false; }
bool qenCaptureGiViewport::doInversePerspective(AcGePoint3d&) const { return false; }
void qenCaptureGiViewport::getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d&, bool) const {}
void qenCaptureGiViewport::getCameraLocation(AcGePoint3d&) const {}
void qenCaptureGiViewport::getCameraTarget(AcGePoint3d&) const {}
void qenCaptureGiViewport::getCameraUpVector(AcGeVector3d&) const {}
std::uintptr_t qenCaptureGiViewport::viewportId() const { return 0; }
std::int16_t qenCaptureGiViewport::acadWindowId() const { return 0; }
void qenCaptureGiViewport::getViewportDcCorners(AcGePoint2d&, AcGePoint2d&) const {}
bool qenCaptureGiViewport::getFrontAndBackClipValues(bool&, bool&, double&, double&) const { return true; }
double qenCaptureGiViewport::linetypeScaleMultiplier() const { return 1.0; }
double qenCaptureGiViewport::linetypeGenerationCriteria() const { return 0.001; }
bool qenCaptureGiViewport::layerVisible(const AcDbObjectId&) const { return true; }
// Fits the identity transforms above: eye Z and world Z are the same axis.
AcGeVector3d qenCaptureGiViewport::viewDir() const { return AcGeVector3d(0.0, 0.0, 1.0); }
const AcGiContextualAttributes* qenCaptureGiViewport::contextualAttributes() const { return nullptr; }
