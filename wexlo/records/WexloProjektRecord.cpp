#include "wexlo/records/WexloProjektRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloProjektRecord, WexloBaseRecord, L"WexloProjektRecord", wexloRecordAppDescription())

namespace {
constexpr const wchar_t* kClassName = L"WexloProjektRecord";
}

const WexloRecordFields::Table& WexloProjektRecord::fields()
{
    static const WexloRecordFields::Table table{
        WEXLO_FIELD(WexloProjektRecord, 3, Double, m_werte[0]),
        WEXLO_FIELD(WexloProjektRecord, 3, Double, m_werte[1]),
    };
    return table;
}

WexloProjektRecord::WexloProjektRecord() : WexloBaseRecord(kProjekt) {}

WexloProjektRecord::~WexloProjektRecord() = default;

int WexloProjektRecord::CurrentVersion() const { return kCurrentVersion; }
int WexloProjektRecord::BirthVersion() const { return kCurrentVersion; }

int WexloProjektRecord::getRecordVersion() const
{
    assertReadEnabled();
    return m_recordVersion;
}

double WexloProjektRecord::getWert(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kWerte ? m_werte[index - 1] : 0.0;
}

void WexloProjektRecord::setWert(int index, double value)
{
    if (index < 1 || index > kWerte)
        return;
    assertWriteEnabled();
    m_werte[index - 1] = value;
}

Acad::ErrorStatus WexloProjektRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return dwgOutLevel(filer, kCurrentVersion, fields());
}

Acad::ErrorStatus WexloProjektRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    return dwgInLevel(filer, kCurrentVersion, fields(), m_recordVersion);
}

Acad::ErrorStatus WexloProjektRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus WexloProjektRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_recordVersion);
}
