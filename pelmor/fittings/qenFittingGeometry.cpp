#include "pelmor/fittings/qenFittingGeometry.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbExtents.h>

AcGeMatrix3d qenAlignConnection(const QenAnschluss& connection, const AcGePoint3d& point, const AcGeVector3d& d,
                                const AcGeVector3d& n)
{
    AcGeMatrix3d align;
    align.setToAlignCoordSys(connection.getPosition(), connection.getXVec(), connection.getYVec(),
                             connection.getNormal(), point, d.crossProduct(n), n, -d);
    return align;
}

AcGeMatrix3d qenFittingBlockTransform(const AcGePoint3d& start, const QenAnschluss& connection, double unitFactor)
{
    AcGeMatrix3d align;
    align.setToAlignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             -AcGeVector3d::kXAxis, start, connection.getXVec(), connection.getYVec(),
                             connection.getNormal());
    return align * AcGeMatrix3d::scaling(unitFactor);
}

void qenAddFittingEnds(AcDbExtents& extents, const AcGePoint3d& start, const AcGeVector3d& xStart,
                       const AcGeVector3d& yStart, const AcGePoint3d& end, const AcGeVector3d& xEnd,
                       const AcGeVector3d& yEnd, double radius)
{
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(1.0, 1.0, 1.0), AcGePoint3d(-1.0, -1.0, -1.0));
    extents.addPoint(start);
    extents.addPoint(end);
    for (const AcGeVector3d& v : {xStart, yStart}) {
        extents.addPoint(start + v * radius);
        extents.addPoint(start - v * radius);
    }
    for (const AcGeVector3d& v : {xEnd, yEnd}) {
        extents.addPoint(end + v * radius);
        extents.addPoint(end - v * radius);
    }
}

double qenSum3x3(const AcGeMatrix3d& xform)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += xform.entry[r][c];
    return sum;
}
