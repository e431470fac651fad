/*
 * Defines the runtime class under the DXF name QENDBVDIANSCHLUSS, derived from AcDbEntity; the
 * kept-record macro supplies the remaining members, and construction adds nothing.
 */
#include "corvex/vdi3805/qenDbVdiAnschluss.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVdiAnschluss, AcDbEntity, L"QENDBVDIANSCHLUSS", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbVdiAnschluss, AcDbEntity, hCorvexInstance);

qenDbVdiAnschluss::qenDbVdiAnschluss() = default;

qenDbVdiAnschluss::~qenDbVdiAnschluss() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbVdiAnschluss, AcDbEntity, AcDbEntity)
