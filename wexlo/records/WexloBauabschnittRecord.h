#pragma once
// A construction section of a building: a record of the structure tree with nothing of its own beyond its record
// version (current version 2, nothing further filed).
#include "wexlo/records/WexloRecordLevel.h"

class WEXLO_API WexloBauabschnittRecord : public WexloRecordLevel<WexloBauabschnittRecord, 2> {
public:
    ACRX_DECLARE_MEMBERS(WexloBauabschnittRecord);

    static constexpr const wchar_t* kClassName = L"WexloBauabschnittRecord";
    // None.
    static const WexloRecordFields::Table& fields();

    WexloBauabschnittRecord();
    ~WexloBauabschnittRecord() override;
};
