#include "halvik/Face3d.h"

#include <acad/AcGeMatrix3d.h>

#include <initializer_list>

const AcGePoint3d Face3d::kUnset(DBL_MAX, DBL_MAX, DBL_MAX);

namespace {

bool isUnset(const AcGePoint3d& p)
{
    return p.x == DBL_MAX && p.y == DBL_MAX && p.z == DBL_MAX;
}

constexpr double kRayLength = 10000000.0;
constexpr double kRayTurn = 0.165;

}  // namespace

int Face3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePoint3d& p4,
                const AcGePoint3d& p5, const AcGePoint3d& p6)
{
    m_plane.set(p1, p2, p3);
    m_corners.RemoveAll();
    m_corners.Add(p1);
    m_corners.Add(p2);
    m_corners.Add(p3);
    for (const AcGePoint3d* p : {&p4, &p5, &p6})
        if (!isUnset(*p))
            m_corners.Add(*p);
    return 1;
}

template <class Points>
int Face3d::setFromPoints(const Points& points, int count)
{
    if (count < 3)
        return 0;
    const AcGeVector3d u = points[1] - points[0];
    int k = 2;
    while (k < count && (points[k] - points[0]).isParallelTo(u))
        ++k;
    if (k == count)
        return 0;
    if (m_plane.set(points[0], u, points[k] - points[0]) != AcGe::kOk)
        return 0;
    m_corners.Add(points[0]);
    m_corners.Add(points[1]);
    for (int j = 2; j < count; ++j) {
        if (!m_plane.isOn(points[j]))
            return 0;
        m_corners.Add(points[j]);
    }
    return 1;
}

int Face3d::set(const AcGePoint3dArray& points)
{
    return setFromPoints(points, points.length());
}

int Face3d::set(const qenPoint3dCArray& points)
{
    return setFromPoints(points, static_cast<int>(points.GetSize()));
}

int Face3d::set(const qenLine3dCArray& lines)
{
    m_corners.RemoveAll();
    const int n = static_cast<int>(lines.GetSize());
    if (n < 2)
        return 0;
    const AcGePoint3d& origin = lines[0].endPoint();
    const AcGeVector3d u = lines[0].startPoint() - origin;
    int k = 1;
    while (k < n && (lines[k].endPoint() - origin).isParallelTo(u))
        ++k;
    if (k == n)
        return 0;
    if (m_plane.set(origin, u, lines[k].endPoint() - origin) != AcGe::kOk)
        return 0;
    m_corners.Add(lines[0].startPoint());
    m_corners.Add(origin);
    for (int j = 1; j + 1 < n; ++j) {
        if (!m_plane.isOn(lines[j].endPoint()))
            return 0;
        m_corners.Add(lines[j].endPoint());
    }
    return 1;
}

int Face3d::isIn(const AcGePoint3d& point, const AcGeTol& tol) const
{
    const int n = static_cast<int>(m_corners.GetSize());
    if (n < 3 || !m_plane.isOn(point, tol))
        return 0;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    m_plane.getCoordSystem(origin, u, v);
    AcGeVector3d direction = v;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kRayTurn, u.crossProduct(v), origin);
    // A full turn of passes covers every direction; a ray through a corner in all of them is
    // not possible for a proper polygon.
    for (int pass = 0; pass < 64; ++pass) {
        const qenLine3d ray(point, point + direction * kRayLength);
        int count = 0;
        bool abandoned = false;
        for (int i = 0; i < n && !abandoned; ++i) {
            const qenLine3d edge(m_corners[i], m_corners[(i + 1) % n]);
            AcGePoint3d crossing;
            if (!ray.intersectWith(edge, crossing, 0.001, 0.001))
                continue;
            if (edge.isOn(point, AcGeContext::gTol))
                return 1;
            ++count;
            if (crossing.isEqualTo(edge.startPoint()) || crossing.isEqualTo(edge.endPoint()))
                abandoned = true;
        }
        if (!abandoned)
            return count % 2 == 1 ? 1 : 0;
        direction.transformBy(turn);
    }
    return 0;
}

int Face3d::intersectWith(const qenLine3d& line, const AcGeTol& tol) const
{
    AcGePoint3d point;
    return line.intersectWith(m_plane, point, tol) && isIn(point, tol) ? 1 : 0;
}

AcGePoint3d Face3d::getIntersection(const qenLine3d& line, const AcGeTol& tol) const
{
    AcGePoint3d point;
    if (line.intersectWith(m_plane, point, tol) && isIn(point, tol))
        return point;
    return kUnset;
}
