/*
 * Defines the runtime class under the DXF name QENDBVDIENTITY, derived from AcDbEntity; the
 * kept-record macro supplies the remaining members, and construction adds nothing.
 */
#include "corvex/vdi3805/qenDbVdiEntity.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVdiEntity, AcDbEntity, L"QENDBVDIENTITY", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbVdiEntity, AcDbEntity, hCorvexInstance);

qenDbVdiEntity::qenDbVdiEntity() = default;

qenDbVdiEntity::~qenDbVdiEntity() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbVdiEntity, AcDbEntity, AcDbEntity)
