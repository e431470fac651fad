/*
 * Keeps a storey's values and flag, and describes them in a table that drives both DWG reading and
 * writing. Accessors count from 1 and the array from 0, so index 4 reaches m_werte[3].
 */
#include "wexlo/records/WexloGeschossRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloGeschossRecord, WexloBaseRecord, L"WexloGeschossRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloGeschossRecord::fields()
{
    // Table order is stream order. A version 2 stream supplies the first three entries; value 4
    // and the flag keep what they hold.
    static const WexloRecordFields::Table table{
        WEXLO_FIELD(WexloGeschossRecord, 1, Double, m_werte[0]),
        WEXLO_FIELD(WexloGeschossRecord, 1, Double, m_werte[1]),
        WEXLO_FIELD(WexloGeschossRecord, 1, Double, m_werte[2]),
        WEXLO_FIELD(WexloGeschossRecord, 3, Double, m_werte[3]),
        WEXLO_FIELD(WexloGeschossRecord, 3, Bool, m_flag),
    };
    return table;
}

WexloGeschossRecord::WexloGeschossRecord() : WexloRecordLevel(kGeschoss) {}

WexloGeschossRecord::~WexloGeschossRecord() = default;

double WexloGeschossRecord::getWert(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kWerte ? m_werte[index - 1] : 0.0;
}

void WexloGeschossRecord::setWert(int index, double value)
{
    // Checked before write access is asserted, so a wrong index does not mark the record as
    // modified.
    if (index < 1 || index > kWerte)
        return;
    assertWriteEnabled();
    m_werte[index - 1] = value;
}

std::int32_t WexloGeschossRecord::getFlag() const
{
    assertReadEnabled();
    return m_flag;
}

void WexloGeschossRecord::setFlag(std::int32_t flag)
{
    assertWriteEnabled();
    m_flag = flag;
}
