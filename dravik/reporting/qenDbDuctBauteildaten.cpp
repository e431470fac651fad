// Who a duct part or an inline-equipment item is: its position number, the duct part's name and
// the component data of both.
#include "dravik/reporting/qenDuctReporting.h"

#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenBauteildaten.h"

#include <memory>

CString qenDbDuct::getPositionsNummerFor(const CString& scope) const
{
    return qenDuctReporting::positionsNummer(*this, L"qenDbDuctPosNr*", scope);
}

CString qenDbVariant::getPositionsNummerFor(const CString& scope) const
{
    return qenDuctReporting::positionsNummer(*this, L"qenDbDuctPosNr*", scope);
}

CString qenDbDuct::getName() const
{
    return bauteilTypString(m_bauteilTyp, qenDuctReporting::passlaengeSumme(*this) > 0.0);
}

qenBauteildaten* qenDbDuct::getBauteilDaten(enBtDataGetBits parts) const
{
    auto data = std::make_unique<qenBauteildaten>();
    if ((parts & (eBtDataHead | eBtDataMain | eBtDataTexts)) == 0)
        return data.release();
    const stuecklisteEntry s = getStuecklisteDaten(CString());
    if ((parts & eBtDataHead) != 0)
        data->setHeadData(2, m_bauteilArt, m_bauteilTyp, s.herstellerName);
    // The weight place takes the take-off weight, not the quantity.
    if ((parts & eBtDataMain) != 0)
        data->setMainData(s.herstellerKuerzel, s.artikel, s.menge, s.einheit, s.menge, s.einheit,
                          qenDuctReporting::aufmass(*this, qenDuctReporting::oenorm()).gewicht);
    if ((parts & eBtDataTexts) != 0)
        data->setTextData(s.stlText, s.langText, s.stlText, s.dimText);
    return data.release();
}

qenBauteildaten* qenDbVariant::getBauteilDaten(enBtDataGetBits parts) const
{
    auto* data = new qenBauteildaten();
    if ((parts & eBtDataHead) != 0)
        data->setHeadData(2, m_group, m_bauteilTyp, CString());
    return data;
}
