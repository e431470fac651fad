// The parts-list row of a duct part: group key, quantity and unit, manufacturer, article and
// texts.
#include "dravik/reporting/qenDuctAufmassSteps.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbObjectPointer.h>

#include <cmath>

namespace {

// The group key of the part type; empty for types outside the groups.
const wchar_t* gruppeOf(int typ)
{
    // Numbers from 1, from 50 and from 100 are three series that meet in the same groups; type 5,
    // 53 and 103 are all D_BOGEN. Type 2 has no case and gets the empty key.
    switch (typ) {
    case 1: case 3: case 50: case 100: return L"A_ROHR";
    case 51: case 101: return L"B_FLEXROHR";
    case 4: case 52: case 102: return L"C_STUTZEN";
    case 5: case 6: case 53: case 103: return L"D_BOGEN";
    case 7: case 8: case 54: case 104: return L"E_WINKEL";
    case 9: case 10: case 11: case 12: case 13: case 14: case 55: case 56: case 57: case 58: case 105: case 106:
        return L"F_UEBERGANG";
    case 15: case 16: case 59: case 60: case 107: case 108: return L"G_ETAGE";
    case 17: case 18: case 61: case 62: case 109: case 110: return L"H_ABZWEIG";
    case 19: case 63: case 111: return L"I_HOSENSTUECK";
    case 20: case 64: case 112: return L"J_DOPPELABZWEIG";
    case 24: case 65: case 113: return L"K_DOPPELMUFFE";
    case 23: case 66: case 114: return L"L_DOPPELNIPPEL";
    default: return L"";
    }
}

// The same six types as the groups A_ROHR and B_FLEXROHR; they decide both the unit text and
// whether a length becomes the quantity.
bool inMetres(int typ) { return typ == 1 || typ == 3 || typ == 50 || typ == 100 || typ == 51 || typ == 101; }

// Rounds half up: 2.4456 becomes 2.446.
double threeDecimals(double x) { return std::floor(x * 1000.0 + 0.5) / 1000.0; }

}  // namespace

stuecklisteEntry qenDbDuct::getStuecklisteDaten(CString numberingScope) const
{
    stuecklisteEntry s;
    s.einheit = dravikTranslate(L"@Einheit Stück@St.");
    s.dimText = getDimString();
    s.gruppe = gruppeOf(m_bauteilTyp);
    if (inMetres(m_bauteilTyp))
        s.einheit = dravikTranslate(L"@Einheit m@m");
    // A first text for flexible duct, used when no parts record supplies one; the record's text
    // replaces it further down.
    if (m_bauteilTyp == 51 || m_bauteilTyp == 101)
        s.stlText.Format(L"%s %s", dravikTranslate(L"Flexrohr").GetString(), s.dimText.GetString());

    s.menge = 1.0;
    // Run lengths in metres for the rows counted in metres; a trapezoidal duct is one piece.
    if ((m_bauteilArt == eKanal || m_bauteilArt == eFlexrohr) && inMetres(m_bauteilTyp)) {
        // Only non-rectangular runs are over-measured; the addition is in drawing units, like
        // length(), so the two can be summed before the division.
        const double over = isRechteck() == 0 ? qenDuctAufmass::uebermass(*this) : 0.0;
        // unit() is drawing units per millimetre, so a thousand of them make a metre: with unit 1,
        // a length of 2345.6 and an addition of 100 give 2.446.
        s.menge = threeDecimals((length() + over) / (qenDuctAufmass::unit(*this) * 1000.0));
    }

    // If the dictionary does not open, the manufacturer fields keep their initial state. The name
    // USER is blanked, while the abbreviation is left as read.
    if (AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk) {
        s.herstellerKuerzel = dict->getHerstellerKuerzel();
        s.herstellerName = dict->getHerstellerName();
        if (s.herstellerName == L"USER")
            s.herstellerName.Empty();
    }
    if (!getPartRecId().isNull()) {
        if (AcDbObjectPointer<qenPartsDataDictRecord> record(getPartRecId(), AcDb::kForRead);
            record.openStatus() == Acad::eOk) {
            s.stlText = record->getStlText();
            s.artikel = record->getRecordText();
        }
        if (isRechteck() != 0) {
            // The count test comes first because both ends are dereferenced without a null check.
            // Any fitting length at ends 0 or 1 selects the loose-flange wording of the type text.
            const bool losflansch = getAnschlussCount(false) >= 2 && getKanalAnschluss(0)->getPasslaenge() +
                                                                        getKanalAnschluss(1)->getPasslaenge() >
                                                                    0.0;
            s.stlText = bauteilTypString(m_bauteilTyp, losflansch) + L", " + s.stlText;
        }
    }
    // Reached with both fields empty only when neither the flexible-duct text nor a record filled
    // them; the row then says that the material is missing.
    if (s.stlText.IsEmpty() && s.artikel.IsEmpty())
        s.stlText = bauteilTypString(m_bauteilTyp) + L" " + dravikTranslate(L"(ohne Materialangabe!)");

    // Copied after the last change to the short text, so that both texts agree.
    s.langText = s.stlText;
    s.posNr = getPositionsNummerFor(numberingScope);
    const AcGePoint3d centre = getPoint();
    s.bezugspunkt = {centre.x, centre.y, centre.z};
    return s;
}
