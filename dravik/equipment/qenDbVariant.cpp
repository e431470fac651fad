#include "dravik/equipment/qenDbVariant.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariant, qenDbMediumObject, L"QENDBVARIANT", dravikAppDescription())

qenDbVariant::qenDbVariant() { setBauteilGruppenTyp(2); }

qenDbVariant::~qenDbVariant() = default;

int qenDbVariant::fromTypeToGroup(int typ)
{
    struct Range {
        int from;
        int to;
        int group;
    };
    static constexpr Range kRanges[] = {
        {1000, 1002, 100}, {1003, 1004, 101}, {1050, 1051, 102}, {1100, 1103, 103}, {1150, 1156, 104},
        {1200, 1212, 105}, {1250, 1252, 106}, {1300, 1301, 107}, {1350, 1350, 108}, {1400, 1400, 109},
        {1401, 1404, 108}, {1405, 1405, 109}, {1450, 1450, 110}, {1500, 1502, 111}, {1550, 1561, 112},
        {1700, 1708, 113}, {1800, 1800, 200}, {1801, 1801, 201},
    };
    for (const Range& range : kRanges) {
        if (typ >= range.from && typ <= range.to)
            return range.group;
    }
    return -1;
}

void qenDbVariant::setBauteilTyp(int typ)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilTyp = typ;
    m_group = fromTypeToGroup(typ);
}
