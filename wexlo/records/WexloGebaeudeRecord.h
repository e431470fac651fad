#pragma once
// A building of a project: a record of the structure tree with nothing of its own beyond its record
// version (current version 2, nothing further filed).
#include "wexlo/records/WexloRecordLevel.h"

class WEXLO_API WexloGebaeudeRecord : public WexloRecordLevel<WexloGebaeudeRecord, 2> {
public:
    ACRX_DECLARE_MEMBERS(WexloGebaeudeRecord);

    static constexpr const wchar_t* kClassName = L"WexloGebaeudeRecord";
    // None.
    static const WexloRecordFields::Table& fields();

    WexloGebaeudeRecord();
    ~WexloGebaeudeRecord() override;
};
