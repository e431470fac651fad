#pragma once
// A planar polygon in space: a plane and its corner points, with a point-in-face test (an odd
// number of edge crossings of a test ray; the ray turns when it passes through a corner) and
// the meeting point with a line segment. A face of fewer than three corners contains nothing.
#include "halvik/HalvikExport.h"
#include "halvik/qenLine3d.h"

#include <acad/AcGePlane.h>
#include <acad/AcGePoint3dArray.h>
#include <mfc/CArray.h>

#include <cfloat>

using qenPoint3dCArray = CArray<AcGePoint3d, const AcGePoint3d&>;
using qenLine3dCArray = CArray<qenLine3d, const qenLine3d&>;

class HALVIK_API Face3d {
public:
    static const AcGePoint3d kUnset;

    Face3d() = default;
    Face3d(const Face3d& other) = default;
    Face3d& operator=(const Face3d& other) = default;

    // The plane through the first three corners (the second the origin); corners four to six
    // are taken when given and not the unset point. The corners are replaced.
    int set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePoint3d& p4 = kUnset,
            const AcGePoint3d& p5 = kUnset, const AcGePoint3d& p6 = kUnset);
    // Append to the corners held: 0 for fewer than three points, all on one line, or a point
    // off the plane (the corners before it stay).
    int set(const AcGePoint3dArray& points);
    int set(const qenPoint3dCArray& points);
    // A closed chain of lines; the corners are replaced.
    int set(const qenLine3dCArray& lines);

    int isIn(const AcGePoint3d& point, const AcGeTol& tol) const;
    int intersectWith(const qenLine3d& line, const AcGeTol& tol) const;
    // The meeting point, or the unset point.
    AcGePoint3d getIntersection(const qenLine3d& line, const AcGeTol& tol) const;

    const AcGePlane& plane() const { return m_plane; }
    const qenPoint3dCArray& corners() const { return m_corners; }

private:
    template <class Points>
    int setFromPoints(const Points& points, int count);

    AcGePlane m_plane;
    qenPoint3dCArray m_corners;
};
