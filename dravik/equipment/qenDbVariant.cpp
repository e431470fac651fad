#include "dravik/equipment/qenDbVariant.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariant, qenDbMediumObject, L"QENDBVARIANT", dravikAppDescription())

qenDbVariant::qenDbVariant() { setBauteilGruppenTyp(2); }

qenDbVariant::~qenDbVariant() = default;

void qenDbVariant::setBauteilTyp(int typ)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilTyp = typ;
    m_group = fromTypeToGroup(typ);
}
