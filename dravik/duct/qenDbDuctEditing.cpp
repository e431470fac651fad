// Editing an existing duct part: placing and orienting its ends, bend angles, moving, cutting
// and extending its ends, realigning, single parameters and switches.
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctSizing.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/qenBezug.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One value for the whole process: every duct reads the same spacing, it is not stored with a
// part, and changing it neither marks a part as changed nor rebuilds one.
double trennblechAbstand = 2000.0;

// A zero-length vector comes back unchanged, so coincident input points yield zero vectors further
// on instead of a failed normalisation.
AcGeVector3d unit(const AcGeVector3d& v) { return v.isZeroLength() ? v : v.normal(); }

}  // namespace

void qenDbDuct::setTrennblechAbstand(double spacing) { trennblechAbstand = spacing; }
double qenDbDuct::getTrennblechAbstand() { return trennblechAbstand; }

// ---- placing the ends ---------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::setAnschlussPosition(const AcGePoint3d& point, int index, int)
{
    assertWriteEnabled();
    setChanged();
    // An index outside the range moves nothing, yet the geometry is still rebuilt and the result
    // is still eOk, so the status does not tell a caller whether an end was moved.
    if (index >= 0 && index < m_anschlussCount)
        m_anschluesse[index]->setPosition(point);
    updateGeometry();
    return Acad::eOk;
}

// Places a straight two-ended part. With start (0,0,0), end (1000,0,0) and yVec (0,0,1), d is
// (1,0,0) and x is (0,1,0). End 0 gets X (0,-1,0) and end 1 gets X (0,1,0), so X cross Y points
// out of the part at both ends. yVec has to be perpendicular to the run for these axes to be
// square, and must not be parallel to it, or x becomes zero.
Acad::ErrorStatus qenDbDuct::setAnschlussPosition(const AcGePoint3d& start, const AcGePoint3d& end,
                                                  const AcGeVector3d& yVec, int)
{
    assertWriteEnabled();
    setChanged();
    if (!hasAnschluesse(2))
        return Acad::eInvalidInput;
    m_anschluesse[0]->setPosition(start);
    m_anschluesse[1]->setPosition(end);
    const AcGeVector3d d = unit(end - start);
    const AcGeVector3d x = unit(yVec.crossProduct(d));
    m_anschluesse[0]->setCoords(-x, yVec);
    m_anschluesse[1]->setCoords(x, yVec);
    m_anschluesse[0]->setPosition(start);
    m_anschluesse[1]->setPosition(end);
    updateKanalTypFromLength(this);
    // Parameters are kept in part units while points are in drawing units; objZeinh() is the
    // factor from the first to the second. With a factor of 0.001, a distance of 1.5 is stored as
    // 1500.
    m_params[0] = start.distanceTo(end) / objZeinh();
    updateGeometry();
    return Acad::eOk;
}

// Fits the part between two given connections. Negating X while keeping Y reverses X cross Y, so
// each end faces the connection it is matched to. No parameter is written here, unlike in the
// overload that takes two points.
Acad::ErrorStatus qenDbDuct::setAnschlussPosition(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b)
{
    assertWriteEnabled();
    setChanged();
    if (!hasAnschluesse(2))
        return Acad::eInvalidInput;
    m_anschluesse[0]->setPosition(a.getPosition());
    m_anschluesse[0]->setCoords(-a.getXVec(), a.getYVec());
    m_anschluesse[1]->setPosition(b.getPosition());
    m_anschluesse[1]->setCoords(-b.getXVec(), b.getYVec());
    updateGeometry();
    return Acad::eOk;
}

// Moves end b to where the axis of end a pierces the plane of b, then adds the shift that belongs
// to bezug. Position and normal of a and the plane of b must therefore be set before the call. If
// the axis runs parallel to that plane, b stays where it is. The geometry is rebuilt in every
// case, even for indices out of range, and the result is 0 throughout.
int qenDbDuct::setAnschlussAufAchse(int a, int b, int bezug)
{
    if (a >= 0 && b >= 0 && a < m_anschlussCount && b < m_anschlussCount) {
        CAnschlussGeo geo(m_anschluesse[a], m_anschluesse[b]);
        geo.setUnitFactor(objZeinh());
        // The indices 0 and 1 refer to the order in which the two ends were handed to geo, not to
        // their numbers in this part.
        const AcGeVector3d offset = geo.xyOffset(0, 1, static_cast<enBezugType>(bezug));
        const AcGeLine3d axis(m_anschluesse[a]->getPosition(), m_anschluesse[a]->getNormal());
        AcGePoint3d hit;
        if (m_anschluesse[b]->getPlane().intersectWith(axis, hit))
            m_anschluesse[b]->setPosition(hit + offset);
    }
    updateGeometry();
    return 0;
}

// Derives end b from end a by turning about a bend centre. Take a at the origin with X (0,-1,0)
// and Y (0,0,1), width 400, r 100, e1 and e2 50, a quarter turn and a unit factor of 1. Then p is
// (50,0,0), s is 300 and c is (50,300,0). The turn takes p to (350,300,0), and e2 puts b at
// (350,350,0). The axes meet at (350,0,0), which becomes the base point.
Acad::ErrorStatus qenDbDuct::setAnschlussWinkel(int a, int b, double angle, double e1, double e2, double r)
{
    assertWriteEnabled();
    setChanged();
    if (a < 0 || b < 0 || a >= m_anschlussCount || b >= m_anschlussCount)
        return Acad::eInvalidInput;
    // A zero angle leaves the ends and parameters as they are, although the part has already been
    // marked as changed.
    if (angle == 0.0)
        return Acad::eOk;
    const double f = objZeinh();
    m_params[6] = e1;
    m_params[5] = e2;
    m_params[11] = r;
    const qenDbDuctAnschluss& endA = *m_anschluesse[a];
    const AcGePoint3d p = endA.getPosition() - endA.getNormal().normal() * (e1 * f);
    const AcGeVector3d x = endA.getXVec();
    const double s = (endA.getBreite() / 2.0 + r) * f;
    // The sign of the angle picks the side of the centre as well as the sense of rotation. The two
    // must switch together, otherwise the path would curve back against the direction of the duct.
    const AcGePoint3d c = angle > 0.0 ? p - x * s : p + x * s;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle, endA.getYVec(), c);
    AcGePoint3d turned = p;
    turned.transformBy(turn);
    AcGeVector3d xt = x;
    AcGeVector3d yt = endA.getYVec();
    xt.transformBy(turn);
    yt.transformBy(turn);
    qenDbDuctAnschluss& endB = *m_anschluesse[b];
    // The axes go in before the position, because the next line reads the normal of end b and
    // needs the one that belongs to the turned axes.
    endB.setCoords(-xt, yt);
    endB.setPosition(turned + endB.getNormal().normal() * (e2 * f));
    CAnschlussGeo geo(m_anschluesse[a], m_anschluesse[b]);
    AcGePoint3d corner;
    // Parallel axes, as after a half turn, have no single meeting point; the previous base point
    // then stays.
    if (geo.intersect(0, 1, corner))
        m_basePoint = corner;
    updateGeometry();
    return Acad::eOk;
}

// Builds a bend from its corner k. The points s and e give the directions of the two arms; the
// ends are not placed on them but at tangent length plus straight piece from k. The arms must not
// coincide, since the tangent grows without bound as the deflection nears 180 degrees.
Acad::ErrorStatus qenDbDuct::setAnschlussWinkel(const AcGePoint3d& s, const AcGePoint3d& k, const AcGePoint3d& e,
                                                double, double d2, double, double d4, double d5, double, double d7,
                                                double d8, int)
{
    assertWriteEnabled();
    setChanged();
    if (!hasAnschluesse(1))
        return Acad::eInvalidInput;
    const double f = objZeinh();
    m_basePoint = k;
    const AcGeVector3d u1 = unit(s - k);
    const AcGeVector3d u2 = unit(e - k);
    const double v = u1.angleTo(u2);
    AcGePlane plane;
    plane.set(k, u1, u2);
    AcGeVector3d x0, y0, x1, y1;
    CAnschlussGeo::getAlignmentCoords(-plane.normal(), e, s, k + u1, x0, y0, x1, y1);
    m_anschluesse[0]->setCoords(x0, y0);
    if (m_anschlussCount > 1)
        m_anschluesse[1]->setCoords(x1, y1);
    // v is the angle between the arms and alpha the deflection. With arms at 90 degrees, d5 400
    // and d8 100, the tangent is (200 + 100) * tan(45°) = 300; a straight piece d4 of 50 then puts
    // end 0 at 350 from k. The tangents are stored in part units and scaled by f when points are
    // made from them.
    const double alpha = std::numbers::pi - v;
    const double tangentStart = (d5 / 2.0 + d8) * std::tan(alpha / 2.0);
    const double tangentEnd = (d2 / 2.0 + d8) * std::tan(alpha / 2.0);
    m_tangentIn = tangentStart;
    m_tangentOut = tangentEnd;
    const AcGePoint3d t1 = k + u1 * (tangentStart * f);
    const AcGePoint3d t2 = k + u2 * (tangentEnd * f);
    // The bend centre lies on the X axes drawn through both tangent points, so the connection axes
    // must already be set. The direction sign does not matter for an unbounded line.
    if (m_anschlussCount > 1) {
        AcGePoint3d centre;
        if (AcGeLine3d(t1, m_anschluesse[0]->getXVec()).intersectWith(AcGeLine3d(t2, -m_anschluesse[1]->getXVec()),
                                                                       centre))
            m_centres[0] = centre;
    }
    updateGeometry();
    m_anschluesse[0]->setPosition(t1 + u1 * (d4 * f));
    if (m_anschlussCount > 1)
        m_anschluesse[1]->setPosition(t2 + u2 * (d7 * f));
    m_params[6] = d4;
    m_params[5] = d7;
    // Stored in degrees, while alpha itself is in radians.
    m_params[15] = alpha * 180.0 / std::numbers::pi;
    m_params[11] = d8;
    return Acad::eOk;
}

// ---- orientation rules --------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::orientThreePoints(const AcGePoint3d& p1, AcGePoint3d p2, const AcGePoint3d& p3)
{
    if (!hasAnschluesse(3))
        return Acad::eInvalidInput;
    // A positive m_params[0] fixes the distance between the first two ends: p2 is moved along its
    // direction from p1 to that length. With 1000 stored and p2 given at 600, it ends up at 1000.
    // A zero or negative value leaves p2 as passed.
    const double f = objZeinh();
    if (m_params[0] * f > 0.0)
        p2 = p1 + unit(p2 - p1) * (m_params[0] * f);
    // n stands on the plane through the run and p3, and v lies in that plane pointing to the side
    // of p3. For a run from (0,0,0) to (1000,0,0) and p3 at (500,400,0), u is (1,0,0), n is
    // (0,0,1) and v is (0,1,0). Were p3 on the line of the run, n and v would be zero and the ends
    // would get no usable axes.
    const AcGePoint3d m = p1 + (p2 - p1) / 2.0;
    const AcGeVector3d u = unit(p2 - m);
    const AcGeVector3d n = unit(u.crossProduct(p3 - m));
    const AcGeVector3d v = unit(n.crossProduct(u));
    m_anschluesse[0]->setPosition(p1);
    m_anschluesse[1]->setPosition(p2);
    m_anschluesse[0]->setCoords(-v, n);
    m_anschluesse[1]->setCoords(v, n);
    m_anschluesse[2]->setCoords(-u, n);
    m_anschluesse[2]->setPosition(p3);
    // Needs the positions and axes set above, and may still shift end 1; the junction is therefore
    // computed after it.
    setAnschlussAufAchse(0, 1, 4);
    CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2]);
    AcGePoint3d junction;
    if (geo.intersect(0, 2, junction))
        m_basePoint = junction;
    updateGeometry();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::orientFourPoints(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                              const AcGePoint3d& p4)
{
    if (!hasAnschluesse(4))
        return Acad::eInvalidInput;
    // The plane comes from p1, p2 and p3 alone. End 3 gets the X axis opposite to that of end 2
    // and so faces the other way, whichever side p4 lies on. Unlike the three-point rule, the run
    // keeps the length given by the points.
    const AcGePoint3d m = p1 + (p2 - p1) / 2.0;
    const AcGeVector3d u = unit(p2 - m);
    const AcGeVector3d n = unit(u.crossProduct(p3 - m));
    const AcGeVector3d v = unit(n.crossProduct(u));
    const AcGePoint3d points[4] = {p1, p2, p3, p4};
    const AcGeVector3d xs[4] = {-v, v, -u, u};
    for (int i = 0; i < 4; ++i) {
        m_anschluesse[i]->setPosition(points[i]);
        m_anschluesse[i]->setCoords(xs[i], n);
    }
    setAnschlussAufAchse(0, 1, 4);
    CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], m_anschluesse[3]);
    AcGePoint3d junction;
    if (geo.intersect(0, 2, junction))
        m_basePoint = junction;
    // The fourth end has its own meeting point with the run, as p3 and p4 need not branch off at
    // the same place.
    if (geo.intersect(0, 3, junction))
        m_basePoint2 = junction;
    updateGeometry();
    return Acad::eOk;
}

// ---- moving the ends ----------------------------------------------------------------------------

int qenDbDuct::setStartpoint(const AcGePoint3d& point) { return moveEnd(0, point); }
int qenDbDuct::setEndpoint(const AcGePoint3d& point) { return moveEnd(1, point); }

// Moves one end of a part, or refuses with 0 before an end or cut-out has been touched. A point
// equal to the present position returns 1. index has to be 0 or 1, because the staying end is
// found as 1 - index. The part is marked as changed even when the move is refused.
int qenDbDuct::moveEnd(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    setChanged();
    m_outlineChanged = 1;
    if (!hasAnschluesse(2))
        return 0;
    qenDbDuctAnschluss& moved = *m_anschluesse[index];
    const qenDbDuctAnschluss& other = *m_anschluesse[1 - index];
    if ((point - moved.getPosition()).isZeroLength())
        return 1;
    const double f = objZeinh();
    const double newLength = point.distanceTo(other.getPosition());
    if (newLength < 100.0 * f)
        return 0;
    const double oldLength = length();
    for (int i = 0; i < m_ausschnittCount; ++i) {
        const qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
        double x = 0.0, y = 0.0;
        cut.getLocalCoordinatesIntern(x, y);
        // Local x counts from the start, so it is mirrored when the start is the end that moves.
        // On a part 1000 long, a cut-out at x 700 with length 200 needs at least 800 when the end
        // moves, but 300 + 100 = 400 when the start moves.
        const double fromStaying = index == 1 ? x : oldLength - x;
        if (newLength < ausschnittLaenge(cut) / 2.0 + fromStaying)
            return 0;
    }
    // Moving the start moves the origin of local x. Adding the change in length keeps each cut-out
    // at its distance from the fixed end: growing from 1000 to 1200 turns x 700 into 900, still
    // 300 from the end.
    if (index == 0) {
        for (int i = 0; i < m_ausschnittCount; ++i) {
            double x = 0.0, y = 0.0;
            m_ausschnitte[i]->getLocalCoordinatesIntern(x, y);
            m_ausschnitte[i]->setLocalCoordinatesIntern(x + newLength - oldLength, y);
        }
    }
    // Must be taken before setPosition overwrites the old position; the branches below carry the
    // side ends along by it.
    const AcGeVector3d displacement = point - moved.getPosition();
    moved.setPosition(point);
    updateGeometry();
    // Each shape restores its own orientation after the move. A flexible pipe rebuilds its control
    // points first and then the curve points. Rectangular transitions and rectangular direction
    // changes keep their end axes, because aligning them to the straight line between the ends
    // would turn their faces.
    if (m_anschlussCount == 2) {
        if (isFlexrohr()) {
            setupFlexControlPoints();
            setupFlexCurvePoints();
        } else if (!(isUebergang() && isRechteck()) && !(isRichtungsaenderung() && isRechteck())) {
            setAnschlussPosition(startPoint(), endPoint(), m_anschluesse[0]->getYVec(), 4);
        }
    } else if (m_anschlussCount == 3) {
        // The side end travels by the full displacement first, since orientThreePoints takes its
        // position as the third point of the plane.
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + displacement);
        orientThreePoints(startPoint(), endPoint(), m_anschluesse[2]->getPosition());
    } else if (m_anschlussCount == 4) {
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + displacement);
        m_anschluesse[3]->setPosition(m_anschluesse[3]->getPosition() + displacement);
        orientFourPoints(startPoint(), endPoint(), m_anschluesse[2]->getPosition(), m_anschluesse[3]->getPosition());
    }
    updateKanalTypFromLength(this);
    return 1;
}

int qenDbDuct::setPossibleStartpoint(const AcGePoint3d& point) { return movePossibleEnd(0, point); }
int qenDbDuct::setPossibleEndpoint(const AcGePoint3d& point) { return movePossibleEnd(1, point); }

// Goes as far towards the point as the part allows instead of refusing like moveEnd. It returns 1
// when the end was put on the point or stopped short of a cut-out, and 0 when it fell back to the
// minimum length or the length would not change.
int qenDbDuct::movePossibleEnd(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    setChanged();
    m_outlineChanged = 1;
    if (!hasAnschluesse(2))
        return 0;
    const double f = objZeinh();
    const double l = length();
    qenDbDuctAnschluss& moved = *m_anschluesse[index];
    const AcGePoint3d staying = m_anschluesse[1 - index]->getPosition();
    const double b = point.distanceTo(staying);
    if (std::fabs(b - l) <= 1e-10)
        return 0;
    const AcGeVector3d normal = unit(moved.getNormal());
    const AcGePoint3d start = startPoint();
    // The position 100 part units from the staying end. Normals point out of the part, hence plus
    // for the end and minus for the start.
    const AcGePoint3d minimum = index == 1 ? start + normal * (100.0 * f) : start - normal * (l - 100.0 * f);
    const AcGeVector3d toPoint = point - minimum;
    // The point counts as reachable when it lies beyond the minimum in the direction of the
    // normal, within a tight tolerance. A point beside the axis or exactly on the minimum falls
    // into the fallback branch, so callers should project onto the axis first.
    const bool codirectional = !toPoint.isZeroLength() && toPoint.normal().isEqualTo(normal, AcGeTol(0.00001, 0.00001));
    int answer = 1;
    auto shiftCuts = [this](double by) {
        for (int i = 0; i < m_ausschnittCount; ++i) {
            double x = 0.0, y = 0.0;
            m_ausschnitte[i]->getLocalCoordinatesIntern(x, y);
            m_ausschnitte[i]->setLocalCoordinatesIntern(x + by, y);
        }
    };
    if (!codirectional) {
        if (index == 0)
            shiftCuts(100.0 * f - l);
        moved.setPosition(minimum);
        answer = 0;
    } else if (b > l || m_ausschnittCount == 0) {
        if (index == 0)
            shiftCuts(b - l);
        moved.setPosition(point);
    } else {
        // reach is the farthest cut-out edge seen from the staying end, plus a margin of 25. With
        // the start fixed and a cut-out of length 200 centred at 700, reach is 825. A request for
        // 810 therefore stops at 825 and still returns 1.
        const AcGeLine3d axis(start, m_richtVec);
        double reach = 0.0;
        for (int i = 0; i < m_ausschnittCount; ++i) {
            const qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
            const AcGePoint3d onAxis = axis.closestPointTo(cut.getPosition());
            reach = std::max(reach, staying.distanceTo(onAxis) + ausschnittLaenge(cut) / 2.0);
        }
        reach += 25.0 * f;
        if (b >= reach) {
            if (index == 0)
                shiftCuts(b - l);
            moved.setPosition(point);
        } else {
            const AcGeVector3d outward = index == 1 ? m_richtVec : -m_richtVec;
            if (index == 0)
                shiftCuts(reach - l);
            moved.setPosition(staying + outward * reach);
        }
    }
    updateKanalTypFromLength(this);
    updateGeometry();
    return answer;
}

int qenDbDuct::cutStartpoint(const AcGePoint3d& point) { return cutEnd(0, point); }
int qenDbDuct::cutEndpoint(const AcGePoint3d& point) { return cutEnd(1, point); }

// Shortens the part and removes the cut-outs the new end runs into, where moveEnd would refuse.
// The minimum length is checked first, so a refused call has erased nothing.
int qenDbDuct::cutEnd(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    setChanged();
    if (!hasAnschluesse(2))
        return 0;
    qenDbDuctAnschluss& cutEndpoint = *m_anschluesse[index];
    if ((point - cutEndpoint.getPosition()).isZeroLength())
        return 1;
    const double f = objZeinh();
    if (point.distanceTo(m_anschluesse[1 - index]->getPosition()) < 100.0 * f)
        return 0;
    const double fromStart = point.distanceTo(startPoint());
    bool erased = false;
    for (int i = 0; i < m_ausschnittCount; ++i) {
        const qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
        double x = 0.0, y = 0.0;
        cut.getLocalCoordinatesIntern(x, y);
        const double half = ausschnittLaenge(cut) / 2.0;
        // For a cut-out at x 700 with half length 100, moving the end to 750 reaches it, as 750 <
        // 800; moving the start to 550 does not, as 550 < 600.
        const bool reached = index == 1 ? fromStart < x + half : fromStart > x - half;
        if (reached) {
            // The loop simply goes on with the next i, so it relies on later entries keeping their
            // indices until reorgAusschnittIndices runs after it.
            eraseAusschnitt(i, false);
            erased = true;
        }
    }
    if (erased)
        reorgAusschnittIndices();
    cutEndpoint.setPosition(point);
    updateGeometry();
    updateKanalTypFromLength(this);
    return 1;
}

// fromStart names the end that moves, not the one that stays. value is in part units and must be
// positive, as the minimum length of moveEnd is not applied here.
void qenDbDuct::setLength(double value, bool fromStart)
{
    assertWriteEnabled();
    setChanged();
    if (!hasAnschluesse(2))
        return;
    const double f = objZeinh();
    if (fromStart)
        m_anschluesse[0]->setPosition(m_anschluesse[1]->getPosition() +
                                      unit(m_anschluesse[0]->getNormal()) * (value * f));
    else
        m_anschluesse[1]->setPosition(m_anschluesse[0]->getPosition() +
                                      unit(m_anschluesse[1]->getNormal()) * (value * f));
    updateGeometry();
}

// ---- realigning ---------------------------------------------------------------------------------

int qenDbDuct::realign()
{
    // Positions are gathered from all partners before the first own end is moved. Ends without a
    // partner, with one that cannot be opened, or with an unknown connection number keep their
    // place.
    AcGePoint3d found[kMaxAnschluesse];
    bool has[kMaxAnschluesse] = {};
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        if (end.getConBauteilId().isNull())
            continue;
        AcDbObjectPointer<qenDbConnectedObject> partner(end.getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk)
            continue;
        if (const QenAnschluss* other = partner->getAnschlussAt(end.getConAnsNr())) {
            found[i] = other->getPosition();
            has[i] = true;
        }
    }
    int moved = 0;
    for (int i = 0; i < m_anschlussCount; ++i) {
        if (has[i]) {
            m_anschluesse[i]->setPosition(found[i]);
            ++moved;
        }
    }
    // Counts the ends for which a partner was found, including those that were already in the
    // right place.
    return moved;
}

// Stores the reference for one end and then recomputes the part by its kind. A transition just
// shifts the other end; the other kinds adjust their parameters first and are rebuilt from the
// start point with them.
void qenDbDuct::realignWithBezug(int index, int bezug)
{
    assertWriteEnabled();
    setChanged();
    setBauteilBezugFor(index == 1 ? 1 : 0, static_cast<enBezugType>(bezug));
    const int other = index == 0 ? 1 : 0;
    AcDbObjectId recordId = getPartRecId();
    if (isUebergang()) {
        setAnschlussAufAchse(index, other, bezug);
    } else if (isAbzweig() && hasAnschluesse(2)) {
        setAnschlussAufAchse(index, other, bezug);
        const double r1 = m_params[11];
        const double r2 = m_params[12];
        const double w0 = m_anschluesse[0]->getBreite();
        const double w1 = m_anschluesse[1]->getBreite();
        const double wl = std::max(w0, w1);
        const double ws = std::min(w0, w1);
        const double e = getAnlaengung(2);
        // Bezug falls into three groups of three that decide how the width difference is split.
        // With widths 600 and 400, r1 100, r2 50 and e 100, the first group gives m_params[9] =
        // 200 and m_params[5] = -200, the second 300 and -100, the third 400 and 0.
        if (bezug >= 0 && bezug <= 2) {
            m_params[9] = std::max(r1, r2) + e;
            m_params[5] = ws - wl;
        } else if (bezug >= 3 && bezug <= 5) {
            m_params[9] = std::max(r2 + e, (wl - ws) / 2.0 + r1 + e);
            m_params[5] = (ws - wl) / 2.0;
        } else if (bezug >= 6 && bezug <= 8) {
            m_params[9] = std::max(r2 + e, wl - ws + r1 + e);
            m_params[5] = 0.0;
        } else {
            m_params[9] = 0.0;
            m_params[5] = 0.0;
        }
        setDataWithStartPointAbzweig(recordId, startPoint(), m_richtVec, m_anschluesse[0]->getXVec());
    } else if (isHosenstueck() && hasAnschluesse(3)) {
        // k is the excess of both outlet widths and the gap m_params[9] over the inlet. With 300 +
        // 300 + 100 - 500 it is 200, and the three groups store 0, 100 or 200.
        const double k = m_anschluesse[2]->getBreite() + m_anschluesse[1]->getBreite() + m_params[9] -
                         m_anschluesse[0]->getBreite();
        m_params[5] = bezug >= 3 && bezug <= 5 ? k / 2.0 : (bezug >= 6 && bezug <= 8 ? k : 0.0);
        setDataWithStartPointHosenstueck(recordId, startPoint(), m_richtVec, m_anschluesse[0]->getXVec());
    } else if (isStutzen() && m_params[11] != 0.0) {
        turnStutzen(bezug);
    }
}

// Turns the collar about its axis if the wall it sits on has room for the new position. Every
// check that can refuse comes before the parameters are touched.
bool qenDbDuct::turnStutzen(int bezug)
{
    if (!hasAnschluesse(2))
        return false;
    constexpr double kPi = std::numbers::pi;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    // Stays 0 when no partner duct with a matching cut-out is found, and the size check then
    // refuses any collar with a positive size. The inner block closes the partner before the
    // rebuild starts.
    double room = 0.0;
    {
        const qenDbDuctAnschluss& end = *m_anschluesse[0];
        AcDbObjectPointer<qenDbDuct> partner(end.getConBauteilId(), AcDb::kForRead);
        // Connection numbers from the count of the partner's ends upwards mean cut-outs: with two
        // ends, number 3 is cut-out 1.
        if (partner.openStatus() == Acad::eOk && end.getConAnsNr() >= partner->getAnschlussCount(false)) {
            const qenDbDuctAusschnitt* cut =
                partner->getKanalAusschnitt(end.getConAnsNr() - partner->getAnschlussCount(false));
            const qenDbDuctAnschluss* main = partner->getKanalAnschluss(0);
            if (cut != nullptr && main != nullptr) {
                const double rho = cut->getRotation();
                const double w = main->getBreite();
                const double h = main->getHoehe();
                if (partner->isRund())
                    room = main->getDn();
                else if (near(rho, kPi / 2.0) || near(rho, 3.0 * kPi / 2.0))
                    room = partner->isRechteck() ? w : (w > h ? w - h : w);
                else
                    room = partner->isRechteck() ? h : (h > w ? h - w : h);
            }
        }
    }
    const qenDbDuctAnschluss& outlet = *m_anschluesse[1];
    double needed = 0.0;
    if (bezug == 1 || bezug == 7)
        needed = outlet.getBreite();
    else if (bezug == 3 || bezug == 5)
        needed = outlet.getHoehe();
    else
        return false;
    if (room < needed + m_params[11])
        return false;
    const qenDbDuctAnschluss& inlet = *m_anschluesse[0];
    // Copies, because the rebuild replaces the axes of end 0 and the old ones are needed
    // afterwards to translate the reference.
    const AcGeVector3d oldX = inlet.getXVec();
    const AcGeVector3d oldY = inlet.getYVec();
    AcGeVector3d newX;
    switch (bezug) {
    case 1: newX = -oldX; break;
    case 3: newX = -oldY; break;
    case 5: newX = oldY; break;
    default: newX = oldX; break;
    }
    // The sizes go back when the collar cannot be rebuilt with them.
    const std::array<double, kDoubleParameters> before = m_params;
    // A quarter turn exchanges the two sizes. This has to precede the next line, which derives
    // m_params[2] from the new m_params[4]: with 300, 200 and m_params[11] at 50, the result is
    // 350 instead of 250.
    if (bezug == 3 || bezug == 5)
        std::swap(m_params[1], m_params[4]);
    m_params[2] = m_params[4] + m_params[11];
    AcDbObjectId recordId = getPartRecId();
    if (setDataWithStartPoint(recordId, startPoint(), m_richtVec, newX) != 1) {
        m_params = before;
        return false;
    }
    const qenDbDuctAnschluss& turned = *m_anschluesse[0];
    // The same side carries a different reference once the axes have turned, so bezug is
    // re-expressed from the old axes in the new ones.
    setBauteilBezug(qenBezug::translate(oldX, oldY, turned.getXVec(), turned.getYVec(),
                                        static_cast<enBezugType>(bezug)));
    return true;
}

// Cut-outs are recognised by pointer identity. Any other non-null connection is accepted without
// checking that it belongs to this part, so the caller has to pass one of its own.
bool qenDbDuct::kannVerlaengertWerden(const QenAnschluss* end) const
{
    if (!isKanal() || end == nullptr)
        return false;
    for (int i = 0; i < m_ausschnittCount; ++i) {
        if (m_ausschnitte[i] == end)
            return false;
    }
    return true;
}

void qenDbDuct::setIsoDicke(double thickness)
{
    assertWriteEnabled();
    setChanged();
    // Just the parameter changes; the geometry is not rebuilt here.
    m_params[20] = thickness;
}
