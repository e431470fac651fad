// Flexible ducts: the control polygon, its default layout from the two ends, the realignment
// of the points next to the ends, the turning of free ends and the curve points.
#include "dravik/duct/qenBSpline.h"
#include "dravik/duct/qenDbDuct.h"

#include <algorithm>
#include <cmath>

// An index outside the polygon gives the undefined point, so callers can probe without checking
// the count first.
AcGePoint3d qenDbDuct::getFlexControlPoint(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < m_controlPoints.length() ? m_controlPoints[index] : undefinedPoint();
}

// Returns the number of points as well as the copy. The address test skips the assignment when the
// caller passes the member array itself.
int qenDbDuct::getFlexControlPoints(AcGePoint3dArray& points) const
{
    assertReadEnabled();
    if (&points != &m_controlPoints)
        points = m_controlPoints;
    return m_controlPoints.length();
}

// An index outside the polygon is ignored and the part is not marked as changed. The curve points
// are not recomputed here; setupFlexCurvePoints does that.
void qenDbDuct::setFlexControlPoint(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    if (index < 0 || index >= m_controlPoints.length())
        return;
    setChanged();
    m_controlPoints[index] = point;
}

Acad::ErrorStatus qenDbDuct::setFlexControlPoints(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    setChanged();
    if (&points != &m_controlPoints)
        m_controlPoints = points;
    return Acad::eOk;
}

// Distance from each end to the control point next to it: one diameter, or half the gap when the
// ends are closer than two diameters, so that the points of two facing ends do not pass each
// other. With a diameter of 200, a gap of 1000 gives 200 and a gap of 300 gives 150. Both ends
// must exist; the callers check that.
double qenDbDuct::flexAlignmentDistance() const
{
    const double a = m_anschluesse[0]->distanceTo(*m_anschluesse[1], false);
    const double fd = objZeinh() * m_anschluesse[0]->getDurchmesser();
    return a < 2.0 * fd ? a / 2.0 : fd;
}

Acad::ErrorStatus qenDbDuct::setupFlexControlPoints()
{
    assertWriteEnabled();
    if (!hasAnschluesse(2))
        return Acad::eInvalidInput;
    setChanged();
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const qenDbDuctAnschluss& last = *m_anschluesse[1];
    const double a = first.distanceTo(last, false);
    const double fd = objZeinh() * first.getDurchmesser();
    // Same rule as flexAlignmentDistance, so a later recalcFlexAlignmentPoints leaves this layout
    // unchanged while the ends stay put. Change both together.
    const double e = a < 2.0 * fd ? a / 2.0 : fd;
    const AcGeVector3d n0 = first.getNormal();
    const AcGeVector3d n1 = last.getNormal();
    const AcGePoint3d p0 = first.getPosition();
    const AcGePoint3d p5 = last.getPosition();
    // End normals point out of the duct, so subtracting them leads inwards.
    const AcGePoint3d p1 = p0 - n0 * e;
    const AcGePoint3d p4 = p5 - n1 * e;
    // For a gap of 1000 and a diameter of 200 the step is 160, which puts the third point 200 +
    // 160 = 360 in from the first end.
    const double step = (a - fd) / 5.0;
    m_controlPoints.setLogicalLength(0);
    for (const AcGePoint3d& p : {p0, p1, p1 - n0 * step, p4 - n1 * step, p4, p5})
        m_controlPoints.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::setupFlexCurvePoints()
{
    assertWriteEnabled();
    setChanged();
    double s = 0.0;
    for (int i = 1; i < m_controlPoints.length(); ++i)
        s += m_controlPoints[i - 1].distanceTo(m_controlPoints[i]);
    const double d = m_anschlussCount > 0 ? objZeinh() * m_anschluesse[0]->getDurchmesser() : 0.0;
    const bool coarse = m_coarseCurve != 0;
    const int cap = coarse ? 25 : 50;
    // Without a diameter the curve takes the cap.
    int n = cap;
    // One curve point per diameter when coarse, one per half diameter otherwise. A polygon of 1900
    // with a diameter of 200 gives 10 coarse or 19 fine points.
    if (d > 0.0) {
        const double spacing = coarse ? d : d / 2.0;
        const double wanted = std::ceil(s / spacing);
        // The comparison is made on the double, so a very long polygon is capped before the cast
        // and cannot overflow the int.
        n = wanted < cap ? static_cast<int>(wanted) : cap;
    }
    n = std::max(n, 3);
    m_curvePoints.setLogicalLength(0);
    qenBSpline().evaluate(m_controlPoints, n, m_curvePoints);
    return Acad::eOk;
}

// Puts the two outer points at each end back in line with the ends and leaves the inner points
// alone. Fewer than four points would make the two pairs overlap, so nothing is done and eOk is
// returned.
Acad::ErrorStatus qenDbDuct::recalcFlexAlignmentPoints()
{
    assertWriteEnabled();
    const int c = m_controlPoints.length();
    if (c < 4 || !hasAnschluesse(2))
        return Acad::eOk;
    setChanged();
    const double b = flexAlignmentDistance();
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const qenDbDuctAnschluss& last = *m_anschluesse[1];
    m_controlPoints[0] = first.getPosition();
    m_controlPoints[1] = first.getPosition() - first.getNormal() * b;
    m_controlPoints[c - 1] = last.getPosition();
    m_controlPoints[c - 2] = last.getPosition() - last.getNormal() * b;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbDuct::realignFreeFlexAnschluesse()
{
    assertWriteEnabled();
    const int c = m_controlPoints.length();
    if (c < 4 || !hasAnschluesse(2))
        return Acad::eOk;
    const double b = flexAlignmentDistance();
    // The end at point `at` turned to face away from point `from`; the point next to it follows.
    auto turn = [&](qenDbDuctAnschluss& end, int at, int next, int from) {
        const AcGeVector3d towards = m_controlPoints[at] - m_controlPoints[from];
        // When both points coincide there is no direction to face, so this end and its
        // neighbouring point stay as they are.
        if (towards.isZeroLength())
            return;
        setChanged();
        const AcGeVector3d d = towards.normal();
        m_controlPoints[next] = m_controlPoints[at] - d * b;
        // Any vector perpendicular to the new direction serves as X, so the end's former rotation
        // about its axis is not kept. Y is chosen so that X cross Y gives the outward direction.
        const AcGeVector3d x = d.perpVector().normal();
        end.setCoords(x, d.crossProduct(x));
    };
    if (m_anschluesse[0]->isFree())
        turn(*m_anschluesse[0], 0, 1, 2);
    if (!m_anschluesse[1]->isFree())
        return Acad::eOk;
    // With exactly four points, c - 3 is point 1, which the first call may just have moved. The
    // order of the two calls therefore affects the result.
    turn(*m_anschluesse[1], c - 1, c - 2, c - 3);
    return Acad::eOk;
}
