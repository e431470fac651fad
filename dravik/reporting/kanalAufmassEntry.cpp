/*
 * Copies, compares and grades the rows of the parts list and the take-off. The two assignments
 * leave different fields of the target alone, so a caller can refill a row without losing what it
 * keeps there. The two comparisons decide whether rows may be merged, with the take-off row
 * building on the parts-list row and adding its own dimensions. The billing group is worked out
 * from the dimensions a row holds at that moment, so they and the fitting flag must be set before
 * it is asked for.
 */
#include "dravik/reporting/kanalAufmassEntry.h"

#include <algorithm>

stuecklisteEntry& stuecklisteEntry::operator=(const stuecklisteEntry& other)
{
    if (this == &other)
        return *this;
    // The fields are listed by hand, so a new one must be added here too. Copy construction is
    // defaulted and also takes the position number and reference point.
    userFlag = other.userFlag;
    userText = other.userText;
    menge = other.menge;
    bauteilTyp = other.bauteilTyp;
    dimL = other.dimL;
    dimA = other.dimA;
    dimB = other.dimB;
    dimC = other.dimC;
    dimD = other.dimD;
    gruppe = other.gruppe;
    dimText = other.dimText;
    einheit = other.einheit;
    herstellerName = other.herstellerName;
    herstellerKuerzel = other.herstellerKuerzel;
    artikel = other.artikel;
    stlText = other.stlText;
    langText = other.langText;
    bemerkung = other.bemerkung;
    return *this;
}

bool stuecklisteEntry::isEqual(const stuecklisteEntry& other, bool ohneBemerkung) const
{
    // The caller's flag and text come first, so they keep rows apart even when manufacturer and
    // article agree.
    if (userFlag != other.userFlag || userText != other.userText)
        return false;
    // This shortcut skips dimensions, texts, unit and even the remark: two rows with the same
    // maker and article match although one has dimL 500 and the other 600.
    if (!herstellerName.IsEmpty() && !artikel.IsEmpty() && herstellerName == other.herstellerName &&
        artikel == other.artikel)
        return true;
    if (bauteilTyp != other.bauteilTyp || dimL != other.dimL || dimA != other.dimA || dimB != other.dimB ||
        dimC != other.dimC || dimD != other.dimD)
        return false;
    // For types 1, 3 and 21 differing texts do not prevent a match; the dimensions above have
    // already been compared.
    if (bauteilTyp != 1 && bauteilTyp != 3 && bauteilTyp != 21 &&
        (dimText != other.dimText || stlText != other.stlText || langText != other.langText))
        return false;
    if (einheit != other.einheit || artikel != other.artikel || herstellerName != other.herstellerName ||
        herstellerKuerzel != other.herstellerKuerzel)
        return false;
    return ohneBemerkung || bemerkung == other.bemerkung;
}

kanalAufmassEntry::kanalAufmassEntry(bool oenormRules) : oenorm(oenormRules)
{
    // Replaces the parts-list default of 0, so a row not yet filled has a part type of its own.
    stueckliste.bauteilTyp = -1;
    stueckliste.menge = 1.0;
}

kanalAufmassEntry& kanalAufmassEntry::operator=(const kanalAufmassEntry& other)
{
    if (this == &other)
        return *this;
    // The parts-list part is copied field by field because its own operator= would also overwrite
    // quantity, unit, caller flag and caller text, and would leave out the position number, which
    // is wanted here.
    stuecklisteEntry& s = stueckliste;
    const stuecklisteEntry& o = other.stueckliste;
    s.bauteilTyp = o.bauteilTyp;
    s.dimL = o.dimL;
    s.dimA = o.dimA;
    s.dimB = o.dimB;
    s.dimC = o.dimC;
    s.dimD = o.dimD;
    s.gruppe = o.gruppe;
    s.posNr = o.posNr;
    s.dimText = o.dimText;
    s.herstellerName = o.herstellerName;
    s.herstellerKuerzel = o.herstellerKuerzel;
    s.artikel = o.artikel;
    s.stlText = o.stlText;
    s.langText = o.langText;
    s.bemerkung = o.bemerkung;

    oenorm = other.oenorm;
    formstueck = other.formstueck;
    ohneFlaeche = other.ohneFlaeche;
    leitblechAnzahl = other.leitblechAnzahl;
    dimE = other.dimE;
    dimF = other.dimF;
    dimH = other.dimH;
    dimM = other.dimM;
    dimN = other.dimN;
    dimR1 = other.dimR1;
    dimR2 = other.dimR2;
    dimR3 = other.dimR3;
    dimR4 = other.dimR4;
    dimW = other.dimW;
    laenge1 = other.laenge1;
    laenge2 = other.laenge2;
    laenge3 = other.laenge3;
    dn1 = other.dn1;
    dn2 = other.dn2;
    dn3 = other.dn3;
    dimL1 = other.dimL1;
    dimC2 = other.dimC2;
    dimE1 = other.dimE1;
    dimE2 = other.dimE2;
    dimX = other.dimX;
    dimY = other.dimY;
    flaeche = other.flaeche;
    abrechnungsFlaeche = other.abrechnungsFlaeche;
    zusatzWert = other.zusatzWert;
    abrechnungsGruppe = other.abrechnungsGruppe;
    kuerzel = other.kuerzel;
    zusatzText = other.zusatzText;
    katalogRecordId = other.katalogRecordId;
    werkstoff = other.werkstoff;
    katalogBeschreibung = other.katalogBeschreibung;
    blechdicke = other.blechdicke;
    isoName = other.isoName;
    isoKurzName = other.isoKurzName;
    innenIsoKurzName = other.innenIsoKurzName;
    isoDicke = other.isoDicke;
    isoFlaeche = other.isoFlaeche;
    isoAbrechnungsFlaeche = other.isoAbrechnungsFlaeche;
    innenIsoName = other.innenIsoName;
    innenIsoDicke = other.innenIsoDicke;
    innenIsoFlaeche = other.innenIsoFlaeche;
    innenIsoAbrechnungsFlaeche = other.innenIsoAbrechnungsFlaeche;
    gewicht = other.gewicht;
    isoGewicht = other.isoGewicht;
    innenIsoGewicht = other.innenIsoGewicht;
    verbinderId = other.verbinderId;
    hatPasslaenge = other.hatPasslaenge;
    return *this;
}

bool kanalAufmassEntry::isEqual(const kanalAufmassEntry& other, bool mitMaterial, bool mitVerbindern, bool mitIso,
                                bool mitInnenIso, bool ohneBemerkung) const
{
    if (!stueckliste.isEqual(other.stueckliste, ohneBemerkung) || formstueck != other.formstueck)
        return false;
    const stuecklisteEntry& s = stueckliste;
    const stuecklisteEntry& o = other.stueckliste;
    // Not redundant: the parts-list comparison can succeed on manufacturer and article alone,
    // without having looked at these dimensions.
    if (s.dimL != o.dimL || s.dimA != o.dimA || s.dimB != o.dimB || s.dimC != o.dimC || s.dimD != o.dimD)
        return false;
    // Both arrays must name the same fields in the same order, because they are compared by index.
    // Run lengths, dn values, areas and weights are not part of the comparison.
    const double mine[] = {dimE, dimF, dimH, dimM, dimN, dimR1, dimR2, dimR3, dimR4, dimW, dimL1, dimC2, dimE1, dimE2,
                           dimX, dimY};
    const double theirs[] = {other.dimE,  other.dimF,  other.dimH,  other.dimM,  other.dimN,  other.dimR1,
                             other.dimR2, other.dimR3, other.dimR4, other.dimW,  other.dimL1, other.dimC2,
                             other.dimE1, other.dimE2, other.dimX,  other.dimY};
    for (std::size_t i = 0; i < std::size(mine); ++i)
        if (mine[i] != theirs[i])
            return false;
    if (kuerzel != other.kuerzel)
        return false;
    if (mitMaterial && (katalogBeschreibung != other.katalogBeschreibung || werkstoff != other.werkstoff ||
                        blechdicke != other.blechdicke))
        return false;
    if (mitVerbindern && (verbinderId != other.verbinderId || hatPasslaenge != other.hatPasslaenge))
        return false;
    if (mitIso && (isoName != other.isoName || isoDicke != other.isoDicke))
        return false;
    return !mitInnenIso || (innenIsoName == other.innenIsoName && innenIsoDicke == other.innenIsoDicke);
}

void kanalAufmassEntry::setAbrechnungsGruppe()
{
    // Starting at 0 means that unset or negative dimensions do not count and a row without
    // dimensions falls into group 1.
    double a = 0.0;
    for (double v : {stueckliste.dimA, stueckliste.dimB, stueckliste.dimC, stueckliste.dimD, dimE, dimF, dimH, dimC2})
        a = std::max(a, v);
    int n = 0;
    // The limits are inclusive: 750 is still group 2 under the oenorm rules, and 751 is group 3.
    if (oenorm)
        n = a <= 400.0 ? 1 : a <= 750.0 ? 2 : a <= 1000.0 ? 3 : a <= 1400.0 ? 4 : a <= 2000.0 ? 5 : 6;
    else
        n = a <= 500.0 ? 1 : a <= 1000.0 ? 2 : a <= 1500.0 ? 3 : a <= 2000.0 ? 4 : 5;
    // Fittings are shifted by 6, the highest straight number, so the ranges 1 to 6 and 7 to 12 do
    // not overlap. With a largest side of 800 and no oenorm, n is 2: a straight part gets 2 and
    // "L2", a fitting 8 and "F2".
    abrechnungsGruppe = formstueck ? n + 6 : n;
    stueckliste.gruppe.Format(formstueck ? L"F%d" : oenorm ? L"K%d" : L"L%d", n);
}
