// Quantity take-off of cable-tray parts: the take-off record of a part by its type, of its
// divider web and plate and of an end's cap, the parts-list row, the component data and the
// position number.
#include "tressa/app/TressaModule.h"
#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/project/qenBauteildaten.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/CStringList.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <numbers>

namespace {

// The scope the last take-off was asked for; every take-off numbers its parts with it.
CString s_numberingScope;

// Rounds to the nearest whole number, halves upwards: 1249.6 gives 1250, -2.5 gives -2.
double whole(double v) { return std::floor(v + 0.5); }

// Catalogue values the take-off reads from the part's dictionary and record.
struct CatalogValues {
    CString material;
    double materialWert = 0.0;
    // Kilograms per square metre and per hundred of the record's value; 0 without one.
    double gewicht = 0.0;
    double zahlenwert = 0.0;
    // hasDict and hasRecord tell whether the object could be opened; without them the callers
    // leave maker, article number and texts of their record alone.
    bool hasDict = false;
    CString herstellerKuerzel;
    CString herstellerName;
    bool hasRecord = false;
    CString stlText;
    CString typText;
};

// Copies what is needed into plain values, so callers need not keep the catalogue objects open;
// the object pointers close them on return. What cannot be opened keeps its default.
CatalogValues catalogValues(const qenDbCableTray& tray)
{
    CatalogValues v;
    AcDbObjectPointer<qenPartsDataDict> dict(tray.getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() == Acad::eOk) {
        v.hasDict = true;
        v.material = dict->getWerkstoff();
        v.herstellerKuerzel = dict->getHerstellerKuerzel();
        v.herstellerName = dict->getHerstellerName();
        // The maker name "USER" becomes an empty text; the maker's abbreviation stays as read.
        if (v.herstellerName == L"USER")
            v.herstellerName.Empty();
        // A catalogue without a weight leaves it unset (DBL_MAX): no weight.
        if (const auto* trayDict = qenDbCabletrayDataDict::cast(dict.object()); trayDict && trayDict->gewicht() != DBL_MAX)
            v.gewicht = trayDict->gewicht();
    }
    AcDbObjectPointer<qenPartsDataDictRecord> record(tray.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() == Acad::eOk) {
        v.hasRecord = true;
        v.materialWert = record->getNumericValue();
        v.stlText = record->getStlText();
        v.typText = record->getRecordText();
        // A record of another class has no zahlenwert; it stays 0 and the weight becomes 0 as
        // well.
        if (const auto* trayRecord = qenDbCabletrayDataDictRecord::cast(record.object()))
            v.zahlenwert = trayRecord->zahlenwert;
    }
    return v;
}

double weightOf(const CatalogValues& v, double area)
{
    // The two factors of 100 cancel out: zahlenwert 1.5, 2 square metres and weight 8 give 0.015 *
    // 200 * 8 = 24.
    return v.gewicht > 0.0 ? (v.zahlenwert / 100.0) * (area * 100.0) * v.gewicht : 0.0;
}

// "K_<width>x<height>" of the last end with a section, end 0 when none has one.
CString bezeichnungOf(const qenDbCableTray& tray)
{
    const qenDbCableTrayAnschluss* chosen = tray.getKanalAnschluss(0);
    // The loop runs on after a match, so a later end replaces an earlier one: a reducer from
    // 300x60 to 200x60 is called "K_200x60".
    for (int i = 0; i < tray.getAnschlussCount(false); ++i)
        if (const qenDbCableTrayAnschluss* end = tray.getKanalAnschluss(i); end && end->getDeckelFlaeche() > 0.0)
            chosen = end;
    CString text;
    if (chosen != nullptr)
        text.Format(L"K_%.0fx%.0f", chosen->getBreite(), chosen->getHoehe());
    return text;
}

void setBilled(elektroAufmassEntry& e, const CatalogValues& v, double weightArea)
{
    // At least one square metre is billed: 0.35 becomes 1.0, 2.4 stays. The weight uses its own
    // area and not this minimum. e.flaeche must be set before the call.
    e.abrechnungsFlaeche = std::max(e.flaeche, 1.0);
    e.gewicht = weightOf(v, weightArea);
}

bool hasTrennsteg(const qenDbCableTray& tray) { return tray.getParameterDouble(20) > 0.0; }

// The take-off record of the part's own type; nothing filled for a type outside 1 to 10.
elektroAufmassEntry byType(const qenDbCableTray& tray, const CatalogValues& v, double givenLength)
{
    elektroAufmassEntry e;
    const int typ = tray.getBauteilTyp();
    // The types are tested as a range, so this depends on eKabelKanal being the lowest and
    // eKreuzung the highest value of the enumeration.
    if (typ < eKabelKanal || typ > eKreuzung)
        return e;
    e.eintrag.bezeichnung = bezeichnungOf(tray);
    // Reads the stored scope, so the caller has to store its own before calling byType().
    e.eintrag.positionsNummer = tray.getPositionsNummerFor(s_numberingScope);
    e.material = v.material;
    e.materialWert = v.materialWert;

    auto p = [&](int i) { return tray.getParameterDouble(i); };
    auto w = [&](int i) { return tray.getAnschlussBreite(i); };
    auto h = [&](int i) { return tray.getAnschlussHoehe(i); };
    const double z = tray.objZeinh();
    // length() is in drawing units; dividing by the unit factor gives millimetres. In a drawing
    // with factor 0.001, 1.2496 becomes 1249.6 and is rounded to 1250. A factor of zero gives
    // length 0.
    const double ownLength = whole(z != 0.0 ? tray.length() / z : 0.0);
    const bool straight = typ == eKabelKanal || typ == eKabelKanalKurz;
    // A given length counts for straight trays only and is taken unrounded; fittings keep their
    // own length.
    const double L = straight && givenLength > 0.0 ? givenLength : ownLength;
    auto set = [&](int i, double value) { e.mass[static_cast<std::size_t>(i)] = value; };
    const CString trennsteg = tressaTranslate(L"@Sulvane@hat Trennsteg(e)");
    const double w0 = w(0), h0 = h(0), w1 = w(1), h1 = h(1);
    auto reducerPerimeter = [&]() { return 2.0 * std::max(h0 + w0, h1 + w1); };

    switch (typ) {
    case eKabelKanal:
    case eKabelKanalKurz: {
        e.kuerzel = tressaTranslate(L"@Kabelkanal@K");
        set(0, L), set(1, h0), set(2, w0);
        // Perimeter times length, from square millimetres to square metres: 200x60 over 3000 gives
        // 2 * 260 * 3000 / 1e6 = 1.56.
        e.flaeche = 2.0 * (w0 + h0) * L / 1e6;
        double holes = 0.0;
        CString note;
        for (int i = 0; i < tray.getAusschnittAnzahl(); ++i) {
            const qenDbCableTrayAusschnitt* cut = tray.getKanalAusschnitt(i);
            if (cut == nullptr)
                continue;
            holes += cut->getDeckelFlaeche();
            CString line;
            // The format text comes from the translation, so each translation has to keep the two
            // %.1f places in this order.
            line.Format(tressaTranslate(L"@Sulvane@1 rechteckiger Ausschnitt %.1fx%.1f mm").GetString(),
                        cut->getBreite(), cut->getHoehe());
            if (!note.IsEmpty())
                note += L"\n";
            note += line;
        }
        if (hasTrennsteg(tray)) {
            if (!note.IsEmpty())
                note += L"\n";
            note += tressaTranslate(L"@Sulvane@hat Trennsteg");
        }
        e.eintrag.bemerkung = note;
        // The cut-outs lower the weight only; surface and billed surface keep the full value.
        setBilled(e, v, e.flaeche - holes);
        // The record starts out as a fitting, so a straight tray has to clear the flag;
        // setAbrechnungsGruppe() depends on it.
        e.istFormteil = false;
        break;
    }
    case eStutzen:
        set(0, L), set(1, h0), set(2, w0), set(4, w1);
        // The slanted side is the hypotenuse of the length and the width difference: L 400 with
        // widths 500 and 200 gives 500.
        e.flaeche = 2.0 * (h0 + w0) * std::sqrt(L * L + (w0 - w1) * (w0 - w1)) / 1e6;
        break;
    case eBogen:
    case eWinkel: {
        e.kuerzel = tressaTranslate(typ == eBogen ? L"@Bogen symmetrisch@BS" : L"@Winkel symmetrisch@WS");
        for (int i : {5, 6, 11, 15})
            set(i, p(i));
        set(1, h0), set(2, w0);
        // A bend is measured along the arc at radius w0 + p(11), with p(15) in degrees: 200 + 100
        // at 90 degrees gives 471.2. An angle takes twice its width instead. The straight legs
        // p(5) and p(6) are added to both.
        const double run = typ == eBogen ? (w0 + p(11)) * p(15) * std::numbers::pi / 180.0 : 2.0 * w0;
        e.flaeche = 2.0 * (w0 + h0) * (run + p(5) + p(6)) / 1e6;
        setBilled(e, v, e.flaeche);
        if (hasTrennsteg(tray))
            e.eintrag.bemerkung = L"\n" + trennsteg;
        break;
    }
    case eUebergangSym: {
        e.kuerzel = tressaTranslate(L"@Übergang symmetrisch@US");
        set(0, L), set(1, h0), set(2, w0), set(3, h1), set(4, w1);
        // Each side of a symmetric reducer moves in by half the difference; the larger half sets
        // the slant. From 400 to 200 wide at equal height, m is 100, and L 300 becomes 316.2.
        const double m = (w0 - w1) / 2.0 >= (h0 - h1) / 2.0 ? (w0 - w1) / 2.0 : (h0 - h1) / 2.0;
        e.flaeche = reducerPerimeter() * std::sqrt(L * L + m * m) / 1e6;
        setBilled(e, v, e.flaeche);
        break;
    }
    case eUebergangAsym: {
        e.kuerzel = tressaTranslate(L"@Übergang asymmetrisch@UA");
        set(0, L), set(1, h0), set(2, w0), set(3, h1), set(4, w1), set(5, p(5)), set(6, p(6));
        // c is the larger of p(5) and the width step plus p(5), d the same for the height with
        // p(6); the longer slant is used for the whole surface. Widths 400 and 300 with p(5) = 20
        // give c = 120; with L 500 and d = 0 the slant is 514.2.
        const double a = w0 - w1 + p(5);
        const double c = a >= p(5) ? a : p(5);
        const double b = h0 - h1 + p(6);
        const double d = b >= p(6) ? b : p(6);
        const double s = std::max(std::sqrt(L * L + c * c), std::sqrt(L * L + d * d));
        e.flaeche = reducerPerimeter() * s / 1e6;
        setBilled(e, v, e.flaeche);
        break;
    }
    case eEtage:
        // Dimension 5 is stored without its sign, so offsets to opposite sides get the same
        // dimensions; the surface squares the value anyway.
        e.kuerzel = tressaTranslate(L"@Etage@ES");
        set(0, L), set(1, h0), set(2, w0), set(5, std::fabs(p(5)));
        e.flaeche = 2.0 * (w0 + h0) * std::sqrt(L * L + p(5) * p(5)) / 1e6;
        setBilled(e, v, e.flaeche);
        break;
    case eTStueck:
    case eKreuzung: {
        const bool cross = typ == eKreuzung;
        e.kuerzel = tressaTranslate(cross ? L"@Doppelabzweig@DT" : L"@T-Stück@TG");
        set(0, L), set(1, h0), set(2, w0), set(4, w1), set(5, p(5)), set(8, w(2)), set(9, p(9)), set(10, p(10));
        for (int i = 11; i <= 14; ++i)
            set(i, p(i));
        const double run = 2.0 * (h0 + std::max(w0, w1)) * L;
        // Only a cross has an end 3, so its width is read in this branch alone. Both branches of a
        // cross take the length p(9).
        if (cross) {
            set(6, w(3));
            e.flaeche = (run + 2.0 * (h0 + w(2)) * p(9) + 2.0 * (h0 + w(3)) * p(9)) / 1e6;
        } else {
            // An outlet wider than the inlet lengthens the branch by the difference: w0 300, w1
            // 400 and p(9) 150 give 250. Otherwise the branch length is p(9).
            e.flaeche = (run + 2.0 * (h0 + w(2)) * std::max(w1 + p(9) - w0, p(9))) / 1e6;
        }
        setBilled(e, v, e.flaeche);
        if (hasTrennsteg(tray))
            e.eintrag.bemerkung = trennsteg;
        break;
    }
    default: break;
    }
    return e;
}

// The take-off of the divider over a length: its height in dimension element heightAt.
elektroAufmassEntry dividerTakeOff(const qenDbCableTray& tray, int heightAt, double givenLength, const wchar_t* kuerzel)
{
    // The divider takes material and weight basis from the tray's own catalogue entry.
    const CatalogValues v = catalogValues(tray);
    elektroAufmassEntry e;
    e.istFormteil = true;
    e.eintrag.positionsNummer = tray.getPositionsNummerFor(s_numberingScope);
    const double z = tray.objZeinh();
    const double L = givenLength > 0.0 ? givenLength : whole(z != 0.0 ? tray.length() / z : 0.0);
    const double height = tray.getParameterDouble(20);
    e.mass[static_cast<std::size_t>(heightAt)] = height;
    e.mass[0] = L;
    e.kuerzel = tressaTranslate(kuerzel);
    e.material = v.material;
    e.materialWert = v.materialWert;
    // One face only: height 60 over 3000 gives 0.18 square metres, which is billed as 1.0 but
    // weighed as 0.18.
    e.flaeche = height * L / 1e6;
    setBilled(e, v, e.flaeche);
    if (!e.eintrag.positionsNummer.IsEmpty())
        e.eintrag.bemerkung.Format(tressaTranslate(L"@Sulvane@zu Pos. %s").GetString(),
                                   e.eintrag.positionsNummer.GetString());
    return e;
}

// The parts-list row of the tray (without position number).
stuecklisteEntry stuecklisteOf(const qenDbCableTray& tray, const CatalogValues& v)
{
    stuecklisteEntry s;
    s.einheit = tressaTranslate(L"@Einheit Stück@St.");
    s.bezeichnung = bezeichnungOf(tray);
    s.menge = 1.0;
    // Height and width stand at places 1 and 2, as in the take-off record; place 0 stays 0.
    s.masse[1] = tray.getAnschlussHoehe(0);
    s.masse[2] = tray.getAnschlussBreite(0);
    if (v.hasDict) {
        s.herstellerKuerzel = v.herstellerKuerzel;
        s.herstellerName = v.herstellerName;
    }
    if (v.hasRecord) {
        s.stuecklistenText = v.stlText;
        s.artikelNummer = v.typText;
    }
    // Comes after the catalogue texts because it replaces them. The test is for a null id: a
    // record id that is set but cannot be opened leaves the text empty.
    if (tray.getPartRecId().isNull())
        s.stuecklistenText = tray.bauteilTypString(tray.getBauteilTyp());
    return s;
}

}  // namespace

elektroAufmassEntry qenDbCableTray::getAufmassDaten(bool, double length, CString scope) const
{
    elektroAufmassEntry result;
    // Must precede byType(), which looks up the position number with it. The scope stays stored
    // for later divider take-offs.
    s_numberingScope = scope;
    const CatalogValues v = catalogValues(*this);
    // This assignment does not carry quantity, number, dimensions and unit of the parts-list row,
    // none of which byType() fills; the quantity is set on the next line.
    result = byType(*this, v, length);
    result.eintrag.menge = 1.0;
    result.bauteilTyp = m_bauteilTyp;
    if (v.hasDict) {
        result.eintrag.herstellerKuerzel = v.herstellerKuerzel;
        result.eintrag.herstellerName = v.herstellerName;
    }
    if (v.hasRecord) {
        result.eintrag.stuecklistenText = v.stlText;
        result.eintrag.artikelNummer = v.typText;
    }
    result.partRecId = getPartRecId();
    return result;
}

// Length 0 stands for the tray's own length. The position number is looked up with the scope of
// the last getAufmassDaten() call, so that call has to come first when a certain scope is wanted.
elektroAufmassEntry qenDbCableTray::getLeitblechMassen() const
{
    return dividerTakeOff(*this, 1, 0.0, L"@Trennsteg@TS");
}

elektroAufmassEntry qenDbCableTray::getTrennblechMassen(bool, double length) const
{
    return dividerTakeOff(*this, 2, length, L"@Trennblech@TR");
}

// The object is created with new and handed over to the caller, who has to free it; the result is
// not null. The weight comes from a complete take-off run with the stored scope, so that scope is
// unchanged afterwards.
qenBauteildaten* qenDbCableTray::getBauteilDaten(enBtDataGetBits parts) const
{
    auto* data = new qenBauteildaten;
    if ((parts & (eBtDataMain | eBtDataTexts)) == 0)
        return data;
    const stuecklisteEntry s = stuecklisteOf(*this, catalogValues(*this));
    if ((parts & eBtDataHead) != 0)
        data->setHeadData(7, m_bauteilArt, m_bauteilTyp, s.herstellerName);
    // The weight place takes the part's weight, not its quantity.
    if ((parts & eBtDataMain) != 0)
        data->setMainData(s.herstellerKuerzel, s.artikelNummer, s.menge, s.einheit, s.menge, s.einheit,
                          getAufmassDaten(false, 0.0, s_numberingScope).gewicht);
    if ((parts & eBtDataTexts) != 0)
        data->setTextData(s.stuecklistenText, s.freitext, s.stuecklistenText, s.bezeichnung);
    return data;
}

CString qenDbCableTray::getPositionsNummerFor(const CString& scope) const
{
    const CString pattern = scope.IsEmpty() ? CString(L"qenDbCableTrayPosNr*") : scope;
    AcDbDatabase* db = database();
    // A tray that is not in a database is looked up in the working one.
    if (db == nullptr && acdbHostApplicationServices() != nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    CStringList keys;
    if (qenDbNumberManager::hasNumbers(pattern, objectId(), keys) <= 0 || db == nullptr)
        return CString();
    static constexpr const wchar_t* kPrefix = L"QEN_NUMBER_MANAGER_";
    for (POSITION pos = keys.GetHeadPosition(); pos != nullptr;) {
        CString key = keys.GetNext(pos);
        // Drops everything up to and including the prefix; a key without it is used as it stands.
        if (const int at = key.Find(kPrefix); at >= 0)
            key = key.Mid(at + static_cast<int>(std::wcslen(kPrefix)));
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, key, false);
        if (manager == nullptr)
            continue;
        const CString number = manager->getFormattedNumber(objectId());
        // Closed before the number is tested, so that both the early return and the next round
        // leave no manager open. The first key with a non-empty number wins.
        manager->close();
        if (!number.IsEmpty())
            return number;
    }
    return CString();
}

elektroAufmassEntry qenDbCableTrayAnschluss::getDeckelMassen() const
{
    elektroAufmassEntry e;
    // Without a cap the record keeps its defaults, with surface 0 and an empty abbreviation.
    if (!hasDeckel())
        return e;
    e.flaeche = getDeckelFlaeche();
    e.kuerzel = tressaTranslate(L"@Boden@BO");
    e.mass[1] = getHoehe();
    e.mass[2] = getBreite();
    return e;
}
