/*
 * Defines construction of the two recording geometries and the few calls that differ between world
 * and viewport; the calls they share sit in the qenAcGiForwardingGeometry template, which is why
 * no drawing code appears here.
 */
#include "corvex/display/qenAcGiWorldGeometry.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiWorldGeometry, AcGiWorldGeometry)
QEN_RX_DECLARE_CLASS(qenAcGiWorldGeometry, AcGiWorldGeometry, hCorvexInstance);
QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiViewportGeometry, AcGiViewportGeometry)
QEN_RX_DECLARE_CLASS(qenAcGiViewportGeometry, AcGiViewportGeometry, hCorvexInstance);

qenAcGiWorldGeometry::qenAcGiWorldGeometry() = default;
qenAcGiWorldGeometry::~qenAcGiWorldGeometry() = default;
void qenAcGiWorldGeometry::setExtents(AcGePoint3d*) const {}
void qenAcGiWorldGeometry::startAttributesSegment() {}

qenAcGiViewportGeometry::qenAcGiViewportGeometry() = default;
qenAcGiViewportGeometry::~qenAcGiViewportGeometry() = default;
// These four answer true without looking at the points, so a caller that stops drawing on false
// carries on.
bool qenAcGiViewportGeometry::polylineEye(std::uint32_t, const AcGePoint3d*) const { return true; }
bool qenAcGiViewportGeometry::polygonEye(std::uint32_t, const AcGePoint3d*) const { return true; }
bool qenAcGiViewportGeometry::polylineDc(std::uint32_t, const AcGePoint3d*) const { return true; }
bool qenAcGiViewportGeometry::polygonDc(std::uint32_t, const AcGePoint3d*) const { return true; }
