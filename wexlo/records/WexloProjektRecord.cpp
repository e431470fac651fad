/*
 * Keeps the project's two values behind indexes counted from 1 and lists them in the table used
 * for DWG filing.
 */
#include "wexlo/records/WexloProjektRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloProjektRecord, WexloBaseRecord, L"WexloProjektRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloProjektRecord::fields()
{
    // Both entries start at version 3, so a version 1 or 2 stream supplies neither and the members
    // keep their present values.
    static const WexloRecordFields::Table table{
        WEXLO_FIELD(WexloProjektRecord, 3, Double, m_werte[0]),
        WEXLO_FIELD(WexloProjektRecord, 3, Double, m_werte[1]),
    };
    return table;
}

WexloProjektRecord::WexloProjektRecord() : WexloRecordLevel(kProjekt) {}

WexloProjektRecord::~WexloProjektRecord() = default;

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
