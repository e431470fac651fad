#pragma once
// A building project, the root of a structure tree: two project values (0 by default) whose
// meaning the editing module gives them. Record version 3; the values are filed from version 3.
#include "wexlo/records/WexloRecordLevel.h"

class WEXLO_API WexloProjektRecord : public WexloRecordLevel<WexloProjektRecord, 3> {
public:
    ACRX_DECLARE_MEMBERS(WexloProjektRecord);

    static constexpr const wchar_t* kClassName = L"WexloProjektRecord";
    // The fields of the record level.
    static const WexloRecordFields::Table& fields();

    static constexpr int kWerte = 2;

    WexloProjektRecord();
    ~WexloProjektRecord() override;

    // Project value 1 or 2; 0 for another index.
    double getWert(int index) const;
    // Another index changes nothing.
    void setWert(int index, double value);

private:
    double m_werte[kWerte] = {};
};
