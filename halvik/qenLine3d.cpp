/*
 * Implements a 3D segment as two end points plus a cached infinite line. set, setAP and setEP
 * rebuild that line through resetLine, and the moving and splitting methods go through set, so the
 * line keeps passing through both points. Many of the tests work in two steps: m_line settles
 * whether a point or another segment lies on or crosses the infinite line, then distances or dot
 * products against the end points limit the answer to the segment. The turn-angle functions
 * subtract two directions measured on a plane.
 */
#include "halvik/qenLine3d.h"

#include <acad/AcGePlanarEnt.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One correction is enough while the two subtracted angles lie less than a full turn apart: 10° -
// 350° = -340° becomes 20°.
double intoHalfTurn(double angle)
{
    if (angle > kPi)
        angle -= 2.0 * kPi;
    else if (angle < -kPi)
        angle += 2.0 * kPi;
    return angle;
}

}  // namespace

qenLine3d::qenLine3d()
{
    resetLine();
}

qenLine3d::qenLine3d(const AcGePoint3d& start, const AcGePoint3d& end)
{
    set(start, end);
}

qenLine3d::qenLine3d(const AcGePoint3d& start, const AcGeVector3d& vector)
{
    set(start, vector);
}

// The line is rebuilt from the points rather than copied, so a copy of a segment turned by
// umkehren has its line running from start to end again.
qenLine3d::qenLine3d(const qenLine3d& other)
{
    set(other.m_start, other.m_end);
}

qenLine3d& qenLine3d::operator=(const qenLine3d& other)
{
    return set(other.m_start, other.m_end);
}

qenLine3d& qenLine3d::set(const AcGePoint3d& start, const AcGePoint3d& end)
{
    m_start = start;
    m_end = end;
    resetLine();
    return *this;
}

qenLine3d& qenLine3d::set(const AcGePoint3d& start, const AcGeVector3d& vector)
{
    return set(start, start + vector);
}

void qenLine3d::setAP(const AcGePoint3d& point)
{
    m_start = point;
    resetLine();
}

void qenLine3d::setEP(const AcGePoint3d& point)
{
    m_end = point;
    resetLine();
}

void qenLine3d::resetLine()
{
    // A zero-length segment keeps a line along X through its point.
    const AcGeVector3d d = m_end - m_start;
    m_line.set(m_start, d.isZeroLength() ? AcGeVector3d::kXAxis : d);
}

bool qenLine3d::operator==(const qenLine3d& other) const
{
    return isEqualTo(other, AcGeContext::gTol);
}

bool qenLine3d::isEqualTo(const qenLine3d& other, const AcGeTol& tol) const
{
    return (m_start.isEqualTo(other.m_start, tol) && m_end.isEqualTo(other.m_end, tol)) ||
           (m_start.isEqualTo(other.m_end, tol) && m_end.isEqualTo(other.m_start, tol));
}

double qenLine3d::length() const
{
    return m_start.distanceTo(m_end);
}

AcGePoint3d qenLine3d::midPoint() const
{
    return m_start + (m_end - m_start) * 0.5;
}

AcGeVector3d qenLine3d::uVec() const
{
    return (m_end - m_start).normal(AcGeContext::gTol);
}

double qenLine3d::angle(const AcGePlane& plane) const
{
    return (m_end - m_start).angleOnPlane(plane);
}

double qenLine3d::rangle(const AcGePlane& plane) const
{
    return (m_start - m_end).angleOnPlane(plane);
}

qenLine3d& qenLine3d::umkehren()
{
    // m_line is left alone, so line() then points against end minus start. The methods here use
    // the line only for its position, not its direction, so their results do not change with that.
    std::swap(m_start, m_end);
    return *this;
}

bool qenLine3d::isOn(const AcGePlane& plane, const AcGeTol& tol) const
{
    return plane.isOn(m_start, tol) && plane.isOn(m_end, tol);
}

int qenLine3d::isOn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    if (!m_line.isOn(point, tol))
        return 0;
    // On the infinite line, a point past one end is farther from the other end than the segment is
    // long, so two distances within l put it between the ends.
    const double l = length();
    if (point.distanceTo(m_start) <= l && point.distanceTo(m_end) <= l)
        return 1;
    // Accepts points just past an end: with length 10 and a point tolerance of 0.01, a point at
    // 10.005 fails the distance test but still equals the end.
    return point.isEqualTo(m_start, tol) || point.isEqualTo(m_end, tol) ? 1 : 0;
}

int qenLine3d::isOn(const AcGePoint3d& point, double lengthTol, double pointTol) const
{
    const AcGeTol tol(pointTol, AcGeContext::gTol.equalVector());
    if (!m_line.isOn(point, tol))
        return 0;
    // lengthTol extends the segment at both ends: a length of 10 with 0.5 accepts points on the
    // line from -0.5 to 10.5.
    const double l = length() + lengthTol;
    return point.distanceTo(m_start) <= l && point.distanceTo(m_end) <= l ? 1 : 0;
}

int qenLine3d::beinhaltet(const qenLine3d& other, double x) const
{
    const AcGeTol tol(x, x / 100.0);
    return isOn(other.m_start, tol) && isOn(other.m_end, tol) ? 1 : 0;
}

bool qenLine3d::endBetween(const AcGePoint3d& s, double x) const
{
    // Measures only along the segment's direction, so a point far to the side can pass; callers
    // must check collinearity first. With ends at 0 and 10 and x = 0.01, a point at 10.005 gives
    // toEnd = 0.005 and still counts.
    const AcGeVector3d u = uVec();
    const double fromStart = (s - m_start).dotProduct(u);
    const double toEnd = u.dotProduct(s - m_end);
    return (fromStart > 0.0 || std::fabs(fromStart) <= x) && (-toEnd > 0.0 || std::fabs(toEnd) <= x);
}

int qenLine3d::beruehrt(const qenLine3d& other, double x) const
{
    const AcGeTol tol(x, x);
    if (!m_line.isColinearTo(other.m_line, tol))
        return 0;
    if (endBetween(other.m_start, x) || endBetween(other.m_end, x))
        return 1;
    const AcGePoint3d& s = other.m_start;
    return (s - m_start).isCodirectionalTo(s - m_end, tol) ? 0 : 1;
}

int qenLine3d::ueberlappt(const qenLine3d& other, double x) const
{
    const AcGeTol tol(x, x / 100.0);
    if (!m_line.isColinearTo(other.m_line, tol))
        return 0;
    const AcGeVector3d u = uVec();
    // With a common end, the segments overlap only if the other one runs from there back over this
    // one. For this segment from 0 to 10, a neighbour from 10 to 15 leads away and gives 0, while
    // one from 10 to 4 gives 1.
    if (m_start.isEqualTo(other.m_start, tol))
        return u.isCodirectionalTo(other.m_end - m_start, tol) ? 1 : 0;
    if (m_start.isEqualTo(other.m_end, tol))
        return u.isCodirectionalTo(other.m_start - m_start, tol) ? 1 : 0;
    if (m_end.isEqualTo(other.m_start, tol))
        return (-u).isCodirectionalTo(other.m_end - m_end, tol) ? 1 : 0;
    if (m_end.isEqualTo(other.m_end, tol))
        return (-u).isCodirectionalTo(other.m_start - m_end, tol) ? 1 : 0;
    if (endBetween(other.m_start, x) || endBetween(other.m_end, x))
        return 1;
    // With no end of the other inside, it either covers this segment or lies clear of it. For this
    // segment from 0 to 10, -5 to 15 gives the opposite vectors 15 and -15, so 1; 12 to 20 gives
    // 20 and 2, the same way, so 0.
    return (other.m_end - m_start).isCodirectionalTo(other.m_start - m_end, tol) ? 0 : 1;
}

int qenLine3d::gemeinsamerPunkt(const qenLine3d& other, double x) const
{
    const AcGeTol tol(x, x);
    // The start is tested first, so segments that share both ends give -1.
    if (m_start.isEqualTo(other.m_start, tol) || m_start.isEqualTo(other.m_end, tol))
        return -1;
    if (m_end.isEqualTo(other.m_start, tol) || m_end.isEqualTo(other.m_end, tol))
        return 1;
    return 0;
}

int qenLine3d::intersectWith(const qenLine3d& other, AcGePoint3d& point, double lengthTol, double pointTol) const
{
    const AcGeTol tol(pointTol, AcGeContext::gTol.equalVector());
    // Common ends come first because segments that meet end to end on one straight line have no
    // single crossing of their infinite lines.
    for (const AcGePoint3d* own : {&m_start, &m_end})
        if (own->isEqualTo(other.m_start, tol) || own->isEqualTo(other.m_end, tol)) {
            point = *own;
            return 1;
        }
    // A local result keeps the caller's point unchanged when 0 is returned.
    AcGePoint3d crossing;
    if (!m_line.intersectWith(other.m_line, crossing, tol))
        return 0;
    const double l = length() + lengthTol;
    const double lo = other.length() + lengthTol;
    if (crossing.distanceTo(m_start) > l || crossing.distanceTo(m_end) > l || crossing.distanceTo(other.m_start) > lo ||
        crossing.distanceTo(other.m_end) > lo)
        return 0;
    point = crossing;
    return 1;
}

int qenLine3d::intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point, const AcGeTol& tol) const
{
    // The crossing goes straight into point, so the caller's point can change even when the result
    // is 0 because the crossing lies outside the segment.
    if (!plane.intersectWith(m_line, point, tol))
        return 0;
    if (point.isEqualTo(m_start, tol) || point.isEqualTo(m_end, tol))
        return 1;
    const AcGeVector3d u = uVec();
    return (point - m_start).dotProduct(u) >= 0.0 && -u.dotProduct(point - m_end) >= 0.0 ? 1 : 0;
}

int qenLine3d::teilen(const AcGePoint3d& point, qenLine3d& rest, bool mustLieOn)
{
    if (mustLieOn && !isOn(point, AcGeContext::gTol))
        return 0;
    if (point.isEqualTo(m_end))
        return 0;
    // rest has to take the old end before the next set overwrites m_end. A point at the start is
    // accepted: this segment is left without length and rest gets the whole.
    rest.set(point, m_end);
    set(m_start, point);
    return 1;
}

qenLine3d& qenLine3d::versetz(double distance, const AcGePlane& plane)
{
    const AcGeVector3d shift = plane.normal() * distance;
    return set(m_start + shift, m_end + shift);
}

qenLine3d& qenLine3d::versetz(double distance, const AcGePoint3d& point, bool toward)
{
    // The foot lies on the infinite line, so point may lie beyond the segment's ends. A point on
    // the line itself gives no direction to move in.
    const AcGePoint3d foot = m_line.closestPointTo(point);
    const AcGeVector3d direction = (toward ? point - foot : foot - point).normal();
    return set(m_start + direction * distance, m_end + direction * distance);
}

qenLine3d& qenLine3d::versetz(double distance, const AcGeVector3d& vector)
{
    const AcGeVector3d shift = vector.normal(AcGeContext::gTol) * distance;
    return set(m_start + shift, m_end + shift);
}

double qenLine3d::getAnschlussWinkel(const AcGePoint3d& point, const AcGePlane& plane) const
{
    // From (0,0) to (1,0) and on to (1,-1) on the XY plane this is 0° - 270° = -270°, folded to
    // 90°, a right turn.
    return intoHalfTurn((m_end - m_start).angleOnPlane(plane) - (point - m_end).angleOnPlane(plane));
}

int qenLine3d::istRechts(const AcGePoint3d& point, const AcGePlane& plane, double* angle) const
{
    const double turn = getAnschlussWinkel(point, plane);
    if (angle != nullptr)
        *angle = turn;
    return turn > 0.0 ? 1 : 0;
}

double getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                          const AcGePlane& plane)
{
    return intoHalfTurn((p2 - p1).angleOnPlane(plane) - (p3 - p2).angleOnPlane(plane));
}

double getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    // The plane comes from the three points, so its normal turns over when the path bends the
    // other way. Telling left from right needs the overload with a plane chosen by the caller.
    AcGePlane plane;
    if (plane.set(p2, p1, p3) != AcGe::kOk)
        return 0.0;  // on one line: no turn
    return getAnschlussWinkel(p1, p2, p3, plane);
}

int istRechts(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePlane& plane,
              double* angle)
{
    const double turn = getAnschlussWinkel(p1, p2, p3, plane);
    if (angle != nullptr)
        *angle = turn;
    return turn > 0.0 ? 1 : 0;
}
