#include "corvex/annotation/qenDbInfoEntity.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_APP_DEFINE_MEMBERS(qenDbInfoEntity, AcDbEntity, L"QENDBINFOENTITY", L"QENTAR_CAD_APP_DESCR")

qenDbInfoEntity::qenDbInfoEntity() = default;

qenDbInfoEntity::~qenDbInfoEntity() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbInfoEntity, AcDbEntity, AcDbEntity)
