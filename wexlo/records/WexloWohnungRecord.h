#pragma once
// A flat of a storey: a record of the structure tree with nothing of its own beyond its record
// version (current version 2, nothing further filed).
#include "wexlo/records/WexloRecordLevel.h"

class WEXLO_API WexloWohnungRecord : public WexloRecordLevel<WexloWohnungRecord, 2> {
public:
    ACRX_DECLARE_MEMBERS(WexloWohnungRecord);

    static constexpr const wchar_t* kClassName = L"WexloWohnungRecord";
    // None.
    static const WexloRecordFields::Table& fields();

    WexloWohnungRecord();
    ~WexloWohnungRecord() override;
};
