#include "corvex/annotation/qenDbLabel.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbLabel, AcDbEntity, L"QENDBLABEL", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbLabel, AcDbEntity, hCorvexInstance);

qenDbLabel::qenDbLabel() = default;

qenDbLabel::~qenDbLabel() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenDbLabel, AcDbEntity, AcDbEntity)
