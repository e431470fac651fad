// Part-type recognition of a cable-tray part from its ends.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/app/TressaModule.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcGeLine3d.h>

#include <cmath>
#include <numbers>

namespace {

// Rounds to the nearest whole number with halves going up: 2.5 gives 3, -2.5 gives -2.
double whole(double v) { return std::floor(v + 0.5); }

// A step within 1e-10 of 0 counts as 0.
double cleanStep(double v) { return std::fabs(v) <= 1e-10 ? 0.0 : v; }

// 0 goes with either sign, so a step on one side only still counts as the same sign.
bool sameSign(double a, double b) { return (a >= 0.0 && b >= 0.0) || (a <= 0.0 && b <= 0.0); }

}  // namespace

AcGePoint3d qenDbCableTray::axisCrossing(const AcGePoint3d& a, const AcGeVector3d& da, const AcGePoint3d& b,
                                         const AcGeVector3d& db)
{
    // Both lines are endless, so the sense of a direction does not matter and the crossing may lie
    // behind either point.
    const AcGeLine3d first(a, da);
    const AcGeLine3d second(b, db);
    AcGePoint3d point;
    if (first.intersectWith(second, point))
        return point;
    // Parallel or skew axes: the point of the first axis closest to the second.
    AcGePoint3d onSecond;
    return first.closestPointTo(second, onSecond);
}

elektroBauteilTyp qenDbCableTray::wasBinIch()
{
    assertWriteEnabled();
    setChanged();
    double extension = m_parameterDouble[17];
    // The part's own extension comes first; only a 0 is replaced by the drawing variable, and it
    // stays 0 when there is no variable store.
    if (extension == 0.0) {
        if (QENTARVARS* vars = tressaVars())
            vars->get(L"ELEKTRO_ANLAENGUNG", extension, eVarSaveDwgOrCfg);
    }
    updateGeometry();
    const double z = objZeinh();
    auto& p = m_parameterDouble;

    if (m_anschlussAnzahl == 3 || m_anschlussAnzahl == 4) {
        setBauteilTyp(m_anschlussAnzahl == 4 ? eKreuzung : eTStueck);
        const qenDbCableTrayAnschluss& a0 = *m_anschluesse[0];
        const qenDbCableTrayAnschluss& a1 = *m_anschluesse[1];
        const qenDbCableTrayAnschluss& a2 = *m_anschluesse[2];
        const double w1 = a1.getBreite();
        const double w2 = a2.getBreite();
        // With p[11] = 100, a branch width of 300 and p[17] = 50 the length is 100 + 300 + 100 +
        // 100 = 600.
        p[0] = p[11] + w2 + p[11] + 2.0 * p[17];
        p[1] = a0.getHoehe();
        p[2] = a0.getBreite();
        p[4] = w1;
        p[8] = w2;
        const AcGePoint3d branch = axisCrossing(a0.getPosition(), -a0.getNormal(), a2.getPosition(), -a2.getNormal());
        // The way from end 0 to the branch's near side. A distance of 500 and a branch width of
        // 300 give 350. Rounding comes before half the width is taken off, so an odd width leaves
        // a half.
        p[10] = whole(a0.getPosition().distanceTo(branch) / z) - w2 / 2.0;
        // Lines along the X axes of ends 1 and 2 meet beside the main run; less half the width of
        // end 1, this gives how far the branch stands out from its side.
        const AcGePoint3d side = axisCrossing(a1.getPosition(), a1.getXVec(), a2.getPosition(), a2.getXVec());
        p[9] = whole(a1.getPosition().distanceTo(side) / z) - w1 / 2.0;
        return m_bauteilTyp;
    }
    if (m_anschlussAnzahl != 2)
        return m_bauteilTyp;
    // This type is kept as it was set before; the ends are not asked, and only the extension is
    // cleared.
    if (m_bauteilTyp == eStutzen) {
        p[17] = 0.0;
        return m_bauteilTyp;
    }

    qenDbCableTrayAnschluss& a0 = *m_anschluesse[0];
    qenDbCableTrayAnschluss& a1 = *m_anschluesse[1];
    const double w0 = a0.getBreite(), h0 = a0.getHoehe();
    const double w1 = a1.getBreite(), h1 = a1.getHoehe();
    p[1] = h0;
    p[2] = w0;
    p[3] = h1;
    p[4] = w1;
    CAnschlussGeo geo(&a0, &a1);
    geo.setUnitFactor(z);
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    // o1 and o2 are the steps of the two sides across the width, o3 and o4 those across the
    // height, all in drawing units.
    const bool coaxial = geo.getVersatzSigned(0, 1, o1, o2, o3, o4);
    o1 = cleanStep(o1);
    o2 = cleanStep(o2);
    o3 = cleanStep(o3);
    o4 = cleanStep(o4);
    const double angle = geo.getWinkel(0, 1) * 180.0 / std::numbers::pi;
    // Below one degree the part counts as straight and gets an exact 0.0, which later comparisons
    // rely on. An angled part leaves here with its type and offsets unchanged.
    p[15] = std::fabs(angle) < 1.0 ? 0.0 : angle;
    if (p[15] != 0.0)
        return m_bauteilTyp;
    p[5] = whole(o1 / z);
    p[6] = whole(o3 / z);

    if (w0 == w1 && h0 == h1 && coaxial) {
        setBauteilTyp(length() <= kKurzLaenge * z ? eKabelKanalKurz : eKabelKanal);
        p[17] = 0.0;
    } else if (o3 == 0.0 && o4 == 0.0) {
        // Side steps of 50 and 50 make a symmetric transition, 50 and 20 an asymmetric one. 50 and
        // -50 shift both sides the same way, which makes an eEtage.
        if (sameSign(o1, o2))
            setBauteilTyp(std::fabs(std::fabs(o1) - std::fabs(o2)) <= 1e-10 ? eUebergangSym : eUebergangAsym);
        else
            setBauteilTyp(eEtage);
        if (isEtage())
            turnEtageAcrossX(o1, o2);
        p[17] = extension;
    } else if (o1 == 0.0 && o2 == 0.0) {
        if (sameSign(o3, o4))
            setBauteilTyp(std::fabs(o4 - o3) <= 1e-10 ? eUebergangSym : eUebergangAsym);
        else
            setBauteilTyp(eEtage);
        if (isEtage())
            turnEtageAcrossY(o3, o4);
        p[17] = extension;
    } else {
        // With steps in both directions only the common axis decides.
        setBauteilTyp(coaxial ? eUebergangSym : eUebergangAsym);
        p[17] = extension;
    }
    return m_bauteilTyp;
}

void qenDbCableTray::turnEtageAcrossX(double o1, double o2)
{
    qenDbCableTrayAnschluss& a0 = *m_anschluesse[0];
    qenDbCableTrayAnschluss& a1 = *m_anschluesse[1];
    const AcGeVector3d x = a0.getXVec();
    const AcGeVector3d y = a0.getYVec();
    // A half turn about the axis brings the step to the positive side, so p[5] can hold a plain
    // magnitude. Both ends must turn together, with their X axes opposed and Y alike.
    if (o1 <= 0.0) {
        a0.setCoords(-x, -y);
        a1.setCoords(x, -y);
    }
    m_parameterDouble[5] = std::fabs(o2) / objZeinh();
    m_parameterDouble[6] = 0.0;
}

void qenDbCableTray::turnEtageAcrossY(double o3, double o4)
{
    qenDbCableTrayAnschluss& a0 = *m_anschluesse[0];
    qenDbCableTrayAnschluss& a1 = *m_anschluesse[1];
    const AcGeVector3d x = a0.getXVec();
    const AcGeVector3d y = a0.getYVec();
    // All four sizes are read before the first is overwritten, or the swap below would lose one.
    const double w0 = a0.getBreite(), h0 = a0.getHoehe();
    const double w1 = a1.getBreite(), h1 = a1.getHoehe();
    // A quarter turn makes the vertical step a lateral one; its sense depends on the sign, so that
    // p[5] again comes out positive.
    if (o3 <= 0.0) {
        a0.setCoords(y, -x);
        a1.setCoords(-y, -x);
        m_parameterDouble[5] = std::fabs(o4) / objZeinh();
    } else {
        a0.setCoords(-y, x);
        a1.setCoords(y, x);
        m_parameterDouble[5] = o3 / objZeinh();
    }
    // The section turns by a quarter.
    a0.setBreite(h0);
    // A section 200 wide and 100 high becomes 100 wide and 200 high. As the axes turn too, the
    // body in the drawing keeps its shape.
    a0.setHoehe(w0);
    a1.setBreite(h1);
    a1.setHoehe(w1);
    m_parameterDouble[6] = 0.0;
}
