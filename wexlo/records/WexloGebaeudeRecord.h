#pragma once
// A building: a record of the structure tree with nothing of its own beyond its record version
// (current version 2, nothing further filed).
#include "wexlo/records/WexloBaseRecord.h"

class WEXLO_API WexloGebaeudeRecord : public WexloBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(WexloGebaeudeRecord);

    static constexpr int kCurrentVersion = 2;

    WexloGebaeudeRecord();
    ~WexloGebaeudeRecord() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record version last read (0 in a new record).
    int getRecordVersion() const;

private:
    std::int32_t m_recordVersion = 0;
};
