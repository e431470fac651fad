// Quantity take-off of duct parts: the entry point, the steps every worker shares, the run parts
// (straight and flexible duct, sleeve, nipple), the catalogue names and the weights.
#include "dravik/reporting/qenDuctAufmassSteps.h"
#include "dravik/reporting/qenDuctGewicht.h"
#include "dravik/reporting/qenDuctTrennblech.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"
#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

// Measures a duct part for the quantity take-off: dimensions, measured and billed surfaces,
// weights, catalogue names and remarks. aufmassDaten stores the numbering scope, picks a method by
// part type and then fills in what the kinds have in common. The methods for the run parts begin
// with begin(), set lengths in mm and surfaces in m², and then take weights and names from the
// catalogue, mostly through finish(). The static numbering scope is shared state that begin() and
// rahmenBemerkungen() read, so it has to be set before the dispatch.
CString qenDbDuct::s_numberingScope;

namespace qenDuctAufmass {

// Drawing units per millimetre. A zero or negative setting counts as 1, so the callers can divide
// by the result without a check.
double unit(const qenDbDuct& part)
{
    const double u = part.objZeinh();
    return u > 0.0 ? u : 1.0;
}

// Converts a drawing length to mm and rounds half up: 1.2344 in a drawing with unit 0.001 becomes
// 1234.4 and then 1234.
double whole(const qenDbDuct& part, double drawingLength) { return std::floor(drawingLength / unit(part) + 0.5); }
double laenge0(const qenDbDuct& part) { return whole(part, part.length()); }
// Unrounded, unlike laenge0, for callers that still subtract something or scale the length before
// they round.
double laengeMm(const qenDbDuct& part) { return part.length() / unit(part); }

// Like the other connection readers below, it gives 0 (or false) for a connection the part does
// not have, so callers need no null check.
double hoehe(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr ? c->getHoehe() : 0.0;
}

double breite(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr ? c->getBreite() : 0.0;
}

double dn(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr ? c->getDn() : 0.0;
}

bool rund(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr && c->istRund();
}

bool rechteckig(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr && c->istRechteckig();
}

bool oval(const qenDbDuct& part, int i)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr && c->istOval();
}

// The thickness s goes to the perimeter calculation: callers pass 0 for the bare duct and the
// insulation thickness for the insulated one.
double umfang(const qenDbDuct& part, int i, double s)
{
    const qenDbDuctAnschluss* c = part.getKanalAnschluss(i);
    return c != nullptr ? qenDbDuctAnschluss::calcAnschlussUmfang(*c, s) : 0.0;
}

namespace {

// The duct part joined at connection i, when it has a generic record ("*"); the distance from
// the connection to its axis centre when it has one and counts.
double endMass(const qenDbDuct& part, int i, bool always)
{
    const qenDbDuctAnschluss* end = part.getKanalAnschluss(i);
    if (end == nullptr || end->getConBauteilId().isNull())
        return 0.0;
    AcDbObjectPointer<qenDbDuct> partner(end->getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk)
        return 0.0;
    // Stays false when the partner's record cannot be opened, so such a partner counts only if
    // always is set.
    bool generic = false;
    if (AcDbObjectPointer<qenPartsDataDictRecord> record(partner->getPartRecId(), AcDb::kForRead);
        record.openStatus() == Acad::eOk)
        generic = record->getRecordText() == L"*";
    // The flag always replaces the test for a generic record but not the one for a midpoint:
    // without a midpoint there is no axis centre to measure to.
    if ((!always && !generic) || !partner->hasMidpoint())
        return 0.0;
    // Still in drawing units. The caller adds it to length() and converts the sum.
    return end->getPosition().distanceTo(partner->midpoint());
}

}  // namespace

// Takes the rule from the drawing variable: any value but 0 counts every joined duct part that has
// a midpoint, 0 counts the generic ones alone. A missing variable table or a failed read is
// treated as 1.
double uebermass(const qenDbDuct& part)
{
    int v = 1;
    QENTARVARS* vars = dravikVars();
    if (vars == nullptr || !vars->get(L"KANAL_UEBERMESSEN", v, eVarSaveDwgOrCfg))
        v = 1;
    return uebermass(part, v != 0);
}

// Looks at connections 0 and 1, the two ends of a straight run. An end without a countable partner
// adds 0.
double uebermass(const qenDbDuct& part, bool always) { return endMass(part, 0, always) + endMass(part, 1, always); }

// Starts the entry for a kind's method. The position number depends on s_numberingScope, so a call
// outside aufmassDaten uses whatever scope was stored last.
kanalAufmassEntry begin(const qenDbDuct& part, bool oenorm)
{
    kanalAufmassEntry e(oenorm);
    e.stueckliste.dimText = part.getDimString();
    e.stueckliste.bauteilTyp = part.getBauteilTyp();
    e.stueckliste.posNr = part.getPositionsNummerFor(qenDbDuct::s_numberingScope);
    // The default is that a part without a rectangular section reports no surface. getAufmassKanal
    // and the flexible duct, sleeve and nipple methods set the flag anew.
    e.ohneFlaeche = part.isRechteck() == 0;
    return e;
}

// Copies the sheet surfaces to the inner lining, so it must run after both flaeche and
// abrechnungsFlaeche have their final values. The weight uses the measured surface and not the
// billed one.
void lining(const qenDbDuct& part, kanalAufmassEntry& e)
{
    if (part.getInnenIsoRecordId().isNull())
        return;
    const double ti = part.getParameterDouble(21);
    e.innenIsoName = part.getInnenIsoName();
    e.innenIsoDicke = ti;
    e.innenIsoFlaeche = e.flaeche;
    e.innenIsoAbrechnungsFlaeche = e.abrechnungsFlaeche;
    e.innenIsoGewicht = calcIsoGewicht(part, part.getInnenIsoRecordId(), e.flaeche, ti);
}

// Closes an entry whose surfaces are already set: the sheet weight reads flaeche, the insulation
// weight reads isoFlaeche and the lining copies the billed surface. Called earlier, it would
// compute from unfinished values.
void finish(const qenDbDuct& part, kanalAufmassEntry& e, bool withLining)
{
    // Also fills e.blechdicke, which is passed by reference.
    e.werkstoff = part.getMaterialNameAndThickness(e.blechdicke);
    e.katalogBeschreibung = part.getKatalogBeschreibung();
    // Rectangular parts are weighed by sheet surface, the others by their catalogue record.
    // Several callers replace this weight afterwards.
    e.gewicht = part.isRechteck() != 0 ? calcBlechGewicht(part, e.flaeche) : calcKatalogGewicht(part);
    if (!part.getIsoRecordId().isNull()) {
        const double t = part.getParameterDouble(20);
        e.isoName = part.getIsoName();
        e.isoDicke = t;
        e.isoGewicht = calcIsoGewicht(part, part.getIsoRecordId(), e.isoFlaeche, t);
    }
    if (withLining)
        lining(part, e);
}

// Applies the minimum only where there is insulation: with m = 1, a surface of 0.3 becomes 1.0,
// but 0 stays 0.
double isoAtLeast(double surface, double m) { return surface > 0.0 ? std::max(surface, m) : 0.0; }

// The sheet surface has no such exception: a flaeche of 0 is billed as m. Parts without a surface
// are cleared later in aufmassDaten.
void billAtLeast(kanalAufmassEntry& e, double m, double isoMinimum)
{
    e.abrechnungsFlaeche = std::max(e.flaeche, m);
    e.isoAbrechnungsFlaeche = isoAtLeast(e.isoFlaeche, isoMinimum);
}

void billDoubled(kanalAufmassEntry& e)
{
    e.abrechnungsFlaeche = std::max(2.0 * e.flaeche, 1.0);
    if (e.isoFlaeche > 0.0)
        e.isoAbrechnungsFlaeche = std::max(2.0 * e.isoFlaeche, 1.0);
}

}  // namespace qenDuctAufmass

using namespace qenDuctAufmass;

namespace {

// Appends line to text after "\n" when text is not empty.
void appendLine(CString& text, const CString& line)
{
    if (!text.IsEmpty())
        text += L"\n";
    text += line;
}

// The cut-out lines of a straight duct: round, then oval, then rectangular ones, equal cut-outs
// counted on one line.
CString ausschnittListe(const qenDbDuct& part)
{
    CString list;
    if (part.getAusschnittCount() == 0)
        return list;
    const CString formats[3] = {dravikTranslateFormat(L"@Brinmoor@1 runder Ausschnitt %.1f mm Durchmesser"),
                                dravikTranslateFormat(L"@Brinmoor@1 ovaler Ausschnitt %.1fx%.1f mm"),
                                dravikTranslateFormat(L"@Brinmoor@1 rechteckiger Ausschnitt %.1fx%.1f mm")};
    // The list in lower case beside it, for the case-insensitive search.
    CString lowerList;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < part.getAusschnittCount(); ++i) {
            const qenDbDuctAusschnitt* cut = part.getKanalAusschnitt(i);
            if (cut == nullptr)
                continue;
            CString line;
            if (pass == 0 && cut->istRund())
                line.Format(formats[0].GetString(), cut->getDurchmesser());
            else if (pass == 1 && cut->istOval())
                line.Format(formats[1].GetString(), cut->getBreite(), cut->getHoehe());
            else if (pass == 2 && cut->istRechteckig())
                line.Format(formats[2].GetString(), cut->getBreite(), cut->getHoehe());
            else
                continue;
            // The key is the text after the first blank, without the count. The translated formats
            // must therefore begin with the count and a blank.
            const CString key = line.Mid(line.Find(L' ') + 1);
            CString lowerKey = key;
            lowerKey.MakeLower();
            const int at = lowerList.Find(lowerKey);
            if (at < 0) {
                appendLine(list, line);
                CString lowerLine = line;
                lowerLine.MakeLower();
                appendLine(lowerList, lowerLine);
                continue;
            }
            // Walks back from the match to the start of its line; the text between lineStart and
            // at is the current count. For a line "1 runder Ausschnitt ..." at the top, at is 2
            // and lineStart is 0, so "1 " is read and replaced by "2 ".
            int lineStart = at;
            while (lineStart > 0 && list[lineStart - 1] != L'\n')
                --lineStart;
            const int count = static_cast<int>(std::wcstol(list.Mid(lineStart, at - lineStart).GetString(), nullptr, 10));
            CString number;
            number.Format(L"%d ", count + 1);
            list = list.Left(lineStart) + number + list.Mid(at);
            lowerList = lowerList.Left(lineStart) + number + lowerList.Mid(at);
        }
    }
    return list;
}

// The position number of the combination frame (equipment type 1704) joined at a connection.
void rahmenBemerkungen(const qenDbDuct& part, kanalAufmassEntry& e)
{
    // Adds one line per connection, so a frame joined at two connections is named twice.
    for (int i = 0; i < part.getAnschlussCount(false); ++i) {
        const qenDbDuctAnschluss* end = part.getKanalAnschluss(i);
        if (end == nullptr || end->getConBauteilId().isNull())
            continue;
        // The typed open also sorts out other kinds of partner: a joined object that is not a
        // qenDbVariant fails to open and is skipped.
        AcDbObjectPointer<qenDbVariant> frame(end->getConBauteilId(), AcDb::kForRead);
        if (frame.openStatus() != Acad::eOk || frame->getBauteilTyp() != 1704)
            continue;
        CString line;
        line.Format(dravikTranslateFormat(L"@Brinmoor@auf gemeinsamen Rahmen (Pos.Nr. %s) montiert ").GetString(),
                    frame->getPositionsNummerFor(qenDbDuct::s_numberingScope).GetString());
        appendLine(e.stueckliste.bemerkung, line);
    }
}

}  // namespace

kanalAufmassEntry qenDbDuct::getAufmassDaten(bool mitPasslaenge, bool oenorm, double laenge,
                                             CString numberingScope) const
{
    return aufmassDaten(mitPasslaenge, oenorm, laenge, numberingScope, false);
}

// Passing true makes aufmassDaten ignore the drawing variable. Distances to generic partners are
// still added to dimL of round and oval runs.
kanalAufmassEntry qenDbDuct::getAufmassDatenOhneUebermass(bool mitPasslaenge, bool oenorm, double laenge,
                                                          CString numberingScope) const
{
    return aufmassDaten(mitPasslaenge, oenorm, laenge, numberingScope, true);
}

// The order matters: store the scope, let the kind's method fill the entry, then correct dimL,
// clear surfaces and add catalogue data and remarks. A type not listed in the switch keeps the
// empty entry but still passes through the common steps.
kanalAufmassEntry qenDbDuct::aufmassDaten(bool mitPasslaenge, bool oenorm, double laenge, CString numberingScope,
                                          bool ohneUebermass) const
{
    kanalAufmassEntry result(false);
    s_numberingScope = numberingScope;
    switch (m_bauteilTyp) {
    case 1: case 2: case 3: case 50: case 100: result = getAufmassKanal(mitPasslaenge, oenorm, laenge); break;
    case 51: case 101: result = getAufmassFlexrohr(); break;
    case 23: case 66: case 114: result = getAufmassDoppelnippel(oenorm); break;
    case 24: case 65: case 113: result = getAufmassDoppelmuffe(oenorm); break;
    case 4: case 52: case 102: result = getAufmassStutzen(oenorm); break;
    case 5: case 6: case 53: case 103: result = getAufmassBogen(mitPasslaenge, oenorm); break;
    case 7: case 8: case 54: case 104: result = getAufmassWinkel(mitPasslaenge, oenorm); break;
    case 9: case 10: case 55: case 56: case 105: case 106: result = getAufmassUebergang(oenorm); break;
    case 11: case 12: case 13: case 14: case 57: case 58: result = getAufmassProfilUebergang(oenorm); break;
    case 15: case 16: case 59: case 60: case 107: case 108: result = getAufmassEtage(oenorm); break;
    case 17: case 18: case 61: case 62: case 109: case 110: result = getAufmassAbzweig(oenorm); break;
    case 19: case 63: case 111: result = getAufmassHosenstueck(oenorm); break;
    case 20: case 64: case 112: result = getAufmassDoppelabzweig(oenorm); break;
    default: break;
    }
    // Reads the type from the entry and not from m_bauteilTyp, because getAufmassKanal may have
    // changed it to 1 or 3 according to the length.
    result.kuerzel = bauteilTypKuerzel(result.stueckliste.bauteilTyp);
    result.stueckliste.menge = 1.0;

    // Replaces the dimL set by the kind's method for round and oval runs. The sum is rounded once:
    // 2000.4 + 150.3 gives 2151, while rounding each part would give 2150. Surfaces and weights
    // already computed are not changed by this.
    if ((m_bauteilArt == eKanal || m_bauteilArt == eFlexrohr) && isRechteck() == 0)
        result.stueckliste.dimL =
            whole(*this, length() + (ohneUebermass ? uebermass(*this, false) : uebermass(*this)));

    // The surfaces are cleared only here, because the weights were computed from them inside the
    // kind's method.
    if (result.ohneFlaeche)
        result.flaeche = result.abrechnungsFlaeche = 0.0;
    if (result.isoDicke == 0.0)
        result.isoFlaeche = result.isoAbrechnungsFlaeche = 0.0;
    if (result.innenIsoDicke == 0.0)
        result.innenIsoFlaeche = result.innenIsoAbrechnungsFlaeche = 0.0;

    if (AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk) {
        result.stueckliste.herstellerKuerzel = dict->getHerstellerKuerzel();
        result.stueckliste.herstellerName = dict->getHerstellerName();
        // The manufacturer name USER is not shown in the parts list; the short code is kept as
        // read.
        if (result.stueckliste.herstellerName == L"USER")
            result.stueckliste.herstellerName.Empty();
    }
    if (AcDbObjectPointer<qenPartsDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        record.openStatus() == Acad::eOk) {
        result.stueckliste.stlText = record->getStlText();
        result.stueckliste.artikel = record->getRecordText();
    }
    result.katalogRecordId = getPartRecId();
    // Connections beyond kMaxAnschluesse are not copied.
    for (int i = 0; i < std::min(m_anschlussCount, kMaxAnschluesse); ++i) {
        result.verbinderId[static_cast<std::size_t>(i)] = m_anschluesse[i]->getRecIdVerbinder();
        result.hatPasslaenge[static_cast<std::size_t>(i)] = m_anschluesse[i]->getPasslaenge() > 0.0;
    }
    // Must follow the dispatch, since getAufmassKanal empties the remark before writing its own
    // lines.
    rahmenBemerkungen(*this, result);
    const AcGePoint3d centre = getPoint();
    result.stueckliste.bezugspunkt = {centre.x, centre.y, centre.z};
    return result;
}

// Measures a straight duct. dimL, including the fitting length, drives the sheet surface, the type
// and the surcharge, while Li drives the insulation surface and laenge1.
kanalAufmassEntry qenDbDuct::getAufmassKanal(bool mitPasslaenge, bool oenorm, double laenge) const
{
    kanalAufmassEntry e = begin(*this, oenorm);
    stuecklisteEntry& s = e.stueckliste;
    const double h = mitPasslaenge ? getPasslaenge(0) : 0.0;
    // Overrides the default from begin(): here it depends on whether the part is an article, not
    // on its section.
    e.ohneFlaeche = isArticle(false) != 0;
    double L = 0.0, Li = 0.0;
    // A given length within this range replaces the drawn one for sheet and insulation alike. With
    // 0 or a value from 9999999 up, the drawn length is used.
    if (laenge > 0.0 && laenge < 9999999.0) {
        L = Li = laenge;
    } else {
        L = laenge0(*this);
        // The insulation is shorter than the duct by parameters 22 and 23: 1500 mm with 50 and 50
        // gives L = 1500 and Li = 1400.
        Li = std::floor(laengeMm(*this) - getParameterDouble(22) - getParameterDouble(23) + 0.5);
    }
    s.dimL = L + h;
    const double t = getParameterDouble(20);
    double P = 0.0;
    if (rund(*this, 0)) {
        s.dimD = dn(*this, 0);
        P = umfang(*this, 0, 0.0);
    } else {
        // The two rules name the sides the other way round: under oenorm A is the width, otherwise
        // the height. P is the same either way.
        s.dimA = oenorm ? breite(*this, 0) : hoehe(*this, 0);
        s.dimB = oenorm ? hoehe(*this, 0) : breite(*this, 0);
        P = 2.0 * (s.dimA + s.dimB);
    }
    const double Pi = umfang(*this, 0, t);
    if (rechteckig(*this, 0)) {
        // Up to 900 mm the duct becomes type 3. With a fitting length the limit is 1100, compared
        // with the total: 1000 + 50 is type 3, but 1050 without a fitting length is type 1.
        if (s.dimL <= 900.0 || (h > 0.0 && s.dimL <= 1100.0)) {
            s.bauteilTyp = 3;
        } else {
            s.bauteilTyp = 1;
            e.formstueck = false;
        }
    }
    // Puts the smaller side in A, so equal ducts drawn upright or flat get the same dimensions. P
    // is already computed and would not change.
    if ((s.bauteilTyp == 1 || s.bauteilTyp == 3) && s.dimA > s.dimB)
        std::swap(s.dimA, s.dimB);
    // mm times mm divided by 1e6 gives m²: 500 x 300 has P = 1600, and at 1500 mm that is 2.4 m².
    e.flaeche = P * s.dimL / 1e6;
    e.isoFlaeche = Pi * Li / 1e6;
    e.laenge1 = Li / 1000.0;
    e.dn1 = dn(*this, 0);
    if (!oenorm) {
        billAtLeast(e, 1.0, 1.0);
    } else {
        // Under oenorm short pieces cost more. With P = 1600, 300 mm is billed as 400 mm times 1.5
        // = 0.96 m², 500 mm as 0.8 times 1.5 = 1.2 m², and 1000 mm as plain 1.6 m². The insulation
        // follows the same step, chosen by dimL and not by Li.
        if (s.dimL < 400.0) {
            e.abrechnungsFlaeche = P * 400.0 / 1e6 * 1.5;
            if (e.isoFlaeche > 0.0)
                e.isoAbrechnungsFlaeche = Pi * 400.0 / 1e6 * 1.5;
        } else {
            const double surcharge = s.dimL <= 900.0 ? 1.5 : 1.0;
            e.abrechnungsFlaeche = e.flaeche * surcharge;
            if (e.isoFlaeche > 0.0)
                e.isoAbrechnungsFlaeche = e.isoFlaeche * surcharge;
        }
        // Has to come after the type decision, because it turns the flag on again for a long duct
        // with a small section. 250 x 150 qualifies by its side, 200 x 200 by its perimeter of
        // exactly 800.
        if (s.dimA < 200.0 || s.dimB < 200.0 || 2.0 * (s.dimA + s.dimB) <= 800.0)
            e.formstueck = true;
    }
    // Comes after the billing branches, since the lining copies abrechnungsFlaeche. Only a
    // rectangular duct gets a lining.
    finish(*this, e, rechteckig(*this, 0));
    if (isRechteck() != 0) {
        double holes = 0.0;
        for (int i = 0; i < getAusschnittCount(); ++i)
            if (const qenDbDuctAusschnitt* cut = getKanalAusschnitt(i))
                holes += qenDbDuctAnschluss::calcAnschlussFlaeche(*cut, 0.0);
        // Replaces the weight from finish() with one that leaves out the cut-outs. The reported
        // and billed surfaces keep the full area.
        e.gewicht = calcBlechGewicht(*this, e.flaeche - holes);
    }
    if (!getIsoRecordId().isNull())
        e.isoKurzName = getIsoKurzName();
    if (!getInnenIsoRecordId().isNull() && rechteckig(*this, 0))
        e.innenIsoKurzName = getInnenIsoKurzName();

    s.bemerkung.Empty();
    if (h > 0.0) {
        CString line;
        line.Format(dravikTranslateFormat(L"@Brinmoor@mit Passlänge %.1f mm").GetString(), h);
        s.bemerkung += L"\n" + line;
    }
    if (const CString cuts = ausschnittListe(*this); !cuts.IsEmpty())
        appendLine(s.bemerkung, cuts);
    if (qenDuctTrennblech::of(*this).span > 0.0)
        appendLine(s.bemerkung, dravikTranslate(L"@Brinmoor@hat Trennblech"));
    return e;
}

kanalAufmassEntry qenDbDuct::getAufmassFlexrohr() const
{
    kanalAufmassEntry e = begin(*this, false);
    stuecklisteEntry& s = e.stueckliste;
    e.formstueck = false;
    e.ohneFlaeche = true;
    if (rund(*this, 0)) {
        s.dimD = dn(*this, 0);
    } else {
        s.dimA = hoehe(*this, 0);
        s.dimB = breite(*this, 0);
    }
    const double L0 = laenge0(*this);
    s.dimL = L0;
    // The take-off writes the length back, as a draw does.
    const_cast<qenDbDuct*>(this)->setDrawnParameter(0, L0);
    const double t = getParameterDouble(20);
    // Measured although ohneFlaeche is set: the sheet weight below needs the surface before
    // aufmassDaten clears it.
    e.flaeche = umfang(*this, 0, 0.0) * L0 / 1e6;
    e.isoFlaeche = umfang(*this, 0, t) * L0 / 1e6;
    // Billed as measured, without the 1 m² minimum used for straight ducts.
    e.isoAbrechnungsFlaeche = e.isoFlaeche;
    e.laenge1 = L0 / 1000.0;
    e.dn1 = dn(*this, 0);
    finish(*this, e, false);
    // Replaces the weight that finish() has set, whichever section the duct has.
    e.gewicht = calcBlechGewicht(*this, e.flaeche);
    return e;
}

namespace {

// The letters of a sleeve or nipple: L0, DN or width and height under both rules.
void muffeNippelMasse(const qenDbDuct& part, kanalAufmassEntry& e)
{
    stuecklisteEntry& s = e.stueckliste;
    e.ohneFlaeche = true;
    s.dimL = laenge0(part);
    if (rund(part, 0)) {
        s.dimD = dn(part, 0);
    } else {
        s.dimA = breite(part, 0);
        s.dimB = hoehe(part, 0);
    }
}

}  // namespace

// Measures insulation but no sheet surface, as ohneFlaeche is set. The insulation surface must be
// ready before finish(), which weighs it.
kanalAufmassEntry qenDbDuct::getAufmassDoppelmuffe(bool oenorm) const
{
    kanalAufmassEntry e = begin(*this, oenorm);
    muffeNippelMasse(*this, e);
    const double L0 = e.stueckliste.dimL;
    e.isoFlaeche = L0 * umfang(*this, 0, getParameterDouble(20)) / 1e6;
    e.laenge1 = L0 / 1000.0;
    e.dn1 = dn(*this, 0);
    // Round sleeves are billed as measured. Others are billed for at least 1 m², so 0.2 m² of
    // insulation becomes 1.0.
    e.isoAbrechnungsFlaeche = isRund() != 0 ? e.isoFlaeche : isoAtLeast(e.isoFlaeche, 1.0);
    finish(*this, e, false);
    // Uses the catalogue weight for rectangular sleeves too, because there is no measured sheet
    // surface to weigh.
    e.gewicht = calcKatalogGewicht(*this);
    return e;
}

// Sets material, description and weight itself instead of calling finish(), so a nipple gets no
// insulation name, thickness or weight.
kanalAufmassEntry qenDbDuct::getAufmassDoppelnippel(bool oenorm) const
{
    kanalAufmassEntry e = begin(*this, oenorm);
    muffeNippelMasse(*this, e);
    e.werkstoff = getMaterialNameAndThickness(e.blechdicke);
    e.katalogBeschreibung = getKatalogBeschreibung();
    e.gewicht = calcKatalogGewicht(*this);
    return e;
}

// Returns the material and hands the sheet thickness back in dicke. Without a record id dicke
// becomes 0, but when the record exists and cannot be opened dicke keeps the caller's value.
CString qenDbDuct::getMaterialNameAndThickness(double& dicke) const
{
    CString werkstoff;
    if (AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk)
        werkstoff = dict->getWerkstoff();
    if (getPartRecId().isNull()) {
        dicke = 0.0;
    } else if (AcDbObjectPointer<qenPartsDataDictRecord> record(getPartRecId(), AcDb::kForRead);
               record.openStatus() == Acad::eOk) {
        dicke = record->getNumericValue();
    }
    return werkstoff;
}

namespace {

// Gives the long or the short name. A null id or a record that cannot be opened yields an empty
// string, so parts without insulation need no check here.
CString isoText(const AcDbObjectId& id, bool lang)
{
    AcDbObjectPointer<qenIsoDictRec> record(id, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return CString();
    return lang ? record->langBezeichnung() : record->kurzBezeichnung();
}

}  // namespace

CString qenDbDuct::getIsoName() const { return isoText(getIsoRecordId(), true); }
CString qenDbDuct::getIsoKurzName() const { return isoText(getIsoRecordId(), false); }
CString qenDbDuct::getInnenIsoName() const { return isoText(m_innenIsoId, true); }
CString qenDbDuct::getInnenIsoKurzName() const { return isoText(m_innenIsoId, false); }

CString qenDbDuct::getKatalogBeschreibung() const
{
    AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
    return dict.openStatus() == Acad::eOk ? dict->getDescr() : CString();
}

// Weighs by sheet surface when the dictionary is a duct one with a usable gewicht, otherwise by
// length with the value of a round or oval record. The surface passed in decides what counts, so
// callers can subtract cut-outs first.
double calcBlechGewicht(const qenDbDuct& part, double flaeche)
{
    double rho = 0.0;
    if (AcDbObjectPointer<qenPartsDataDict> dict(part.getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk)
        if (const auto* kanal = qenDbKanalDataDict::cast(dict.object()))
            rho = kanal->gewicht;
    double s = 0.0, g = 0.0;
    if (AcDbObjectPointer<qenPartsDataDictRecord> record(part.getPartRecId(), AcDb::kForRead);
        record.openStatus() == Acad::eOk) {
        if (qenDbKanalDataDictRecord::cast(record.object()) != nullptr)
            s = record->getNumericValue();
        else if (qenDbOvalrohrDataDictRecord::cast(record.object()) != nullptr ||
                 qenDbRundrohrDataDictRecord::cast(record.object()) != nullptr)
            g = record->getRecordValue();
    }
    // DBL_MAX stands for a value that is not set, here and in g. With s = 0.8, flaeche = 2.4 and
    // rho = 78.5 the formula gives 0.192 * 78.5, about 15.07.
    if (rho != DBL_MAX && rho > 0.0)
        return s * 1000.0 * flaeche / 10000.0 * rho;
    if (g == DBL_MAX)
        return 0.0;
    return laengeMm(part) / 1000.0 / 1000.0 * g;
}

// Round and oval records hold a weight per metre, other records one per piece. A value of 3.5 on a
// 2000 mm pipe gives 7.0, on a sleeve with another record type 3.5. An unopened record or an unset
// value gives 0.
double calcKatalogGewicht(const qenDbDuct& part)
{
    AcDbObjectPointer<qenPartsDataDictRecord> record(part.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    const double g = record->getRecordValue();
    if (g == DBL_MAX)
        return 0.0;
    if (qenDbOvalrohrDataDictRecord::cast(record.object()) != nullptr ||
        qenDbRundrohrDataDictRecord::cast(record.object()) != nullptr)
        return g * (laenge0(part) / 1000.0);
    return g;
}

namespace {

// Turns the thickness into metres to get a volume: 30 mm, weight 50 and 2 m² give 0.03 * 50 * 2 =
// 3. Without a record the weight is 0.
double isoGewicht(const AcDbObjectId& isoId, double flaeche, double dicke)
{
    AcDbObjectPointer<qenIsoDictRec> record(isoId, AcDb::kForRead);
    const double w = record.openStatus() == Acad::eOk ? record->weight() : 0.0;
    return dicke / 1000.0 * w * flaeche;
}

}  // namespace

double calcIsoGewicht(const qenDbDuct&, const AcDbObjectId& isoId, double flaeche, double dicke)
{
    return isoGewicht(isoId, flaeche, dicke);
}

double calcIsoGewicht(const qenDbVariant&, const AcDbObjectId& isoId, double flaeche, double dicke)
{
    return isoGewicht(isoId, flaeche, dicke);
}

// Adds up the connector weights of the part's connections. These are not part of e.gewicht in the
// methods above.
double calcVerbinderGewichtSumme(const qenDbDuct& part)
{
    double sum = 0.0;
    for (int i = 0; i < part.getAnschlussCount(false); ++i)
        if (const qenDbDuctAnschluss* end = part.getKanalAnschluss(i))
            sum += qenDbDuctAnschluss::calcVerbinderGewicht(*end);
    return sum;
}

// Slope between start and end point, without sign and limited to 100: a height difference of 20
// over 1000 gives 2, 1500 over 1000 gives 100. As a ratio it does not depend on the drawing unit.
double calcGefaelleProzent(const qenDbDuct& part)
{
    const AcGePoint3d p = part.startpoint();
    const AcGePoint3d q = part.endpoint();
    const double h = std::hypot(q.x - p.x, q.y - p.y);
    // Tested first because h is the divisor below. A vertical part counts as 100, and so does one
    // whose two points coincide.
    if (std::fabs(h) <= 1e-10)
        return 100.0;
    const double v = std::fabs(p.z - q.z);
    if (v <= 1e-10)
        return 0.0;
    if (v / h > 1.0 || std::fabs(v / h - 1.0) <= 1e-10)
        return 100.0;
    return v / h * 100.0;
}
