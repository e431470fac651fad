#pragma once
// A storey of a construction section: four storey values (0 by default) and a flag (-32768 by
// default, filed as a Bool and therefore read back as 0 or 1) whose meaning the editing module
// gives them. Record version 3: values 1 to 3, from version 3 on value 4 and the flag.
#include "wexlo/records/WexloBaseRecord.h"

class WEXLO_API WexloGeschossRecord : public WexloBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(WexloGeschossRecord);

    static constexpr int kCurrentVersion = 3;
    static constexpr int kWerte = 4;
    static constexpr std::int32_t kFlagDefault = -32768;

    WexloGeschossRecord();
    ~WexloGeschossRecord() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record version last read (0 in a new record).
    int getRecordVersion() const;
    // Storey value 1 to 4; 0 for another index.
    double getWert(int index) const;
    // Another index changes nothing.
    void setWert(int index, double value);
    std::int32_t getFlag() const;
    void setFlag(std::int32_t flag);

private:
    static const WexloRecordFields::Table& fields();

    std::int32_t m_recordVersion = 0;
    double m_werte[kWerte] = {};
    std::int32_t m_flag = kFlagDefault;
};
