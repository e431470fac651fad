// The duct part's type and main sizes worked out from its connection ends.
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

enum Profile { kOther, kRect, kRound, kOval };

// Types outside the three flange kinds give kOther; with two ends, any pair holding kOther is
// handled like rectangular to rectangular, as e then keeps its start value 0.
Profile profileOf(const QenAnschluss& end)
{
    switch (end.getVerbindungsTyp()) {
    case KanalflanschRechteckig: return kRect;
    case KanalflanschRund: return kRound;
    case KanalflanschOval: return kOval;
    default: return kOther;
    }
}

}  // namespace

// Refreshes the geometry, then branches on the number of ends: three or four make a branched part,
// two are sorted by the present type, the profiles, the angle and the offsets. With fewer than two
// or more than four ends the type is returned as it stands. The object must be open for write.
int qenDbDuct::wasBinIch()
{
    assertWriteEnabled();
    setChanged();
    const double u = objZeinh();
    // Turns a length into whole multiples of u, halves going up: with u = 0.001 a length of 0.2504
    // gives 250.
    const auto rounded = [u](double x) { return std::floor(x / u + 0.5); };
    double a = m_params[17];
    // Zero in m_params[17] means that the part has no value of its own, so KANAL_ANLAENGUNG is
    // asked; if that cannot be read either, a stays 0.
    if (a == 0.0) {
        if (QENTARVARS* vars = dravikVars()) {
            double value = 0.0;
            if (vars->get(L"KANAL_ANLAENGUNG", value, eVarSaveDwgOrCfg))
                a = value;
        }
    }
    updateGeometry();
    const int n = m_anschlussCount;
    if (n < 2 || n > 4)
        return m_bauteilTyp;
    // Round ends answer height 0 and their diameter as width, so the sums and comparisons below
    // need no case of their own for them.
    const auto h = [this](int i) { return m_anschluesse[i]->istRund() ? 0.0 : m_anschluesse[i]->getHoehe(); };
    const auto b = [this](int i) {
        return m_anschluesse[i]->istRund() ? m_anschluesse[i]->getDurchmesser() : m_anschluesse[i]->getBreite();
    };
    const qenDbDuctAnschluss& c0 = *m_anschluesse[0];
    const qenDbDuctAnschluss& c1 = *m_anschluesse[1];
    const Profile p0 = profileOf(c0);
    const auto branchDistances = [&]() {
        const qenDbDuctAnschluss& c2 = *m_anschluesse[2];
        AcGePoint3d s;
        // The distance runs to the edge of the branch, not to its axis: 500 to the crossing and a
        // branch width of 200 give 400. Lines that do not meet leave the old parameter.
        if (AcGeLine3d(c0.getPosition(), c0.getNormal()).intersectWith(AcGeLine3d(c2.getPosition(), c2.getNormal()), s))
            m_params[10] = rounded(c0.getPosition().distanceTo(s)) - b(2) / 2.0;
        AcGePoint3d s2;
        if (AcGeLine3d(c1.getPosition(), c1.getXVec()).intersectWith(AcGeLine3d(c2.getPosition(), c2.getXVec()), s2))
            m_params[9] = rounded(c1.getPosition().distanceTo(s2)) - b(1) / 2.0;
    };
    if (n == 4 || n == 3) {
        const qenDbDuctAnschluss& c2 = *m_anschluesse[2];
        if (n == 4) {
            setBauteilTyp(p0 == kRound ? 112 : (p0 == kOval ? 64 : 20));
        } else {
            const bool c = c1.getNormal().isEqualTo(c2.getNormal());
            setBauteilTyp(c ? (p0 == kRound ? 111 : (p0 == kOval ? 63 : 19))
                            : (p0 == kRound ? 109 : (p0 == kOval ? 61 : 17)));
        }
        if (p0 == kRound) {
            // A round branched part is only ever lengthened here: with a = 50 and a branch of 200
            // the length is raised to at least 300.
            if (2.0 * a + b(2) > m_params[0])
                m_params[0] = 2.0 * a + b(2);
            return m_bauteilTyp;
        }
        m_params[1] = h(0);
        m_params[2] = b(0);
        m_params[4] = b(1);
        m_params[8] = b(2);
        if (n == 4 || !isHosenstueck()) {
            m_params[0] = std::max(rounded(c0.getPosition().distanceTo(c1.getPosition())),
                                   2.0 * m_params[11] + b(2) + 2.0 * m_params[17]);
            branchDistances();
            if (n == 3) {
                CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1]);
                geo.setUnitFactor(u);
                double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
                // With three ends the type chosen above is provisional: an o2 that rounds to 0
                // gives 17 or 61, any other 18 or 62.
                geo.getVersatzSigned(0, 1, o1, o2, o3, o4);
                // An oval tee stays oval.
                if (p0 == kOval)
                    m_bauteilTyp = rounded(o2) != 0.0 ? 62 : 61;
                else
                    m_bauteilTyp = rounded(o2) != 0.0 ? 18 : 17;
                m_params[5] = o2;
            }
        } else {
            // Only the distance along the normal of end 0 counts: a step of 300 along it and 400
            // across gives 300, not 500.
            m_params[0] = rounded(std::fabs((c1.getPosition() - c0.getPosition()).dotProduct(c0.getNormal().normal())));
            // The gap between the two openings, at least 50: centres 400 apart with widths 200 and
            // 250 leave 175, while centres 200 apart would give -25 and so become 50.
            m_params[9] = std::max(50.0, rounded(c2.getPosition().distanceTo(c1.getPosition())) - (b(1) / 2.0 + b(2) / 2.0));
            CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1]);
            geo.setUnitFactor(u);
            double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
            geo.getVersatzSigned(0, 1, o1, o2, o3, o4);
            m_params[5] = rounded(o1);
        }
        return m_bauteilTyp;
    }

    // Two connections.
    const int typ = m_bauteilTyp;
    if (typ == 101 || typ == 51) {
        m_params[0] = rounded(length());
        return m_bauteilTyp;
    }
    if (typ == 102 || typ == 52 || typ == 4) {
        m_params[17] = 0.0;
        return m_bauteilTyp;
    }
    const double h0 = h(0), b0 = b(0), h1 = h(1), b1 = b(1);
    m_params[1] = h0;
    m_params[2] = b0;
    m_params[3] = h1;
    m_params[4] = b1;
    const Profile p1 = profileOf(c1);
    int e = 0;
    if (p0 == kRound && p1 == kRound) e = 1;
    else if (p0 == kRound && p1 == kOval) e = 7;
    else if (p0 == kRound && p1 == kRect) e = 4;
    else if (p0 == kOval && p1 == kOval) e = 2;
    else if (p0 == kOval && p1 == kRound) e = 8;
    else if (p0 == kOval && p1 == kRect) e = 6;
    else if (p0 == kRect && p1 == kOval) e = 5;
    else if (p0 == kRect && p1 == kRound) e = 3;
    const bool wEq = (e == 0 || e == 2) && b0 == b1;
    const bool hEq = (e == 0 || e == 2) && h0 == h1;
    const bool dEq = e == 1 && b0 == b1;
    CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1]);
    geo.setUnitFactor(u);
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    // The result ok does not stop the sorting; it picks between paired types below, such as 13 and
    // 14.
    const bool ok = geo.getVersatzSigned(0, 1, o1, o2, o3, o4);
    double w = geo.getWinkel(0, 1) * 180.0 / std::numbers::pi;
    // Less than one degree either way counts as parallel, so 0.6 goes on to the offset rules
    // instead of the bend types.
    if (std::fabs(w) < 1.0)
        w = 0.0;
    m_params[15] = w;
    if (w != 0.0) {
        if (typ == 5 || typ == 6 || typ == 7 || typ == 8) {
            const bool bend = typ <= 6;
            if (e == 0)
                setBauteilTyp(bend ? (wEq && hEq ? 5 : 6) : (wEq && hEq ? 7 : 8));
            else if (e == 1)
                setBauteilTyp(bend ? 103 : 104);
            else if (e == 2)
                setBauteilTyp(bend ? 53 : 54);
        }
        return m_bauteilTyp;
    }
    const auto sameSign = [](double x, double y) { return (x >= 0.0 && y >= 0.0) || (x <= 0.0 && y <= 0.0); };
    switch (e) {
    case 0:
        m_params[5] = rounded(o1);
        m_params[6] = rounded(o3);
        if (wEq && hEq && ok) {
            // The same 900 mm limit stands in updateKanalTypFromLength; both must agree, or a
            // duct's type would depend on which of them ran last.
            setBauteilTyp(length() <= 900.0 * u ? 3 : 1);
            m_params[17] = 0.0;
        } else if (o3 == 0.0 && o4 == 0.0) {
            // Shifts of 100 and 100 give type 9, 100 and 50 give type 10; opposite signs, such as
            // -50 and 50, give 15 or 16 by the widths. Zero agrees with either sign.
            if (sameSign(o1, o2))
                setBauteilTyp(std::fabs(std::fabs(o1) - std::fabs(o2)) <= 1e-10 ? 9 : 10);
            else
                setBauteilTyp(wEq ? 15 : 16);
            if (isEtage()) {
                // The axes are copied first because end 0 is given new ones before end 1 is set
                // from the old.
                const AcGeVector3d x0 = c0.getXVec(), y0 = c0.getYVec();
                if (o1 <= 0.0) {
                    m_anschluesse[0]->setCoords(-x0, -y0);
                    m_anschluesse[1]->setCoords(x0, -y0);
                }
                m_params[5] = std::fabs(o2) / u;
                m_params[6] = 0.0;
            }
            m_params[17] = a;
        } else if (o1 != 0.0 || o2 != 0.0) {
            setBauteilTyp(ok ? 9 : 10);
            m_params[17] = a;
        } else {
            if (sameSign(o4, o3))
                setBauteilTyp(std::fabs(o4 - o3) <= 1e-10 ? 9 : 10);
            else
                setBauteilTyp(hEq ? 15 : 16);
            if (isEtage()) {
                const AcGeVector3d x0 = c0.getXVec(), y0 = c0.getYVec();
                if (o3 <= 0.0) {
                    m_anschluesse[0]->setCoords(y0, -x0);
                    m_anschluesse[1]->setCoords(-y0, -x0);
                } else {
                    m_anschluesse[0]->setCoords(-y0, x0);
                    m_anschluesse[1]->setCoords(y0, x0);
                }
                // Both ends had their axes turned by a quarter, so width and height trade places
                // to keep each opening as it was in space.
                for (int i = 0; i < 2; ++i) {
                    const double height = m_anschluesse[i]->getHoehe();
                    m_anschluesse[i]->setHoehe(m_anschluesse[i]->getBreite());
                    m_anschluesse[i]->setBreite(height);
                }
                m_params[5] = o3 <= 0.0 ? std::fabs(o4) / u : o3 / u;
                m_params[6] = 0.0;
            }
            m_params[17] = a;
        }
        break;
    case 5:
    case 6:
        setBauteilTyp(ok ? 13 : 14);
        if (!ok && e == 5) {
            m_params[5] = rounded(o1);
            m_params[6] = rounded(o3);
        }
        m_params[17] = a;
        break;
    case 3:
    case 4:
        setBauteilTyp(ok ? 11 : 12);
        if (!ok && e == 3) {
            m_params[5] = rounded(o1);
            m_params[6] = rounded(o3);
        }
        m_params[17] = a;
        break;
    case 2:
        if (!(wEq && hEq)) {
            setBauteilTyp(ok ? 55 : 56);
            m_params[17] = a;
        } else {
            setBauteilTyp(ok ? 50 : 59);
            m_params[17] = ok ? 0.0 : a;
        }
        break;
    case 1:
        if (dEq) {
            setBauteilTyp(ok ? 100 : 107);
            // Equal diameters with ok need no added length, so the parameter is cleared; unequal
            // ones leave it untouched.
            m_params[17] = ok ? 0.0 : a;
        } else {
            setBauteilTyp(ok ? 105 : 106);
        }
        break;
    default:
        setBauteilTyp(ok ? 57 : 56);
        break;
    }
    return m_bauteilTyp;
}
