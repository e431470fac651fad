// Take-off workers of duct fittings: stubs, bends, elbows, reducers, profile transitions,
// offsets, T-pieces, Y-pieces and double branches, each by the DIN or the ONORM rules.
#include "dravik/reporting/qenDuctAufmassSteps.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"
#include "dravik/duct/DravikModule.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace qenDuctAufmass;

namespace {

constexpr double kPi = std::numbers::pi;

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, whereas std::round would
// give -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// The dimension letters and measures one worker fills.
struct Worker {
    // The declaration order matters: members are initialised in this order, so e must exist before
    // the references below are bound into it, and part must be set before t is read.
    const qenDbDuct& part;
    bool oenorm;
    kanalAufmassEntry e;
    // L, A, B, C and D are aliases into this object's own e, so writing w.A fills the entry that
    // the method returns. A copied Worker would still write into the entry of the original, so
    // keep one Worker per call and pass it by reference.
    double& L;
    double& A;
    double& B;
    double& C;
    double& D;
    // Parameter 20 is added to perimeters and lengths of the insulation alone; the sheet values P
    // and s are worked out without it.
    double t;

    Worker(const qenDbDuct& p, bool o)
        : part(p), oenorm(o), e(begin(p, o)), L(e.stueckliste.dimL), A(e.stueckliste.dimA), B(e.stueckliste.dimB),
          C(e.stueckliste.dimC), D(e.stueckliste.dimD), t(p.getParameterDouble(20))
    {
    }
    double p(int i) const { return part.getParameterDouble(i); }
    double H(int i) const { return hoehe(part, i); }
    double Bw(int i) const { return breite(part, i); }
    double DN(int i) const { return dn(part, i); }
    double U(int i, double s) const { return umfang(part, i, s); }
    // A and B of connection 0 by the rule.
    void rectLetters()
    {
        // The two rules swap the letters: a duct 500 wide and 300 high is A 500, B 300 by ONORM,
        // but A 300, B 500 by DIN. Formulas below that use A or B therefore need a separate branch
        // for each rule.
        A = oenorm ? Bw(0) : H(0);
        B = oenorm ? H(0) : Bw(0);
    }
    // Sheet and insulation surfaces over the developed lengths.
    void surfaces(double P, double s, double Pi, double si)
    {
        // Perimeter and length are in millimetres, the result in square metres: 2000 by 1500 gives
        // 3.0.
        e.flaeche = P * s / 1e6;
        e.isoFlaeche = Pi * si / 1e6;
    }
};

// Once both sides reach 200, the perimeter test can only still catch the section of exactly 200 by
// 200. So 200 by 200 is true, 200 by 250 is false, and 600 by 150 is true because of its short
// side.
bool sideUnder200OrSmall(double a, double b) { return a < 200.0 || b < 200.0 || 2.0 * (a + b) <= 800.0; }

// The extra remarks of bends and elbows: fitting lengths (connection 1 first) and guide vanes.
void bogenBemerkungen(Worker& w, double g, double f, bool vanes)
{
    stuecklisteEntry& s = w.e.stueckliste;
    // Text already in the remark is dropped here, which is why a line added by a caller must come
    // after this call. Each line appended below starts with its own line break.
    s.bemerkung.Empty();
    CString line;
    if (g > 0.0) {
        // The translated text serves as the format string, so a translation has to keep the one
        // %.1f placeholder.
        line.Format(dravikTranslateFormat(w.oenorm ? L"@Brinmoor@mit Passlänge %.1f mm an e2"
                                                   : L"@Brinmoor@mit Passlänge %.1f mm an e")
                        .GetString(),
                    g);
        s.bemerkung += L"\n" + line;
    }
    if (f > 0.0) {
        line.Format(dravikTranslateFormat(w.oenorm ? L"@Brinmoor@mit Passlänge %.1f mm an e1"
                                                   : L"@Brinmoor@mit Passlänge %.1f mm an f")
                        .GetString(),
                    f);
        s.bemerkung += L"\n" + line;
    }
    if (!vanes)
        return;
    const int z0 = qenDbDuct::calcLeitblechAnzahl(w.oenorm, std::max(w.p(2), w.p(4)), w.p(15));
    // A value of 0 or more in integer parameter 2 overrides the computed number of vanes, and a
    // negative one means that the computed number applies. An entered 0 therefore suppresses the
    // vanes and ends the method without a remark.
    const int i2 = w.part.getParameterInt(2);
    const int z = i2 >= 0 ? i2 : z0;
    if (z <= 0)
        return;
    // Only a surplus over the rule is named: with 1 computed and 3 entered the text says 3 vanes,
    // 2 of them additional. Entering fewer than computed gives the plain sentence.
    if (z > z0)
        line.Format(dravikTranslateFormat(L"@Brinmoor@hat %d Leitblech(e), davon %d zusätzlich").GetString(), z, z - z0);
    else
        line.Format(dravikTranslateFormat(L"@Brinmoor@hat %d Leitblech(e)").GetString(), z);
    s.bemerkung += L"\n" + line;
    w.e.leitblechAnzahl = z;
}

// The partner's sheet thickness in whole millimetres for a profile transition; 1 when 0 or none.
double wandDicke(const qenDbDuct& part)
{
    // The partner is looked up at the end that is not rectangular: connection 1 if connection 0 is
    // rectangular, otherwise connection 0.
    const int at = rechteckig(part, 0) ? 1 : 0;
    double w = 0.0;
    if (const qenDbDuctAnschluss* end = part.getKanalAnschluss(at); end != nullptr && !end->getConBauteilId().isNull()) {
        AcDbObjectPointer<qenDbDuct> partner(end->getConBauteilId(), AcDb::kForRead);
        // A partner that cannot be opened, or that is neither a duct nor a flexible pipe, leaves w
        // at 0 and so ends in the fallback of 1.
        if (partner.openStatus() == Acad::eOk && (partner->isKanal() || partner->isFlexrohr())) {
            double dicke = 0.0;
            partner->getMaterialNameAndThickness(dicke);
            w = roundHalfUp(dicke);
        }
    }
    // w is a whole number by now, so the exact comparison with 0 is reliable. A sheet of 0.4
    // rounds to 0 and is returned as 1, while 0.6 and 1.4 both round to 1.
    return w == 0.0 ? 1.0 : w;
}

}  // namespace

// The angle counts by ONORM only, where 45 degrees or less needs no vane. A width of 1000 at 90
// degrees gives 1 by ONORM and 2 by DIN; at 45 degrees ONORM gives 0 and DIN still 2. The upper
// limits are inclusive, so 800 by DIN is still 1.
int qenDbDuct::calcLeitblechAnzahl(bool oenorm, double breite, double winkel)
{
    if (oenorm) {
        if (winkel <= 45.0 || breite < 400.0)
            return 0;
        return breite <= 1250.0 ? 1 : 2;
    }
    if (breite < 400.0)
        return 0;
    return breite <= 800.0 ? 1 : breite <= 1600.0 ? 2 : 3;
}

// Works out the slanted length of a stub whose width may change between its ends, then multiplies
// it by the perimeter at connection 0. P and Pi are set for non-round stubs only, so a round one
// gets surfaces of 0 at this point.
kanalAufmassEntry qenDbDuct::getAufmassStutzen(bool oenorm) const
{
    Worker w(*this, oenorm);
    w.L = laenge0(*this);
    double P = 0.0, Pi = 0.0;
    if (rund(*this, 0)) {
        w.D = w.DN(0);
    } else {
        w.rectLetters();
        (oenorm ? w.C : w.D) = w.Bw(1);
        P = 2.0 * (w.A + w.B);
        Pi = w.U(0, w.t);
    }
    // The whole change of width is taken on one side as the short leg of a right triangle. With
    // length 1000 and widths of 500 and 300 the leg is 200 and s becomes about 1019.8.
    const double delta = oenorm ? w.A - w.C : w.B - w.D;
    const double s = std::sqrt(w.L * w.L + delta * delta);
    w.surfaces(P, s, Pi, s);
    w.e.laenge1 = s / 1000.0;
    w.e.dn1 = w.DN(0);
    // The minimum of 1 applies to the sheet alone; the insulation is billed as measured. The
    // minimum comes before the doubling, so the doubling starts from the raised area.
    w.e.abrechnungsFlaeche = std::max(w.e.flaeche, 1.0);
    w.e.isoAbrechnungsFlaeche = w.e.isoFlaeche;
    if (oenorm && m_bauteilTyp == 4 && sideUnder200OrSmall(w.A, w.B))
        billDoubled(w.e);
    finish(*this, w.e, rechteckig(*this, 0));
    return w.e;
}

// Fills the letters first, then picks a developed length and a perimeter by part type, once for
// the sheet and once for the insulation. Types 5 and 6 use the lettered dimensions, types 53 and
// 103 read the section directly; another type would keep surfaces of 0.
kanalAufmassEntry qenDbDuct::getAufmassBogen(bool mitPasslaenge, bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const bool rect = isRechteck() != 0;
    // Fitting lengths count for rectangular bends only, and only on request. Being 0 otherwise,
    // they neither lengthen the ends nor produce a remark.
    const double g = rect && mitPasslaenge ? getPasslaenge(1) : 0.0;
    const double f = rect && mitPasslaenge ? getPasslaenge(0) : 0.0;
    const int typ = m_bauteilTyp;
    if (rund(*this, 0)) {
        w.D = w.DN(0);
    } else {
        w.rectLetters();
        if (typ == 6)
            (oenorm ? w.C : w.D) = w.Bw(1);
        (oenorm ? e.dimE2 : e.dimE) = g + w.p(5);
        (oenorm ? e.dimE1 : e.dimF) = f + w.p(6);
        e.dimR1 = w.p(11);
    }
    e.dimW = w.p(15);
    // The angle is kept in degrees for the entry and turned into radians here, so that a radius
    // times phi is an arc length: 90 degrees gives about 1.571.
    const double phi = e.dimW * kPi / 180.0;
    const double R1 = e.dimR1;
    double s = 0.0, si = 0.0, P = 0.0, Pi = 0.0;
    if (typ == 5 || typ == 6) {
        // The wider of the two ends (connection 0 on a tie) carries the arc.
        const bool first = typ == 5 || (oenorm ? w.A >= w.C : w.B >= w.D);
        Pi = w.U(first ? 0 : 1, w.t);
        if (oenorm) {
            const double a = first ? w.A : w.C;
            // ONORM runs the arc over the width alone and adds the radius twice as a straight
            // length. For a 500, R1 100, 90 degrees and two ends of 50 this is 785.4 + 200 + 100 =
            // 1085.4.
            s = a * phi + 2.0 * R1 + e.dimE1 + e.dimE2;
            si = (a + w.t) * phi + 2.0 * R1 + e.dimE1 + e.dimE2;
            P = 2.0 * (a + w.B);
        } else {
            const double b = first ? w.B : w.D;
            // DIN puts the radius inside the arc instead: b 500, R1 100, 90 degrees and two ends
            // of 50 give 942.5 + 100 = 1042.5.
            s = phi * (b + R1) + e.dimE + e.dimF;
            si = phi * (b + R1 + w.t) + e.dimE + e.dimF;
            P = 2.0 * (w.A + b);
        }
    } else if (typ == 53 || typ == 103) {
        const double b = typ == 53 ? w.Bw(0) : w.DN(0);
        // The radius comes straight from parameter 11, because dimR1 is not filled for round
        // bends. Lengths are rounded to whole millimetres here: DN 200 with radius 200 at 90
        // degrees gives 628.
        s = roundHalfUp(phi * (b + w.p(11)));
        si = roundHalfUp(phi * (b + w.p(11) + w.t));
        P = w.U(0, 0.0);
        Pi = w.U(0, w.t);
    }
    w.surfaces(P, s, Pi, si);
    // The reported length is the insulation's developed length si, not the sheet length s, so it
    // grows with the insulation thickness.
    e.laenge1 = si / 1000.0;
    e.dn1 = w.DN(0);
    billAtLeast(e, 1.0, 1.0);
    if (oenorm && ((typ == 5 && sideUnder200OrSmall(w.A, w.B)) ||
                   (typ == 6 && (sideUnder200OrSmall(w.A, w.B) || sideUnder200OrSmall(w.C, w.A)))))
        billDoubled(e);
    finish(*this, e, rechteckig(*this, 0));
    // Has to follow finish, since it empties the remark before writing its own lines. It also sets
    // the number of vanes, and for bends this happens nowhere else in the method.
    bogenBemerkungen(w, g, f, rect);
    return e;
}

// Follows the same steps as getAufmassBogen, but measures along straight legs instead of an arc.
// Type 7 keeps its section, type 8 may change width between the ends, and types 54 and 104 are
// measured from the drawn geometry.
kanalAufmassEntry qenDbDuct::getAufmassWinkel(bool mitPasslaenge, bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const double g = mitPasslaenge ? getPasslaenge(1) : 0.0;
    const double f = mitPasslaenge ? getPasslaenge(0) : 0.0;
    const int typ = m_bauteilTyp;
    if (rund(*this, 0)) {
        w.D = w.DN(0);
    } else {
        w.rectLetters();
        if (typ == 8)
            (oenorm ? w.C : w.D) = w.Bw(1);
        (oenorm ? e.dimE2 : e.dimE) = g + w.p(5);
        (oenorm ? e.dimE1 : e.dimF) = f + w.p(6);
        const int i2 = getParameterInt(2);
        // The same choice is made in bogenBemerkungen, which stays silent and writes no count when
        // the result is 0. Keep both in step, or the entry and its remark will disagree.
        e.leitblechAnzahl = i2 >= 0 ? i2 : calcLeitblechAnzahl(oenorm, std::max(w.p(2), w.p(4)), w.p(15));
    }
    e.dimR1 = w.p(11);
    e.dimW = w.p(15);
    const double R1 = e.dimR1, t = w.t;
    double s = 0.0, si = 0.0, P = 0.0, Pi = 0.0;
    if (typ == 7) {
        P = 2.0 * (w.A + w.B);
        Pi = w.U(0, t);
        if (oenorm) {
            // Both legs run to the outer corner, so the width counts twice: A 500, R1 0 and two
            // ends of 100 give 1200.
            s = 2.0 * w.A + 2.0 * R1 + e.dimE1 + e.dimE2;
            si = (e.dimE1 + w.A + t) + (e.dimE2 + w.A + t);
        } else {
            s = 2.0 * w.B + e.dimE + e.dimF + 2.0 * R1;
            si = (e.dimE + w.B + t) + (e.dimF + w.B + t);
        }
    } else if (typ == 8) {
        if (oenorm) {
            s = 2.0 * R1 + w.A + w.C + e.dimE1 + e.dimE2;
            si = (w.C + e.dimE1 + t) + (e.dimE2 + w.A + t);
            // The wider end sets the perimeter for sheet and insulation alike; at equal widths
            // connection 0 is used.
            const bool first = w.A >= w.C;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.C + w.B);
            Pi = w.U(first ? 0 : 1, t);
        } else {
            s = w.D + w.B + e.dimE + e.dimF;
            si = (w.D + e.dimF + t) + (e.dimE + w.B + t);
            const bool first = w.B >= w.D;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.A + w.D);
            Pi = w.U(first ? 0 : 1, t);
        }
    } else if (typ == 54 || typ == 104) {
        // Distances in drawing units become millimetres before the section's sizes join them.
        const double u = unit(*this);
        const AcGePoint3d centre = midpoint();
        const qenDbDuctAnschluss* c0 = getKanalAnschluss(0);
        const qenDbDuctAnschluss* c1 = getKanalAnschluss(1);
        // A missing connection contributes a leg of 0 instead of stopping the take-off.
        const double d0 = c0 != nullptr ? c0->getPosition().distanceTo(centre) / u : 0.0;
        const double d1 = c1 != nullptr ? c1->getPosition().distanceTo(centre) / u : 0.0;
        const double b = oval(*this, 0) ? w.Bw(0) : w.DN(0);
        s = roundHalfUp(d0 + d1);
        si = roundHalfUp(2.0 * (d0 + b / 2.0 + t));
        P = w.U(0, 0.0);
        Pi = w.U(0, t);
    }
    w.surfaces(P, s, Pi, si);
    billAtLeast(e, 1.0, 1.0);
    if (oenorm && ((typ == 7 && sideUnder200OrSmall(w.A, w.B)) ||
                   (typ == 8 && (sideUnder200OrSmall(w.A, w.B) || sideUnder200OrSmall(w.C, w.A)))))
        billDoubled(e);
    finish(*this, e, rechteckig(*this, 0));
    bogenBemerkungen(w, g, f, true);
    return e;
}

// Types 9 and 10 derive the length from the differences between the two end sections, the oval and
// round types take it from laengeMm. The perimeter is chosen by comparing the two ends, so that a
// reducer is measured by its larger one.
kanalAufmassEntry qenDbDuct::getAufmassUebergang(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const int typ = m_bauteilTyp;
    const double L0 = laenge0(*this);
    w.L = L0;
    if (isRechteck() == 0 && (typ == 105 || typ == 106)) {
        w.D = w.DN(0);
        e.dimE = w.DN(1);
    }
    // Fills all four letters from both ends, and must run before any formula of types 9 and 10
    // reads them. ONORM puts the width first at each end, DIN the height.
    auto letters = [&]() {
        if (oenorm) {
            w.A = w.Bw(0), w.B = w.H(0), w.C = w.Bw(1), w.D = w.H(1);
            e.dimE1 = e.dimE2 = w.p(17);
        } else {
            w.A = w.H(0), w.B = w.Bw(0), w.C = w.H(1), w.D = w.Bw(1);
        }
    };
    double s = 0.0, P = 0.0, Pi = 0.0;
    if (typ == 9) {
        letters();
        P = 2.0 * std::max(w.A + w.B, w.C + w.D);
        Pi = w.U(0, w.t);
        const double x = (w.B - w.D) / 2.0, y = (w.A - w.C) / 2.0;
        if (oenorm) {
            // ONORM adds the overhangs to the length, and only positive ones, so a side that
            // widens adds nothing. With L0 500, x 50 and y 100 the result is 650.
            s = L0 + (x > 0.0 ? x : 0.0) + (y > 0.0 ? y : 0.0);
            e.dimX = e.dimY = 0.0;
        } else {
            const double m = std::max(x, y);
            s = std::sqrt(L0 * L0 + m * m);
            e.dimE = e.dimF = 0.0;
        }
    } else if (typ == 10) {
        letters();
        const bool first = w.A + w.B >= w.C + w.D;
        P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.C + w.D);
        Pi = w.U(first ? 0 : 1, w.t);
        if (oenorm) {
            e.dimX = w.p(6);
            e.dimY = w.p(5);
            s = L0 + (e.dimX > 0.0 ? e.dimX : 0.0) + (e.dimY > 0.0 ? e.dimY : 0.0);
        } else {
            e.dimE = w.p(5);
            e.dimF = w.p(6);
            // The offset shifts one edge by dimE and the opposite edge by B - D + dimE; the larger
            // shift by magnitude counts. B 600, D 400 and dimE -50 give 150 against 50, so q is
            // 150 and, at L0 1000, its slant is about 1011.2.
            const double q = std::fabs(w.B - w.D + e.dimE) >= std::fabs(e.dimE) ? w.B - w.D + e.dimE : e.dimE;
            const double r = std::fabs(w.A - w.C + e.dimF) >= std::fabs(e.dimF) ? w.A - w.C + e.dimF : e.dimF;
            s = std::max(std::sqrt(L0 * L0 + q * q), std::sqrt(L0 * L0 + r * r));
        }
    } else if (typ == 55 || typ == 56) {
        s = laengeMm(*this);
        P = w.U(0, 0.0) > w.U(1, 0.0) ? w.U(0, 0.0) : w.U(1, 0.0);
        Pi = w.U(0, w.t);
    } else if (typ == 105 || typ == 106) {
        s = laengeMm(*this);
        P = w.U(0, 0.0);
        Pi = w.U(0, w.t) > w.U(1, w.t) ? w.U(0, w.t) : w.U(1, w.t);
    }
    w.surfaces(P, s, Pi, s);
    // The length is split evenly between the two nominal sizes that follow, and turned into
    // metres: 1000 gives 0.5 for each.
    e.laenge1 = e.laenge2 = s / 2.0 / 1000.0;
    e.dn1 = w.DN(0);
    e.dn2 = w.DN(1);
    billAtLeast(e, 1.0, 1.0);
    if (oenorm && (sideUnder200OrSmall(w.A, w.B) || sideUnder200OrSmall(w.C, w.D)))
        billDoubled(e);
    finish(*this, e, rechteckig(*this, 0));
    return e;
}

// Types 11 and 12 join a round end, types 13 and 14 work with two width and height pairs.
// Perimeter and length are settled first; the wall thickness is taken off the letters afterwards.
kanalAufmassEntry qenDbDuct::getAufmassProfilUebergang(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const int typ = m_bauteilTyp;
    const double L0 = laenge0(*this);
    w.L = L0;
    double s = 0.0, P = 0.0, Pi = 0.0;
    if (typ == 11 || typ == 12) {
        for (int i = 0; i < 2; ++i) {
            // Either end may be the round one, so the loop sorts by shape: the round end goes to
            // D, the other to A and B.
            if (rund(*this, i)) {
                w.D = w.DN(i);
            } else {
                w.A = oenorm ? w.Bw(i) : w.H(i);
                w.B = oenorm ? w.H(i) : w.Bw(i);
            }
        }
        // Half perimeters are compared. A and B of 300 give 600, a D of 400 gives about 628.3, so
        // the round end wins and P is 1256 after the fraction is cut off.
        if (w.A + w.B >= w.D * kPi / 2.0) {
            P = 2.0 * (w.A + w.B);
            Pi = w.U(0, w.t);
        } else {
            P = std::trunc(w.D * kPi);
            Pi = w.U(1, w.t);
        }
        const double p5 = w.p(5), p6 = w.p(6);
        if (oenorm) {
            e.dimX = p6;
            e.dimY = p5;
            e.dimE1 = e.dimE2 = w.p(17);
            // ONORM ignores the direction of the offsets and adds half again: offsets of 50 and
            // -50 with L0 500 give 600 * 1.5 = 900.
            s = (std::fabs(p6) + L0 + std::fabs(p5)) * 1.5;
            // Type 11 shows no offsets in the entry, but they are already in s. The local p5 and
            // p6 keep the two apart.
            if (typ == 11)
                e.dimX = e.dimY = 0.0;
        } else if (typ == 11) {
            const double m = std::max(p5, p6);
            s = std::sqrt(L0 * L0 + m * m);
        } else {
            e.dimE = p5;
            e.dimF = p6;
            const double q = w.B - w.D + p5 >= p5 ? w.B - w.D + p5 : p5;
            const double r = w.A - w.D + p6 >= p6 ? w.A - w.D + p6 : p6;
            s = std::max(std::sqrt(L0 * L0 + q * q), std::sqrt(L0 * L0 + r * r));
        }
    } else if (typ == 13 || typ == 14) {
        if (oenorm) {
            w.A = w.Bw(0), w.B = w.H(0), w.C = w.Bw(1), w.D = w.H(1);
            e.dimE1 = e.dimE2 = w.p(17);
        } else {
            w.A = w.H(0), w.B = w.Bw(0), w.C = w.H(1), w.D = w.Bw(1);
        }
        if (typ == 13) {
            P = 2.0 * std::max(w.A + w.B, w.C + w.D);
            Pi = w.U(0, w.t);
            if (oenorm) {
                const double x = w.p(6), y = w.p(5);
                s = L0 + (x > 0.0 ? x : 0.0) + (y > 0.0 ? y : 0.0);
            } else {
                const double m = std::max(w.p(5), w.p(6));
                s = std::sqrt(L0 * L0 + m * m);
            }
        } else {
            const bool first = w.A + w.B >= w.C + w.D;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.C + w.D);
            Pi = w.U(first ? 0 : 1, w.t);
            if (oenorm) {
                s = L0;
            } else {
                const double b = std::max(w.B - w.D, 0.0);
                s = std::sqrt(L0 * L0 + b * b);
                // The height slant competes only if the height does not grow. With L0 500, B 600,
                // D 500, A 400 and C 200 the slants are about 509.9 and 538.5, and the longer one
                // is used.
                if (w.A >= w.C)
                    s = std::max(s, std::sqrt(L0 * L0 + (w.A - w.C) * (w.A - w.C)));
            }
        }
    }
    if (typ >= 11 && typ <= 14) {
        // This must stay behind the perimeter and length formulas, which need the full sizes. Only
        // the letters of the round or oval end shrink: D 400 with a wall of 1 is reported as 399,
        // while the surfaces stay unchanged.
        const double wall = wandDicke(*this);
        if (typ <= 12) {
            w.D -= wall;
        } else if (oval(*this, 0)) {
            w.A -= wall;
            w.B -= wall;
        } else {
            w.C -= wall;
            w.D -= wall;
        }
    }
    w.surfaces(P, s, Pi, s);
    e.laenge1 = e.laenge2 = s / 2.0 / 1000.0;
    e.dn1 = w.DN(0);
    e.dn2 = w.DN(1);
    billAtLeast(e, oenorm ? 2.0 : 1.0, oenorm ? 2.0 : 1.0);
    finish(*this, e, true);
    return e;
}

// An offset piece is measured by its length and its sideways shift, which ONORM adds up and DIN
// joins as a slant. Types 107 and 108 take their length from laengeMm instead.
kanalAufmassEntry qenDbDuct::getAufmassEtage(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const int typ = m_bauteilTyp;
    const double L0 = laenge0(*this);
    w.L = L0;
    if (isRechteck() == 0) {
        if (typ == 107) {
            w.D = w.DN(0);
            const qenDbDuctAnschluss* c0 = getKanalAnschluss(0);
            const qenDbDuctAnschluss* c1 = getKanalAnschluss(1);
            // The shift is the perpendicular distance from connection 0 to the axis through
            // connection 1. The zero-length check above is needed because such a normal gives the
            // line no direction; dimE is then left as it was.
            if (c0 != nullptr && c1 != nullptr && !c1->getNormal().isZeroLength())
                e.dimE = AcGeLine3d(c1->getPosition(), c1->getNormal()).distanceTo(c0->getPosition()) / unit(*this);
        } else if (typ == 108) {
            w.D = w.DN(0);
            e.dimE = w.DN(1);
        }
    }
    // The sign only tells the side of the shift, so it is dropped before the formulas.
    const double p5 = std::fabs(w.p(5));
    double s = 0.0, P = 0.0, Pi = 0.0;
    if (typ == 15 || typ == 59 || typ == 16 || typ == 60) {
        w.rectLetters();
        const bool single = typ == 15 || typ == 59;
        if (oenorm) {
            e.dimY = p5;
            e.dimE1 = e.dimE2 = w.p(17);
            // A shift of 300 over a length of 1000 gives 1300 here, whereas the DIN slant for the
            // same piece is about 1044.
            s = p5 + L0;
        } else {
            e.dimE = p5;
        }
        if (single) {
            if (!oenorm)
                s = std::sqrt(L0 * L0 + p5 * p5);
            P = 2.0 * (w.A + w.B);
            Pi = w.U(0, w.t);
        } else if (oenorm) {
            w.C = w.Bw(1);
            const bool first = w.C <= w.A;
            P = first ? 2.0 * (w.B + w.A) : 2.0 * (w.B + w.C);
            Pi = w.U(first ? 0 : 1, w.t);
        } else {
            w.D = w.Bw(1);
            // When the width shrinks, the far edge shifts further than p5: B 500, D 400 and p5 100
            // give 200. When it grows, p5 itself is the larger shift.
            const double m = std::max(w.B - w.D + p5, p5);
            s = std::sqrt(L0 * L0 + m * m);
            const bool first = w.D <= w.B;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.A + w.D);
            Pi = w.U(first ? 0 : 1, w.t);
        }
    } else if (typ == 107 || typ == 108) {
        s = laengeMm(*this);
        P = w.U(0, 0.0);
        Pi = w.U(0, w.t);
    }
    w.surfaces(P, s, Pi, s);
    e.laenge1 = s / 1000.0;
    e.dn1 = w.DN(0);
    e.abrechnungsFlaeche = std::max(e.flaeche, 1.0);
    // Round pieces have no minimum for the insulation, unlike the sheet, which is billed with at
    // least 1 for all shapes here.
    e.isoAbrechnungsFlaeche = isRund() != 0 ? e.isoFlaeche : isoAtLeast(e.isoFlaeche, 1.0);
    if (oenorm && (((typ == 15 || typ == 59) && sideUnder200OrSmall(w.A, w.B)) ||
                   ((typ == 16 || typ == 60) &&
                    (sideUnder200OrSmall(w.A, w.B) || sideUnder200OrSmall(w.C, w.A)))))
        billDoubled(e);
    finish(*this, e, true);
    return e;
}

namespace {

// Billing of branched fittings: ONORM at least 0.5; DIN at least 1, round insulation as measured.
void billBranch(const qenDbDuct& part, kanalAufmassEntry& e, bool oenorm)
{
    if (oenorm) {
        billAtLeast(e, 0.5, 0.5);
        return;
    }
    e.abrechnungsFlaeche = std::max(e.flaeche, 1.0);
    e.isoAbrechnungsFlaeche = part.isRund() != 0 ? e.isoFlaeche : isoAtLeast(e.isoFlaeche, 1.0);
}

}  // namespace

// Adds two bodies: the trunk over its full length L0 and the branch over its own length lb.
// Connection 0 is the trunk's start, 1 its other end and 2 the branch. Round pieces leave P and Pb
// at 0, so here only their insulation gets a surface.
kanalAufmassEntry qenDbDuct::getAufmassAbzweig(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const double L0 = laenge0(*this);
    w.L = L0;
    double P = 0.0, Pi = 0.0, Pb = 0.0, Pbi = w.U(2, w.t), lb = 0.0;
    if (rund(*this, 0)) {
        w.D = w.DN(0);
        e.dimE = w.DN(1);
        e.dimF = w.DN(2);
        Pi = w.U(0, w.t) > w.U(1, w.t) ? w.U(0, w.t) : w.U(1, w.t);
        AcDbObjectPointer<qenDbRundAbzweigDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        // Without a readable catalogue record lb stays 0, and the branch then adds nothing to the
        // insulation surface or to laenge2.
        if (record.openStatus() == Acad::eOk)
            lb = record->abzweigLaenge;
    } else {
        e.dimR1 = w.p(11), e.dimR2 = w.p(12), e.dimR3 = w.p(13), e.dimR4 = w.p(14);
        w.rectLetters();
        if (oenorm) {
            w.C = w.Bw(1);
            e.dimC2 = w.Bw(2);
            e.dimY = w.p(5);
            e.dimH = w.p(9);
            e.dimL1 = w.p(10);
            const bool first = w.B >= w.C;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.C + w.B);
            Pi = w.U(first ? 0 : 1, w.t);
            Pb = 2.0 * (w.B + e.dimC2);
            // The branch gets longer by as much as the trunk widens and is never shorter than
            // dimH: with dimH 300, A 400 and C 500 give 400, while A 500 and C 400 leave 300.
            lb = std::max(e.dimH + w.C - w.A, e.dimH);
        } else {
            w.D = w.Bw(1);
            e.dimH = w.Bw(2);
            e.dimE = w.p(5);
            e.dimM = w.p(9);
            e.dimN = w.p(10);
            const bool first = w.B >= w.D;
            P = first ? 2.0 * (w.A + w.B) : 2.0 * (w.A + w.D);
            Pi = w.U(first ? 0 : 1, w.t);
            Pb = 2.0 * (w.A + e.dimH);
            lb = std::max(e.dimM + w.D - w.B, e.dimM);
        }
    }
    // For example, L0 1000 with P 2000 and a branch of Pb 1200 by 300 give 2.0 + 0.36 = 2.36.
    e.flaeche = (L0 * P + Pb * lb) / 1e6;
    e.isoFlaeche = (L0 * Pi + Pbi * lb) / 1e6;
    e.laenge1 = L0 / 1000.0;
    e.laenge2 = lb / 1000.0;
    e.dn1 = w.DN(0);
    // The second nominal size is that of the branch at connection 2, not of the trunk's far end,
    // to match laenge2.
    e.dn2 = w.DN(2);
    billBranch(*this, e, oenorm);
    finish(*this, e, rechteckig(*this, 0));
    return e;
}

// Treats the piece as one body with a single slanted length, unlike the T-piece with its separate
// branch. A round piece skips the formulas, so its surfaces are 0 before the minimum of 1 is
// applied.
kanalAufmassEntry qenDbDuct::getAufmassHosenstueck(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const double L0 = laenge0(*this);
    w.L = L0;
    double P = 0.0, Pi = 0.0, s = 0.0;
    const double t = w.t;
    if (rund(*this, 0)) {
        w.D = w.DN(0);
        e.dimE = w.DN(1);
        e.dimF = w.DN(2);
    } else {
        // Both rules measure alike: the trunk's wide and high sides, the two legs' widths, the gap
        // between the legs and the offset; they only name them differently.
        double wide = 0.0, high = 0.0, leg1 = 0.0, leg2 = 0.0, offset = 0.0;
        e.dimM = w.p(9);
        if (oenorm) {
            w.A = w.Bw(0), w.B = w.H(0), w.C = w.Bw(1);
            e.dimC2 = w.Bw(2);
            e.dimY = w.p(5);
            wide = w.A, high = w.B, leg1 = w.C, leg2 = e.dimC2, offset = e.dimY;
        } else {
            w.A = w.H(0), w.B = w.Bw(0), w.D = w.Bw(1);
            e.dimH = w.Bw(2);
            e.dimE = w.p(5);
            wide = w.B, high = w.A, leg1 = w.D, leg2 = e.dimH, offset = e.dimE;
        }
        const double M = e.dimM;
        // The trunk counts if it is at least as wide as both legs with their gap. A trunk 800 wide
        // and 300 high with legs of 400 and a gap of 100 is narrower than 900, so P becomes 2 *
        // (300 + 900) = 2400.
        if (wide >= M + leg1 + leg2) {
            P = 2.0 * (high + wide);
            Pi = w.U(0, t);
        } else {
            P = 2.0 * (high + leg1 + M + leg2);
            // The thickness is added on both sides of both dimensions, which makes eight times t
            // on the perimeter: t 30 adds 240.
            Pi = 2.0 * (4.0 * t + high + leg1 + M + leg2);
        }
        // The far edge is compared with the plain offset: trunk 1000, legs of 400, gap 100 and
        // offset 50 give 150 against 50.
        const double m = std::max(wide - leg2 - M - leg1 + offset, offset);
        s = std::sqrt(L0 * L0 + m * m);
    }
    w.surfaces(P, s, Pi, s);
    e.abrechnungsFlaeche = std::max(e.flaeche, 1.0);
    e.isoAbrechnungsFlaeche = std::max(e.isoFlaeche, 1.0);
    e.laenge1 = w.p(24) / 1000.0;
    e.laenge2 = w.p(29) / 1000.0;
    e.dn1 = w.DN(0);
    e.dn2 = w.DN(2);
    finish(*this, e, rechteckig(*this, 0));
    return e;
}

// Extends the T-piece scheme by a second branch at connection 3, so trunk and two branches are
// summed. The trunk's insulation uses the larger of its two end perimeters for all shapes.
kanalAufmassEntry qenDbDuct::getAufmassDoppelabzweig(bool oenorm) const
{
    Worker w(*this, oenorm);
    kanalAufmassEntry& e = w.e;
    const double L0 = laenge0(*this);
    w.L = L0;
    const double t = w.t;
    double P = 0.0, Pb1 = 0.0, Pb2 = 0.0, lb1 = 0.0, lb2 = 0.0;
    const double Pi = w.U(0, t) > w.U(1, t) ? w.U(0, t) : w.U(1, t);
    const double Pb1i = w.U(2, t), Pb2i = w.U(3, t);
    if (rund(*this, 0)) {
        w.D = w.DN(0);
        e.dimE = w.DN(1);
        e.dimF = w.DN(2);
        e.dimW = w.DN(3);
        AcDbObjectPointer<qenDbRundDoppelabzweigDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        // Round branches may differ in length, so the record supplies two values; if it cannot be
        // opened, both stay 0.
        if (record.openStatus() == Acad::eOk) {
            lb1 = record->abzweigLaenge1;
            lb2 = record->abzweigLaenge2;
        }
    } else {
        e.dimR1 = w.p(11), e.dimR2 = w.p(12), e.dimR3 = w.p(13), e.dimR4 = w.p(14);
        w.rectLetters();
        e.dimF = w.Bw(3);
        if (oenorm) {
            w.C = w.Bw(1);
            e.dimC2 = w.Bw(2);
            e.dimE2 = w.p(5);
            e.dimH = w.p(9);
            e.dimE1 = w.p(10);
            P = 2.0 * std::max(w.B + w.A, w.B + w.C);
            Pb1 = 2.0 * (e.dimC2 + w.B);
            Pb2 = 2.0 * (e.dimF + w.B);
            // Non-round branches share a single length, so they differ only by their perimeters
            // Pb1 and Pb2; the DIN branch does the same with dimM.
            lb1 = lb2 = e.dimH;
        } else {
            w.D = w.Bw(1);
            e.dimH = w.Bw(2);
            e.dimE = w.p(5);
            e.dimM = w.p(9);
            e.dimN = w.p(10);
            P = 2.0 * std::max(w.A + w.B, w.A + w.D);
            Pb1 = 2.0 * (e.dimH + w.A);
            Pb2 = 2.0 * (e.dimF + w.A);
            lb1 = lb2 = e.dimM;
        }
    }
    e.flaeche = (L0 * P + Pb1 * lb1 + Pb2 * lb2) / 1e6;
    e.isoFlaeche = (L0 * Pi + Pb1i * lb1 + Pb2i * lb2) / 1e6;
    e.laenge1 = L0 / 1000.0;
    e.laenge2 = lb1 / 1000.0;
    e.laenge3 = lb2 / 1000.0;
    e.dn1 = w.DN(0);
    e.dn2 = w.DN(2);
    e.dn3 = w.DN(3);
    billBranch(*this, e, oenorm);
    finish(*this, e, rechteckig(*this, 0));
    return e;
}
