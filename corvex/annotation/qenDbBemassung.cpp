#include "corvex/annotation/qenDbBemassung.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbBemassung, AcDbEntity, L"QENDBBEMASSUNG", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbBemassung, AcDbEntity, hCorvexInstance);

qenDbBemassung::qenDbBemassung() = default;

qenDbBemassung::~qenDbBemassung() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbBemassung, AcDbEntity, AcDbEntity)
