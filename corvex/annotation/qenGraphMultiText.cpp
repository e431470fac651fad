#include "corvex/annotation/qenGraphMultiText.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenGraphMultiText, AcDbEntity, L"QENGRAPHMULTITEXT", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGraphMultiText, AcDbEntity, hCorvexInstance);

qenGraphMultiText::qenGraphMultiText() = default;

qenGraphMultiText::~qenGraphMultiText() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenGraphMultiText, AcDbEntity, AcDbEntity)
