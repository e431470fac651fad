// Take-off rows of the extra parts of a duct part: guide vanes beyond a bend's standard count
// and the divider plate of a wide straight duct.
#include "dravik/reporting/qenDuctAufmassSteps.h"
#include "dravik/reporting/qenDuctGewicht.h"
#include "dravik/reporting/qenDuctTrennblech.h"

#include "dravik/duct/DravikModule.h"

#include <algorithm>
#include <numbers>

using namespace qenDuctAufmass;

namespace {

// Material, description, surface and weight of an extra sheet part, billed at least 1 m2 (with
// onlyWithSurface only when it has a surface).
void extraSheet(const qenDbDuct& part, kanalAufmassEntry& e, double flaeche, bool sheetWeight, bool onlyWithSurface)
{
    e.werkstoff = part.getMaterialNameAndThickness(e.blechdicke);
    e.katalogBeschreibung = part.getKatalogBeschreibung();
    e.flaeche = flaeche;
    e.abrechnungsFlaeche = onlyWithSurface && !(flaeche > 0.0) ? 0.0 : std::max(flaeche, 1.0);
    e.gewicht = sheetWeight ? calcBlechGewicht(part, flaeche) : calcKatalogGewicht(part);
}

void zuPosition(kanalAufmassEntry& e)
{
    if (e.stueckliste.posNr.IsEmpty())
        return;
    e.stueckliste.bemerkung.Format(dravikTranslateFormat(L"@Brinmoor@zu Pos. %s").GetString(),
                                   e.stueckliste.posNr.GetString());
}

}  // namespace

kanalAufmassEntry qenDbDuct::getLeitblechMassen(int index, bool oenorm) const
{
    kanalAufmassEntry e(oenorm);
    e.stueckliste.bauteilTyp = 26;
    e.kuerzel = bauteilTypKuerzel(26);
    e.formstueck = true;
    const int i2 = getParameterInt(2);
    const double breite = std::max(getParameterDouble(2), getParameterDouble(4));
    const double winkel = getParameterDouble(15);
    if (isRechteck() == 0 || m_bauteilArt != eRichtungsaenderung || i2 == -1 ||
        i2 - calcLeitblechAnzahl(oenorm, breite, winkel) <= 0)
        return e;
    stuecklisteEntry& s = e.stueckliste;
    s.posNr = getPositionsNummerFor(s_numberingScope);
    s.dimA = getParameterDouble(1);
    e.dimR1 = getParameterDouble(11);
    e.dimW = winkel;
    double L = 0.0;
    if (index >= 0)
        L = winkel * std::numbers::pi * (breite * (index + 1) / (i2 + 1) + e.dimR1) / 180.0;
    s.dimL = L;
    extraSheet(*this, e, L * s.dimA / 1e6, true, false);
    zuPosition(e);
    return e;
}

kanalAufmassEntry qenDbDuct::getTrennblechMassen(bool mitPasslaenge, bool oenorm, double laenge) const
{
    kanalAufmassEntry e(oenorm);
    stuecklisteEntry& s = e.stueckliste;
    s.bauteilTyp = 22;
    e.kuerzel = bauteilTypKuerzel(22);
    e.formstueck = true;
    s.posNr = getPositionsNummerFor(s_numberingScope);
    const double h = mitPasslaenge ? getPasslaenge(0) : 0.0;
    s.dimB = qenDuctTrennblech::of(*this).span;
    s.dimL = laenge > 0.0 ? laenge : laenge0(*this) + h;
    // A part without plate bills nothing.
    extraSheet(*this, e, s.dimL * s.dimB / 1e6, isRechteck() != 0, true);
    zuPosition(e);
    return e;
}
