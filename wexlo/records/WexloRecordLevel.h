#pragma once
// The own level of a building-structure record class: its current record version, the version
// last read, and its filing. The DWG record is the base record followed by the class's version
// and the fields of its table (Derived::fields()); the DXF record is the base record's followed by
// the class's subclass marker (Derived::kClassName) and its version. Each record class derives
// from its level: a new record is a new table.
#include "wexlo/records/WexloBaseRecord.h"

template <class Derived, int Current>
class WexloRecordLevel : public WexloBaseRecord {
public:
    static constexpr int kCurrentVersion = Current;

    int CurrentVersion() const override { return Current; }
    int BirthVersion() const override { return Current; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        assertWriteEnabled();
        return dwgInLevel(filer, Current, Derived::fields(), m_recordVersion);
    }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        assertReadEnabled();
        return dwgOutLevel(filer, Current, Derived::fields());
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override
    {
        assertWriteEnabled();
        return dxfInLevel(filer, Derived::kClassName, Current, m_recordVersion);
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override
    {
        assertReadEnabled();
        return dxfOutLevel(filer, Derived::kClassName, Current);
    }

    // The record version last read (0 in a new record).
    int getRecordVersion() const
    {
        assertReadEnabled();
        return m_recordVersion;
    }

protected:
    explicit WexloRecordLevel(Kind kind) : WexloBaseRecord(kind) {}

private:
    std::int32_t m_recordVersion = 0;
};
