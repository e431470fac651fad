#include "corvex/annotation/qenLabelManager.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenLabelManager, AcDbObject, L"qenLabelManager", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenLabelManager, AcDbObject, hCorvexInstance);

qenLabelManager::qenLabelManager() = default;

qenLabelManager::~qenLabelManager() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenLabelManager, AcDbObject, AcDbObject)
