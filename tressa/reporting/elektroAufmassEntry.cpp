/*
 * Copies, compares and classifies the take-off and parts-list records. Assignment goes member by
 * member and leaves some of the target's fields as they were, whereas the defaulted copy
 * constructors take over everything, so the two ways of copying can give different results. The
 * billing group is derived from the dimensions and the fitting flag, so it has to be set after
 * both; assignment copies the stored group without working it out again.
 */
#include "tressa/reporting/elektroAufmassEntry.h"

#include <algorithm>

stuecklisteEntry& stuecklisteEntry::operator=(const stuecklisteEntry& other)
{
    if (this == &other)
        return *this;
    // A member added to the record must be added here by hand too, or assignment silently drops
    // it.
    menge = other.menge;
    nummer = other.nummer;
    masse = other.masse;
    abrechnungsText = other.abrechnungsText;
    bezeichnung = other.bezeichnung;
    einheit = other.einheit;
    herstellerName = other.herstellerName;
    herstellerKuerzel = other.herstellerKuerzel;
    artikelNummer = other.artikelNummer;
    stuecklistenText = other.stuecklistenText;
    freitext = other.freitext;
    bemerkung = other.bemerkung;
    return *this;
}

bool stuecklisteEntry::isEqual(const stuecklisteEntry& other) const
{
    return nummer == other.nummer && masse == other.masse && bezeichnung == other.bezeichnung &&
           einheit == other.einheit && herstellerName == other.herstellerName &&
           herstellerKuerzel == other.herstellerKuerzel && artikelNummer == other.artikelNummer &&
           stuecklistenText == other.stuecklistenText && freitext == other.freitext && bemerkung == other.bemerkung;
}

elektroAufmassEntry& elektroAufmassEntry::operator=(const elektroAufmassEntry& other)
{
    if (this == &other)
        return *this;
    istFormteil = other.istFormteil;
    bauteilTyp = other.bauteilTyp;
    for (std::size_t i = 0; i < mass.size(); ++i)
        if (i != 7)
            mass[i] = other.mass[i];
    flaeche = other.flaeche;
    abrechnungsFlaeche = other.abrechnungsFlaeche;
    abrechnungsGruppe = other.abrechnungsGruppe;
    kuerzel = other.kuerzel;
    text1 = other.text1;
    partRecId = other.partRecId;
    material = other.material;
    materialWert = other.materialWert;
    text2 = other.text2;
    wert = other.wert;
    text3 = other.text3;
    wert2 = other.wert2;
    gewicht = other.gewicht;
    wert3 = other.wert3;
    ids = other.ids;
    // Not written as eintrag = other.eintrag, because that operator would overwrite quantity,
    // number, dimensions and unit, and would leave out the position number.
    eintrag.abrechnungsText = other.eintrag.abrechnungsText;
    eintrag.positionsNummer = other.eintrag.positionsNummer;
    eintrag.bezeichnung = other.eintrag.bezeichnung;
    eintrag.herstellerName = other.eintrag.herstellerName;
    eintrag.herstellerKuerzel = other.eintrag.herstellerKuerzel;
    eintrag.artikelNummer = other.eintrag.artikelNummer;
    eintrag.stuecklistenText = other.eintrag.stuecklistenText;
    eintrag.freitext = other.eintrag.freitext;
    eintrag.bemerkung = other.eintrag.bemerkung;
    return *this;
}

bool elektroAufmassEntry::isEqual(const elektroAufmassEntry& other, bool mitMaterial, bool mitIds) const
{
    if (!eintrag.isEqual(other.eintrag) || istFormteil != other.istFormteil)
        return false;
    for (std::size_t i = 0; i < mass.size(); ++i)
        if (i != 7 && !(mass[i] == other.mass[i]))
            return false;
    if (kuerzel != other.kuerzel || eintrag.stuecklistenText != other.eintrag.stuecklistenText ||
        eintrag.bezeichnung != other.eintrag.bezeichnung || eintrag.bemerkung != other.eintrag.bemerkung)
        return false;
    if (mitMaterial && (material != other.material || !(materialWert == other.materialWert)))
        return false;
    // The ids are compared place by place, so the same ids in another order count as different.
    return !mitIds || ids == other.ids;
}

void elektroAufmassEntry::setAbrechnungsGruppe()
{
    double m = 0.0;
    // Dimension 0, the length, has no say in the group.
    for (int i : {1, 2, 3, 4, 5, 6, 8})
        m = std::max(m, mass[static_cast<std::size_t>(i)]);
    // The limits are inclusive: 500 gives step 1, 500.1 gives step 2. A largest dimension of 1200
    // gives step 3, so group 3 with "L3" for a straight tray and group 9 with "F3" for a fitting.
    const int step = m <= 500.0 ? 1 : m <= 1000.0 ? 2 : m <= 1500.0 ? 3 : m <= 2000.0 ? 4 : 5;
    abrechnungsGruppe = istFormteil ? step + 6 : step;
    eintrag.abrechnungsText.Format(istFormteil ? L"F%d" : L"L%d", step);
}
