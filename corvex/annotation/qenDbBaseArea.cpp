#include "corvex/annotation/qenDbBaseArea.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbBaseArea, qenDbMediumObject)
QEN_RX_DECLARE_CLASS(qenDbBaseArea, qenDbMediumObject, hCorvexInstance);

qenDbBaseArea::qenDbBaseArea() = default;

qenDbBaseArea::~qenDbBaseArea() = default;
