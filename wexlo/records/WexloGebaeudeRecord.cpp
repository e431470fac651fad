/*
 * Defines the building record, which adds only its kind to the base record; with an empty field
 * table, its DWG level is a version number alone.
 */
#include "wexlo/records/WexloGebaeudeRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloGebaeudeRecord, WexloBaseRecord, L"WexloGebaeudeRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloGebaeudeRecord::fields() { return WexloRecordFields::none(); }

WexloGebaeudeRecord::WexloGebaeudeRecord() : WexloRecordLevel(kGebaeude) {}

WexloGebaeudeRecord::~WexloGebaeudeRecord() = default;
