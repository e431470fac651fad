// Surface queries of the duct part: wall faces, the mitre planes of an offset, reference edges,
// body extents and the outline through the connection positions. None changes the part.
#include "dravik/duct/qenDbDuct.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/Face3d.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint2d.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The tolerance is absolute and full turns are not folded back, so an angle of 2 pi does not match
// 0. Callers pass angles within one turn.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-10; }

// Corners in the order P0 first edge, P1 first edge, P1 second edge, P0 second edge, from two
// edge offsets.
void edgeCorners(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGeVector3d& first, const AcGeVector3d& second,
                 AcGePoint3d corners[4])
{
    // Going round the strip in this order keeps neighbouring corners next to each other; getFace
    // depends on it.
    corners[0] = p0 + first;
    corners[1] = p1 + first;
    corners[2] = p1 + second;
    corners[3] = p0 + second;
}

}  // namespace

// Writes the four corners of one wall of a rectangular duct. For any other angle, or with fewer
// than two ends, corners stays as passed, so the caller must fill it beforehand. The result is 0
// either way and carries no information.
int qenDbDuct::getRechteckWandPunkte(double angle, AcGePoint3d corners[4]) const
{
    if (m_anschlussCount < 2)
        return 0;
    const qenDbDuctAnschluss& end = *m_anschluesse[0];
    const double f = objZeinh();
    // Half sizes of end 0, used at both ends of the wall. For 400 by 200, angle 0 is the wall at X
    // = 200 running from Y = -100 to 100; each further quarter turn moves on to the +Y, -X and -Y
    // wall.
    const AcGeVector3d x = end.getXVec() * (end.getBreite() * f / 2.0);
    const AcGeVector3d y = end.getYVec() * (end.getHoehe() * f / 2.0);
    const AcGePoint3d p0 = end.getPosition();
    const AcGePoint3d p1 = m_anschluesse[1]->getPosition();
    if (near(angle, 0.0))
        edgeCorners(p0, p1, x - y, x + y, corners);
    else if (near(angle, kPi / 2.0))
        edgeCorners(p0, p1, x + y, -x + y, corners);
    else if (near(angle, kPi))
        edgeCorners(p0, p1, -x + y, -x - y, corners);
    else if (near(angle, 3.0 * kPi / 2.0))
        edgeCorners(p0, p1, -x - y, x - y, corners);
    return 0;
}

// Turns a wall angle into a face for round, oval and rectangular ducts. width matters just for
// strips on a curved wall; flat walls are returned in full. An angle that fits no wall gives a
// face collapsed at the origin, still with eOk.
Acad::ErrorStatus qenDbDuct::getFace(double angle, double width, Face3d& face) const
{
    AcGePoint3d c[4] = {AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin};
    if (m_anschlussCount >= 2) {
        const qenDbDuctAnschluss& end = *m_anschluesse[0];
        const double f = objZeinh();
        const double g = width / 2.0 * f;
        const AcGePoint3d p0 = end.getPosition();
        const AcGePoint3d p1 = m_anschluesse[1]->getPosition();
        const AcGeVector3d& x = end.getXVec();
        const AcGeVector3d& y = end.getYVec();
        // A strip on a round wall of radius r, h further out for an oval's straight part, turned
        // by the angle about the axis.
        auto roundStrip = [&](double r, double extra) {
            // Distance of the chord from the centre of the curve: radius 100 and width 120 give g
            // 60 and h 80. The strip must not be wider than the diameter, or the root has no real
            // value.
            const double h = std::sqrt(r * r - g * g) + extra;
            edgeCorners(p0, p1, x * h - y * g, x * h + y * g, c);
            if (angle != 0.0) {
                for (AcGePoint3d& corner : c)
                    corner.rotateBy(angle, end.getNormal(), p0);
            }
        };
        if (end.istRund()) {
            roundStrip(end.getDn() / 2.0 * f, 0.0);
        } else if (end.istOval()) {
            const double wo = end.getBreite() * f;
            const double ho = end.getHoehe() * f;
            if (wo > ho) {
                // s is half the straight part and r the radius of the rounded ends. A 600 by 200
                // oval has s 200 and r 100: its round ends are centred 200 off the axis and its
                // flat sides are 400 wide at a height of 100.
                const double s = (wo - ho) / 2.0;
                const double r = ho / 2.0;
                if (near(angle, 0.0) || near(angle, kPi))
                    roundStrip(r, s);
                else if (angle == kPi / 2.0)
                    edgeCorners(p0, p1, x * s + y * r, -x * s + y * r, c);
                else if (angle == 3.0 * kPi / 2.0)
                    edgeCorners(p0, p1, -x * s - y * r, x * s - y * r, c);
            } else {
                // The wide case a quarter turn on: round ends at pi/2 and 3pi/2.
                const double s = (ho - wo) / 2.0;
                const double r = wo / 2.0;
                if (near(angle, kPi / 2.0) || near(angle, 3.0 * kPi / 2.0))
                    roundStrip(r, s);
                else if (angle == 0.0)
                    edgeCorners(p0, p1, x * r - y * s, x * r + y * s, c);
                else if (angle == kPi)
                    edgeCorners(p0, p1, -x * r + y * s, -x * r - y * s, c);
            }
        } else {
            getRechteckWandPunkte(angle, c);
        }
    }
    // Takes the ring backwards from the second corner, which keeps the edges intact but reverses
    // the winding. Swapping single entries would twist the face.
    face.set(c[1], c[0], c[3], c[2], Face3d::kUnset, Face3d::kUnset);
    return Acad::eOk;
}

// Computes the slanted plane at each end of an offset. It returns 0 with both planes untouched
// when the part has fewer than two ends or no offset. An offset in width takes precedence: if both
// are set, the one in height is ignored.
int qenDbDuct::getCutPlanesEtage(AcGePlane& plane1, AcGePlane& plane2) const
{
    if (m_anschlussCount < 2)
        return 0;
    const bool widthOffset = m_params[5] != 0.0;
    if (!widthOffset && m_params[6] == 0.0)
        return 0;
    const double f = objZeinh();
    const double offset = widthOffset ? m_params[5] : m_params[6];
    // c is the length left between the two straight end pieces, and the angle is the slope across
    // it. With length 1000, end pieces of 100 and an offset of 600, c is 800 and the angle
    // asin(600 / 1000), about 0.64 radians.
    const double c = m_params[0] - 2.0 * m_params[17];
    const double angle = std::asin(std::fabs(offset) / std::sqrt(offset * offset + c * c));
    const double a = m_params[17] * f;
    AcGePlane* planes[2] = {&plane1, &plane2};
    for (int i = 0; i < 2; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        const double w = (end.istRund() ? end.getDurchmesser() : end.getBreite()) * f;
        const double h = (end.istRund() ? end.getDurchmesser() : end.getHoehe()) * f;
        // Depth of the far side of the plane: size times the slope angle in radians, so a size of
        // 400 at 0.64 gives about 257. The near side stays at the straight piece a.
        const double m = (widthOffset ? w : h) * angle;
        const AcGePoint3d p = end.getPosition();
        const AcGeVector3d x = end.getXVec() * (w / 2.0);
        const AcGeVector3d y = end.getYVec() * (h / 2.0);
        // Normals point out of the part, so this direction makes positive depths lead into it.
        const AcGeVector3d in = -end.getNormal();
        double left = 0.0, right = 0.0, lower = 0.0, upper = 0.0;
        // The X axes of the two ends run in opposite directions, so one rule in local terms
        // already mitres opposite sides in space. The Y axes run the same way, which is why the
        // height case has to swap sides between the ends.
        if (widthOffset) {
            left = offset > 0.0 ? a : m;
            right = offset > 0.0 ? m : a;
            lower = left;
            upper = right;
        } else {
            // Connection 0 lifts its upper side for a positive offset, connection 1 its lower.
            const bool upperMitre = (offset > 0.0) == (i == 0);
            lower = upperMitre ? a : m;
            upper = upperMitre ? m : a;
        }
        // Three corners fix the plane. The depth varies across X for a width offset and across Y
        // for a height offset, so the two corners on the same side share one depth.
        AcGePoint3d lowerLeft, lowerRight, upperRight;
        if (widthOffset) {
            lowerLeft = p - x - y + in * left;
            lowerRight = p + x - y + in * right;
            upperRight = p + x + y + in * right;
        } else {
            lowerLeft = p - x - y + in * lower;
            lowerRight = p + x - y + in * lower;
            upperRight = p + x + y + in * upper;
        }
        planes[i]->set(lowerLeft, lowerRight, upperRight);
    }
    return 1;
}

// Collects matching box points of two ends. The stride depends on the part: two points per edge on
// a straight one, three with the corner on a bend, so at most 18 or 27. A reader has to test
// m_params[15] in the same way.
Acad::ErrorStatus qenDbDuct::getBezugskanten(int a, int b, double offset, AcGePoint3dArray& points) const
{
    points.setLogicalLength(0);
    if (a < 0 || b < 0 || a >= m_anschlussCount || b >= m_anschlussCount)
        return Acad::eInvalidInput;
    const qenDbDuctAnschluss& endA = *m_anschluesse[a];
    const qenDbDuctAnschluss& endB = *m_anschluesse[b];
    AcGePoint3dArray boxA, boxB;
    endA.getAnschlussBoxPoints(this, offset, boxA);
    endB.getAnschlussBoxPoints(this, offset, boxB);
    const bool bend = !(m_params[15] == 0.0);
    for (int i = 0; i < 9 && i < boxA.length() && i < boxB.length(); ++i) {
        points.append(boxA[i]);
        if (bend) {
            // Stays in the list as the undefined point when the two edge lines do not meet, so the
            // stride of three holds.
            AcGePoint3d corner = undefinedPoint();
            AcGeLine3d(boxA[i], endA.getNormal()).intersectWith(AcGeLine3d(boxB[i], endB.getNormal()), corner);
            points.append(corner);
        }
        points.append(boxB[i]);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::getGeomExtentsBody(AcDbExtents& extents) const { return addEndOutlines(extents, false); }

Acad::ErrorStatus qenDbDuct::addEndOutlines(AcDbExtents& extents, bool withFrame) const
{
    // Extents with both corners at the origin are taken as not yet filled and replaced by an
    // inverted box, minimum above maximum. Otherwise the origin would count as part of the body.
    // Extents that already hold something are extended.
    if (extents.minPoint() == AcGePoint3d::kOrigin && extents.maxPoint() == AcGePoint3d::kOrigin)
        extents.set(AcGePoint3d(1.0, 1.0, 1.0), AcGePoint3d(-1.0, -1.0, -1.0));
    CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], m_anschluesse[3]);
    geo.setUnitFactor(objZeinh());
    for (int i = 0; i < m_anschlussCount; ++i) {
        AcGePoint3dArray outline;
        geo.getAnschlussPoints(i, outline, withFrame ? m_anschluesse[i]->getRahmenbreite() : 0.0, 16, false);
        for (int k = 0; k < outline.length(); ++k)
            extents.addPoint(outline[k]);
    }
    return Acad::eOk;
}

// The caller owns the returned polyline. It is never null, but has no vertices when the part has
// no ends.
AcDbPolyline* qenDbDuct::getAnschlussUmriss() const
{
    auto* outline = new AcDbPolyline();
    unsigned int count = 0;
    // Stops at the first empty slot, so the ends must be stored without gaps.
    for (int i = 0; i < kMaxAnschluesse && m_anschluesse[i] != nullptr; ++i) {
        const AcGePoint3d& p = m_anschluesse[i]->getPosition();
        outline->addVertexAt(count++, AcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
    }
    outline->setClosed(true);
    outline->setNormal(AcGeVector3d::kZAxis);
    // The vertices carry just x and y. The whole outline lies at the height of end 0, even when
    // the other ends are higher or lower.
    if (m_anschluesse[0] != nullptr)
        outline->setElevation(m_anschluesse[0]->getPosition().z);
    return outline;
}
