/*
 * Registers the flat record's class with the ObjectARX runtime and gives its level the empty field
 * table, so its version alone follows the base record on the DWG stream.
 */
#include "wexlo/records/WexloWohnungRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloWohnungRecord, WexloBaseRecord, L"WexloWohnungRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloWohnungRecord::fields() { return WexloRecordFields::none(); }

WexloWohnungRecord::WexloWohnungRecord() : WexloRecordLevel(kWohnung) {}

WexloWohnungRecord::~WexloWohnungRecord() = default;
