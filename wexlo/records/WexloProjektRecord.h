#pragma once
// A building project, the root of a structure tree: two project values (0 by default) whose
// meaning the editing module gives them. Record version 3; the values are filed from version 3.
#include "wexlo/records/WexloBaseRecord.h"

class WEXLO_API WexloProjektRecord : public WexloBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(WexloProjektRecord);

    static constexpr int kCurrentVersion = 3;
    static constexpr int kWerte = 2;

    WexloProjektRecord();
    ~WexloProjektRecord() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record version last read (0 in a new record).
    int getRecordVersion() const;
    // Project value 1 or 2; 0 for another index.
    double getWert(int index) const;
    // Another index changes nothing.
    void setWert(int index, double value);

private:
    static const WexloRecordFields::Table& fields();

    std::int32_t m_recordVersion = 0;
    double m_werte[kWerte] = {};
};
