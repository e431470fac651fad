#include "corvex/annotation/CQenBemDictRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_APP_DEFINE_MEMBERS(CQenBemDictRecord, AcDbObject, L"CQenBemDictRecord", kCorvexAppDescription)

CQenBemDictRecord::CQenBemDictRecord() = default;

CQenBemDictRecord::~CQenBemDictRecord() = default;

QEN_KEPT_RECORD_DEFINE_MEMBERS(CQenBemDictRecord, AcDbObject, AcDbObject)
