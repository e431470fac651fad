/*
 * Defines the construction section record, which adds only its kind to the base record: its field
 * table is empty, so no data follows its version number in DWG.
 */
#include "wexlo/records/WexloBauabschnittRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloBauabschnittRecord, WexloBaseRecord, L"WexloBauabschnittRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloBauabschnittRecord::fields() { return WexloRecordFields::none(); }

WexloBauabschnittRecord::WexloBauabschnittRecord() : WexloRecordLevel(kBauabschnitt) {}

WexloBauabschnittRecord::~WexloBauabschnittRecord() = default;
