#include "wexlo/records/WexloGebaeudeRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloGebaeudeRecord, WexloBaseRecord, L"WexloGebaeudeRecord", wexloRecordAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"WexloGebaeudeRecord";

const WexloRecordFields::Table& fields()
{
    static const WexloRecordFields::Table none;
    return none;
}

}  // namespace

WexloGebaeudeRecord::WexloGebaeudeRecord() : WexloBaseRecord(kGebaeude) {}

WexloGebaeudeRecord::~WexloGebaeudeRecord() = default;

int WexloGebaeudeRecord::CurrentVersion() const { return kCurrentVersion; }
int WexloGebaeudeRecord::BirthVersion() const { return kCurrentVersion; }

int WexloGebaeudeRecord::getRecordVersion() const
{
    assertReadEnabled();
    return m_recordVersion;
}

Acad::ErrorStatus WexloGebaeudeRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return dwgOutLevel(filer, kCurrentVersion, fields());
}

Acad::ErrorStatus WexloGebaeudeRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    return dwgInLevel(filer, kCurrentVersion, fields(), m_recordVersion);
}

Acad::ErrorStatus WexloGebaeudeRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus WexloGebaeudeRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_recordVersion);
}
