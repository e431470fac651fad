#include "wexlo/records/WexloBauabschnittRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloBauabschnittRecord, WexloBaseRecord, L"WexloBauabschnittRecord", wexloRecordAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"WexloBauabschnittRecord";

const WexloRecordFields::Table& fields()
{
    static const WexloRecordFields::Table none;
    return none;
}

}  // namespace

WexloBauabschnittRecord::WexloBauabschnittRecord() : WexloBaseRecord(kBauabschnitt) {}

WexloBauabschnittRecord::~WexloBauabschnittRecord() = default;

int WexloBauabschnittRecord::CurrentVersion() const { return kCurrentVersion; }
int WexloBauabschnittRecord::BirthVersion() const { return kCurrentVersion; }

int WexloBauabschnittRecord::getRecordVersion() const
{
    assertReadEnabled();
    return m_recordVersion;
}

Acad::ErrorStatus WexloBauabschnittRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return dwgOutLevel(filer, kCurrentVersion, fields());
}

Acad::ErrorStatus WexloBauabschnittRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    return dwgInLevel(filer, kCurrentVersion, fields(), m_recordVersion);
}

Acad::ErrorStatus WexloBauabschnittRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus WexloBauabschnittRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_recordVersion);
}
