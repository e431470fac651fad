#pragma once
// A storey of a construction section: four storey values (0 by default) and a flag (-32768 by
// default, filed as a Bool and therefore read back as 0 or 1) whose meaning the editing module
// gives them. Record version 3: values 1 to 3, from version 3 on value 4 and the flag.
#include "wexlo/records/WexloRecordLevel.h"

class WEXLO_API WexloGeschossRecord : public WexloRecordLevel<WexloGeschossRecord, 3> {
public:
    ACRX_DECLARE_MEMBERS(WexloGeschossRecord);

    static constexpr const wchar_t* kClassName = L"WexloGeschossRecord";
    // The fields of the record level.
    static const WexloRecordFields::Table& fields();

    static constexpr int kWerte = 4;
    static constexpr std::int32_t kFlagDefault = -32768;

    WexloGeschossRecord();
    ~WexloGeschossRecord() override;

    // Storey value 1 to 4; 0 for another index.
    double getWert(int index) const;
    // Another index changes nothing.
    void setWert(int index, double value);
    std::int32_t getFlag() const;
    void setFlag(std::int32_t flag);

private:
    double m_werte[kWerte] = {};
    std::int32_t m_flag = kFlagDefault;
};
