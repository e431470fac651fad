#include "corvex/annotation/qenDbContourArea.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbContourArea, qenDbBaseObject, L"QENDBCONTOURAREA", L"QENTAR_PLUV_DESCR")
QEN_RX_DECLARE_CLASS(qenDbContourArea, qenDbBaseObject, hCorvexInstance);

qenDbContourArea::qenDbContourArea() = default;

qenDbContourArea::~qenDbContourArea() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbContourArea, qenDbBaseObject, AcDbEntity)
