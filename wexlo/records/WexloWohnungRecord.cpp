#include "wexlo/records/WexloWohnungRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloWohnungRecord, WexloBaseRecord, L"WexloWohnungRecord", wexloRecordAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"WexloWohnungRecord";

const WexloRecordFields::Table& fields()
{
    static const WexloRecordFields::Table none;
    return none;
}

}  // namespace

WexloWohnungRecord::WexloWohnungRecord() : WexloBaseRecord(kWohnung) {}

WexloWohnungRecord::~WexloWohnungRecord() = default;

int WexloWohnungRecord::CurrentVersion() const { return kCurrentVersion; }
int WexloWohnungRecord::BirthVersion() const { return kCurrentVersion; }

int WexloWohnungRecord::getRecordVersion() const
{
    assertReadEnabled();
    return m_recordVersion;
}

Acad::ErrorStatus WexloWohnungRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return dwgOutLevel(filer, kCurrentVersion, fields());
}

Acad::ErrorStatus WexloWohnungRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    return dwgInLevel(filer, kCurrentVersion, fields(), m_recordVersion);
}

Acad::ErrorStatus WexloWohnungRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus WexloWohnungRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_recordVersion);
}
