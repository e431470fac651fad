#include "corvex/annotation/qenContourAreaDispRep.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenContourAreaDispRep, QenDbDispRep, L"qenContourAreaDispRep", L"QENTAR_PLUV_DESCR")
QEN_RX_DECLARE_CLASS(qenContourAreaDispRep, QenDbDispRep, hCorvexInstance);

qenContourAreaDispRep::qenContourAreaDispRep() = default;

qenContourAreaDispRep::~qenContourAreaDispRep() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(qenContourAreaDispRep, QenDbDispRep, AcDbObject)
