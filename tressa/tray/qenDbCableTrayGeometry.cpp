// The cable-tray part's geometry cache, reference offset, length, transformation and extents,
// and the leg lengths of angle fittings.
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcDbExtents.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <numbers>

namespace {

double degreesToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// floor(v + 0.5).
double whole(double v) { return std::floor(v + 0.5); }

}  // namespace

// Rebuilds the cached points and vectors from the ends and the parameter list; without an end 0 it
// leaves the cache as it was. Widths and parameters are held unscaled, so each is multiplied by
// objZeinh() before it meets a drawing position. m_yVec has to be set before the closing call to
// updateBezugOffset(), which reads it.
void qenDbCableTray::updateGeometry()
{
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    if (a0 == nullptr)
        return;
    const double u = objZeinh();
    // The normal of end 0 points out of the part, so its negative runs inwards; the cases with
    // three and four ends step along it from end 0.
    m_richtVec = -a0->getNormal();
    m_yVec = a0->getYVec();
    const AcGeVector3d d = m_richtVec;
    const AcGeVector3d x0 = a0->getXVec();
    const double w0 = a0->getBreite();
    const auto param = [this](int i) { return m_parameterDouble[static_cast<std::size_t>(i)]; };
    if (m_anschlussAnzahl == 2) {
        qenDbCableTrayAnschluss* a1 = m_anschluesse[1];
        if (param(15) != 0.0) {
            CAnschlussGeo geo(a0, a1);
            geo.setUnitFactor(u);
            geo.intersect(0, 1, m_mittelpunkt);
            // The radius reaches to the axis: a width of 200 and a param(11) of 100 at unit 1 give
            // 100 + 100 = 200. The arc's centre then lies that far from the arc's start, against
            // x0.
            m_achsRadius = w0 * u / 2.0 + param(11) * u;
            m_bogenAnfang = a0->getPosition() + eingangVec() * (param(6) * u);
            m_konstruktionspunkt[0] = m_bogenAnfang - x0 * m_achsRadius;
            m_bogenEnde = m_bogenAnfang;
            // rotateBy turns the point in place, which is why m_bogenEnde is first set to the
            // start of the arc.
            m_bogenEnde.rotateBy(degreesToRadians(param(15)), m_yVec, m_konstruktionspunkt[0]);
            const double w1 = a1->getBreite();
            if (w1 < w0)
                m_konstruktionspunkt[1] = m_konstruktionspunkt[0] - x0 * ((w0 - w1) * u);
            else if (w1 > w0)
                m_konstruktionspunkt[1] = m_konstruktionspunkt[0] - a1->getXVec() * ((w1 - w0) * u);
            else
                m_konstruktionspunkt[1] = m_konstruktionspunkt[0];
        } else {
            // Without an angle the centre is simply halfway between the two ends. getPoint()
            // returns it, while midpoint() reports such a part as having none.
            m_mittelpunkt = a0->getPosition() + (a1->getPosition() - a0->getPosition()) / 2.0;
        }
    } else if (m_anschlussAnzahl == 3) {
        qenDbCableTrayAnschluss* a1 = m_anschluesse[1];
        qenDbCableTrayAnschluss* a2 = m_anschluesse[2];
        CAnschlussGeo geo(a0, a1, a2);
        geo.setUnitFactor(u);
        geo.intersect(0, 1, 2, m_mittelpunkt);
        m_konstruktionspunkt[0] =
            a0->getPosition() + d * ((param(10) - param(11)) * u) - x0 * ((w0 / 2.0 + param(11)) * u);
        m_konstruktionspunkt[1] = a1->getPosition() -
                                  d * ((param(0) - param(10) - a2->getBreite() - param(12)) * u) -
                                  x0 * ((a1->getBreite() / 2.0 + param(12)) * u);
    } else if (m_anschlussAnzahl == 4) {
        qenDbCableTrayAnschluss* a1 = m_anschluesse[1];
        qenDbCableTrayAnschluss* a2 = m_anschluesse[2];
        qenDbCableTrayAnschluss* a3 = m_anschluesse[3];
        CAnschlussGeo geo(a0, a1, a2, a3);
        geo.setUnitFactor(u);
        // The two branches may leave the run at different places, so ends 2 and 3 each get their
        // own crossing point.
        geo.intersect(0, 1, 2, m_mittelpunkt);
        geo.intersect(0, 1, 3, m_basePoint2);
        const AcGePoint3d& p0 = a0->getPosition();
        const AcGePoint3d& p1 = a1->getPosition();
        const double w1 = a1->getBreite();
        const double w2 = a2->getBreite();
        const double w3 = a3->getBreite();
        const double a = p0.distanceTo(m_mittelpunkt);
        const double b = p0.distanceTo(m_basePoint2);
        const double c = p1.distanceTo(m_mittelpunkt);
        const double e = p1.distanceTo(m_basePoint2);
        // Points 0 and 1 lie on the minus x0 side and use the width of end 2; points 2 and 3 lie
        // on the plus side and use end 3. Each steps back from its crossing by half the branch
        // width and its own parameter. With a = 500, w2 = 200, w0 = 300 and param(11) = 50 at unit
        // 1, point 0 is 350 along the run and 200 to the side.
        m_konstruktionspunkt[0] =
            p0 + d * (a - w2 * u / 2.0 - param(11) * u) - x0 * ((w0 / 2.0 + param(11)) * u);
        m_konstruktionspunkt[1] =
            p1 - d * (c - w2 * u / 2.0 - param(12) * u) - x0 * ((w1 / 2.0 + param(12)) * u);
        m_konstruktionspunkt[2] =
            p1 - d * (e - w3 * u / 2.0 - param(13) * u) + x0 * ((w1 / 2.0 + param(13)) * u);
        m_konstruktionspunkt[3] =
            p0 + d * (b - w3 * u / 2.0 - param(14) * u) + x0 * ((w0 / 2.0 + param(14)) * u);
    }
    updateBezugOffset();
}

void qenDbCableTray::updateBezugOffset()
{
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    if (a0 == nullptr)
        return;
    const double hw = a0->getBreite() * objZeinh() / 2.0;
    const double hh = a0->getHoehe() * objZeinh() / 2.0;
    const AcGeVector3d x = a0->getXVec();
    const AcGeVector3d y = m_yVec;
    // The kinds form a 3 by 3 grid: 0 to 2 sit at minus x, 3 to 5 in the middle, 6 to 8 at plus x,
    // and within each group y goes from plus to minus. For a section of 200 by 60 at unit 1, kind
    // 0 gives 30 along y and -100 along x.
    switch (getBauteilBezug()) {
    case 0: m_bezugOffset = y * hh - x * hw; break;
    case 1: m_bezugOffset = -x * hw; break;
    case 2: m_bezugOffset = -x * hw - y * hh; break;
    case 3: m_bezugOffset = y * hh; break;
    case 5: m_bezugOffset = -y * hh; break;
    case 6: m_bezugOffset = y * hh + x * hw; break;
    case 7: m_bezugOffset = x * hw; break;
    case 8: m_bezugOffset = x * hw - y * hh; break;
    // The centre, and any kind outside 0 to 8: no offset.
    default: m_bezugOffset = AcGeVector3d(0.0, 0.0, 0.0); break;
    }
}

double qenDbCableTray::length() const
{
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return 0.0;
    // Measuring along the axis of end 0 to the plane of end 1 ignores a sideways offset of end 1.
    // If the axis misses that plane, the straight distance between the ends is used instead.
    const AcGeLine3d axis(a0->getPosition(), -a0->getNormal());
    AcGePoint3d hit;
    if (axis.intersectWith(a1->getPlane(), hit))
        return a0->getPosition().distanceTo(hit);
    return a0->getPosition().distanceTo(a1->getPosition());
}

Acad::ErrorStatus qenDbCableTray::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    setChanged();
    const double scale = xform.scale();
    if (std::fabs(scale - 1.0) <= 1e-10) {
        for (int i = 0; i < m_anschlussAnzahl; ++i)
            m_anschluesse[static_cast<std::size_t>(i)]->doTransformBy(xform);
        for (int i = 0; i < m_ausschnittAnzahl; ++i)
            m_ausschnitte[static_cast<std::size_t>(i)]->doTransformBy(xform);
    } else {
        // Widths and heights stay unscaled and grow through the unit factor alone, so here the
        // ends get new positions and no new sizes. The local coordinates of a cut-out do not pass
        // through that factor and are multiplied directly.
        setObjZeinh(objZeinh() * scale);
        for (int i = 0; i < m_anschlussAnzahl; ++i) {
            qenDbCableTrayAnschluss* end = m_anschluesse[static_cast<std::size_t>(i)];
            end->setPosition(xform * end->getPosition());
        }
        for (int i = 0; i < m_ausschnittAnzahl; ++i) {
            qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
            cut->setPosition(xform * cut->getPosition());
            double x = 0.0, y = 0.0;
            cut->getLocalCoordinatesIntern(x, y);
            cut->setLocalCoordinatesIntern(x * scale, y * scale);
        }
    }
    // The cached points are worked out again from the moved ends and the new unit, not transformed
    // themselves.
    updateGeometry();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTray::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // A box with both corners at the origin is taken as empty: a part far from the origin must
    // not reach back to it.
    if (extents.minPoint() == AcGePoint3d::kOrigin && extents.maxPoint() == AcGePoint3d::kOrigin)
        extents = AcDbExtents();
    return getGeomExtentsBody(extents);
}

void checkEFRichtungsAenderung(const double& b1, const double& b2, const double& winkel, const double& radius,
                               const double&, double& anlaengung1, double& anlaengung2, double& schenkel1,
                               double& schenkel2)
{
    // Rounding to a hundredth of a degree lets an angle such as 89.996 count as a right angle, so
    // the exact comparison with zero below holds and the division by sin(c) is not reached.
    const double c = degreesToRadians(std::round((90.0 - winkel) * 100.0) / 100.0);
    const double e = whole(std::tan(degreesToRadians(winkel / 2.0)) * radius);
    // At a right angle each leg is half the other side's width plus the radius part. With b1 =
    // 200, b2 = 300 and a radius of 100, e is 100 and the legs are 250 and 200.
    if (c == 0.0) {
        schenkel1 = b2 / 2.0 + e;
        schenkel2 = b1 / 2.0 + e;
        anlaengung1 = 0.0;
        anlaengung2 = 0.0;
        return;
    }
    // The wider side's leg takes half the extension step; the narrower side gets the extension.
    const auto legs = [&](double wide, double narrow, double& wideLeg, double& narrowLeg, double& wideExt,
                          double& narrowExt) {
        // At 45 degrees with widths 300 and 200, m is 300 - 282.84 = 17.16, rounded to 17. The
        // wide leg is then 8.5, the narrow side is extended by 17, and the narrow leg is
        // sqrt(90289 - 40000) / 2, about 112.1.
        double m = whole((wide - narrow / std::sin(c)) * std::tan(c));
        wideLeg = m / 2.0;
        // t must be taken before m is cleared below. For equal widths of 200 at 45 degrees m is
        // -83, and both legs come to 41.5 with no extension.
        const double t = std::sqrt(wide * wide + m * m);
        if (m < 0.0) {
            wideLeg = -m / 2.0;
            m = 0.0;
        }
        narrowExt = m;
        wideExt = 0.0;
        narrowLeg = std::sqrt(t * t - narrow * narrow) / 2.0;
    };
    if (b1 > b2)
        legs(b1, b2, schenkel1, schenkel2, anlaengung1, anlaengung2);
    else
        legs(b2, b1, schenkel2, schenkel1, anlaengung2, anlaengung1);
    schenkel1 += e;
    schenkel2 += e;
}
