/*
 * Answers an entity's context and viewport queries with constants or by leaving the caller's
 * arguments alone, so drawing can be recorded with no real view behind it. Only the database comes
 * from outside. Neither class adds state, so the queries may come in any order.
 */
#include "corvex/display/qenAcGiContext.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbHostApplicationServices.h>

QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiContext, AcGiContext)
QEN_RX_DECLARE_CLASS(qenAcGiContext, AcGiContext, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiViewport, AcGiViewport)
QEN_RX_DECLARE_CLASS(qenAcGiViewport, AcGiViewport, hCorvexInstance);

qenAcGiContext::qenAcGiContext() = default;
qenAcGiContext::~qenAcGiContext() = default;
bool qenAcGiContext::isPsOut() const { return false; }
bool qenAcGiContext::isPlotGeneration() const { return false; }
// Looked up on each call, so the answer follows a change of working database.
AcDbDatabase* qenAcGiContext::database() const { return acdbHostApplicationServices()->workingDatabase(); }
bool qenAcGiContext::isBoundaryClipping() const { return false; }

qenAcGiViewport::qenAcGiViewport() = default;
qenAcGiViewport::~qenAcGiViewport() = default;
// The caller's matrix must hold a usable value beforehand; a default-constructed AcGeMatrix3d
// stays the identity.
void qenAcGiViewport::getModelToEyeTransform(AcGeMatrix3d&) const {}
void qenAcGiViewport::getEyeToModelTransform(AcGeMatrix3d&) const {}
void qenAcGiViewport::getWorldToEyeTransform(AcGeMatrix3d&) const {}
void qenAcGiViewport::getEyeToWorldTransform(AcGeMatrix3d&) const {}
bool qenAcGiViewport::isPerspective() const { return false; }
bool qenAcGiViewport::doPerspective(AcGePoint3d&) const { return false; }
bool qenAcGiViewport::doInversePerspective(AcGePoint3d&) const { return false; }
void qenAcGiViewport::getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d&, bool) const {}
// Location and target passed as default points both stay at the origin, so their difference gives
// no direction; viewDir does.
void qenAcGiViewport::getCameraLocation(AcGePoint3d&) const {}
void qenAcGiViewport::getCameraTarget(AcGePoint3d&) const {}
void qenAcGiViewport::getCameraUpVector(AcGeVector3d&) const {}
std::uintptr_t qenAcGiViewport::viewportId() const { return 0; }
std::int16_t qenAcGiViewport::acadWindowId() const { return 0; }
void qenAcGiViewport::getViewportDcCorners(AcGePoint2d&, AcGePoint2d&) const {}
bool qenAcGiViewport::getFrontAndBackClipValues(bool&, bool&, double&, double&) const { return true; }
double qenAcGiViewport::linetypeScaleMultiplier() const { return 1.0; }
double qenAcGiViewport::linetypeGenerationCriteria() const { return 0.001; }
// The id is ignored, so layers that are off or frozen count as visible too.
bool qenAcGiViewport::layerVisible(const AcDbObjectId&) const { return true; }
// World Z, a unit vector: the view is from straight above.
AcGeVector3d qenAcGiViewport::viewDir() const { return AcGeVector3d::kZAxis; }
const AcGiContextualAttributes* qenAcGiViewport::contextualAttributes() const { return nullptr; }
