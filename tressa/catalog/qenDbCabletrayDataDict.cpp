#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "tressa/app/TressaModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbCabletrayDataDictRecord, qenPartsDataDictRecord, L"QENDBCABLETRAYDATADICTRECORD",
                          tressaAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbCabletrayDataDict, qenPartsDataDict, L"QENDBCABLETRAYDATADICT", tressaAppDescription())

qenDbCabletrayDataDictRecord::qenDbCabletrayDataDictRecord() = default;
qenDbCabletrayDataDictRecord::~qenDbCabletrayDataDictRecord() = default;

qenDbCabletrayDataDict::qenDbCabletrayDataDict() = default;
qenDbCabletrayDataDict::~qenDbCabletrayDataDict() = default;

qenPartsDataDictRecord* qenDbCabletrayDataDict::createRecord() { return new qenDbCabletrayDataDictRecord(); }
