// Take-off record and parts-list row of inline equipment: length, the sizes of end 0, the
// insulation and the article data; equipment is not billed by surface.
#include "dravik/reporting/qenDuctGewicht.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>

namespace {

// Grilles, air terminals and the riser ends have neither length nor insulation.
bool ohneLaenge(int group) { return group == 100 || group == 112 || group == 200 || group == 201; }

// The sizes of end 0: the diameter of a round end, else height and width.
void sizesOfEnd0(const qenDbVariant& v, stuecklisteEntry& s)
{
    // Without end 0 the sizes in the row stay as they were.
    const qenDbDuctAnschluss* c0 = v.getKanalAnschluss(0);
    if (c0 == nullptr)
        return;
    if (c0->istRund()) {
        // A round end sets only D, from getDurchmesser; the other shapes set only A and B.
        s.dimD = c0->getDurchmesser();
    } else {
        s.dimA = c0->getHoehe();
        s.dimB = c0->getBreite();
    }
}

double unitOf(const qenDbVariant& v)
{
    // A unit of 0 or below counts as 1, so lengths can be divided by the result.
    const double u = v.objZeinh();
    return u > 0.0 ? u : 1.0;
}

}  // namespace

kanalAufmassEntry qenDbVariant::getAufmassDaten(CString numberingScope) const
{
    assertReadEnabled();
    // The scope is a static of qenDbDuct that outlives this call; the guide vane and divider plate
    // rows read their position number through it. It must be set before the number is fetched
    // below.
    qenDbDuct::s_numberingScope = numberingScope;
    kanalAufmassEntry e(false);
    e.formstueck = true;
    stuecklisteEntry& s = e.stueckliste;
    s.dimText = getDimString();
    s.menge = 1.0;
    s.bauteilTyp = m_bauteilTyp;
    e.kuerzel = bauteilTypKuerzel(m_bauteilTyp);
    s.posNr = getPositionsNummerFor(qenDbDuct::s_numberingScope);

    // The groups named in ohneLaenge skip length, sizes and insulation altogether; the article
    // data and connectors below are filled for every group.
    if (!ohneLaenge(m_group)) {
        const double t = isoDicke();
        e.ohneFlaeche = true;
        // Rounded to whole millimetres, half up: 1234.6 becomes 1235. getStuecklisteDaten keeps
        // the unrounded length.
        s.dimL = std::floor(length() / unitOf(*this) + 0.5);
        double perimeter = 0.0;
        if (const qenDbDuctAnschluss* c0 = getKanalAnschluss(0)) {
            sizesOfEnd0(*this, s);
            // The perimeter takes the insulation thickness into account; without end 0 it stays 0
            // and so does the surface.
            perimeter = qenDbDuctAnschluss::calcAnschlussUmfang(*c0, t);
        }
        e.isoDicke = t;
        if (t != 0.0) {
            // Millimetres times millimetres, divided by 1e6, gives square metres: a perimeter of
            // 1600 and a length of 500 make 0.8, which is billed as 1. A surface of 0 gets no
            // minimum.
            e.isoFlaeche = perimeter * s.dimL / 1.0e6;
            if (e.isoFlaeche > 0.0)
                e.isoAbrechnungsFlaeche = std::max(e.isoFlaeche, 1.0);
        }
        if (!getIsoRecordId().isNull()) {
            if (AcDbObjectPointer<qenIsoDictRec> iso(getIsoRecordId(), AcDb::kForRead); iso.openStatus() == Acad::eOk) {
                e.isoName = iso->langBezeichnung();
                e.isoKurzName = iso->kurzBezeichnung();
            }
            // Needs the surface and thickness set above, and runs even when the record could not
            // be opened for its names.
            e.isoGewicht = calcIsoGewicht(*this, getIsoRecordId(), e.isoFlaeche, e.isoDicke);
        }
    }

    s.herstellerKuerzel = getMMDKuerzel();
    s.herstellerName = getHerstellerName();
    s.artikel = getArtikelNummer();
    s.stlText = getKurztext();
    // Connector ids keep the index of their end, so a missing end leaves a gap instead of moving
    // the later ones up.
    for (int i = 0; i < kMaxAnschluesse; ++i)
        if (const qenDbDuctAnschluss* end = getKanalAnschluss(i))
            e.verbinderId[static_cast<std::size_t>(i)] = end->getRecIdVerbinder();
    const AcGePoint3d centre = insertionPoint();
    s.bezugspunkt = {centre.x, centre.y, centre.z};
    return e;
}

stuecklisteEntry qenDbVariant::getStuecklisteDaten(CString numberingScope) const
{
    assertReadEnabled();
    stuecklisteEntry s;
    s.einheit = dravikTranslate(L"@Einheit Stück@St.");
    s.dimText = getDimString();
    s.gruppe = getName();
    s.menge = 1.0;
    s.herstellerName = getHerstellerName();
    if (s.herstellerName == L"USER")
        s.herstellerName.Empty();
    s.herstellerKuerzel = getMMDKuerzel();
    // The group goes into the type field here, while getAufmassDaten stores m_bauteilTyp in the
    // same field.
    s.bauteilTyp = m_group;

    // Millimetres in any drawing unit.
    const double lengthMm = length() / unitOf(*this);
    const int ends = std::min(m_anschlussCount, kMaxAnschluesse);
    // The group decides which sizes the row gets: 102 to 110 length and end 0, 100 and 112 end 0
    // only, 113 according to its type. Other groups set no sizes.
    if (m_group >= 102 && m_group <= 110) {
        s.dimL = lengthMm;
        sizesOfEnd0(*this, s);
    } else if (m_group == 100 || m_group == 112) {
        sizesOfEnd0(*this, s);
    } else if (m_group == 113 && m_bauteilTyp == 1701) {
        s.dimL = lengthMm;
        sizesOfEnd0(*this, s);
    } else if (m_group == 113 && m_bauteilTyp == 1704) {
        // Type 1704 takes its height from end 0 and one width each from ends 1 to 3. With two ends
        // only A is set, with three also B and C, with four D as well; the ends within the count
        // are expected to exist.
        if (const qenDbDuctAnschluss* c0 = getKanalAnschluss(0)) {
            s.dimA = c0->getHoehe();
            if (ends >= 3) {
                s.dimB = getKanalAnschluss(1)->getBreite();
                s.dimC = getKanalAnschluss(2)->getBreite();
            }
            if (ends >= 4)
                s.dimD = getKanalAnschluss(3)->getBreite();
        }
    }

    s.artikel = getArtikelNummer();
    s.stlText = getKurztext();
    s.langText = s.stlText;
    s.posNr = getPositionsNummerFor(numberingScope);
    const AcGePoint3d centre = insertionPoint();
    s.bezugspunkt = {centre.x, centre.y, centre.z};
    return s;
}

double qenDbVariant::getVerbinderGewicht() const
{
    // Missing ends add nothing; summaryInfo shows the sum and adds it to the total weight.
    double sum = 0.0;
    for (int i = 0; i < kMaxAnschluesse; ++i)
        if (const qenDbDuctAnschluss* end = getKanalAnschluss(i))
            sum += qenDbDuctAnschluss::calcVerbinderGewicht(*end);
    return sum;
}
