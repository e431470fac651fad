/*
 * Computes frames, extents and moves for pipe fittings, mostly from a point and two directions: d,
 * the axis into the part, and n, its normal. qenAlignConnection, qenPlaceConnection and
 * qenMirroredStart share that convention, in which a connection has the axes d x n and n and faces
 * against d. The functions keep no state of their own; they return values or change the objects
 * passed to them.
 */
#include "pelmor/fittings/qenFittingGeometry.h"

#include "pelmor/base/qenDbPipeBaseObject.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbExtents.h>

AcGeMatrix3d qenAlignConnection(const QenAnschluss& connection, const AcGePoint3d& point, const AcGeVector3d& d,
                                const AcGeVector3d& n)
{
    // With d and n perpendicular unit vectors the target frame is right-handed: d = X and n = Z
    // give the axes -Y, Z and -X, and -Y x Z is -X.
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
    // The scaling stands on the right, so it acts first and about the block's own origin. With a
    // factor of 1000 the block point (0.1, 0, 0) becomes (100, 0, 0) and lands 100 from start,
    // against the connection's normal.
    return align * AcGeMatrix3d::scaling(unitFactor);
}

void qenAddFittingEnds(AcDbExtents& extents, const AcGePoint3d& start, const AcGeVector3d& xStart,
                       const AcGeVector3d& yStart, const AcGePoint3d& end, const AcGeVector3d& xEnd,
                       const AcGeVector3d& yEnd, double radius)
{
    // Left as they are, such corners would keep the world origin in the box of a fitting drawn far
    // from it.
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

void qenPlaceConnection(QenAnschluss& connection, const AcGePoint3d& point, const AcGeVector3d& d,
                        const AcGeVector3d& n)
{
    connection.setPosition(point);
    connection.setCoords(d.crossProduct(n), n);
}

void qenMoveBy(AcDbEntity& entity, const AcGeVector3d& offset)
{
    if (!offset.isZeroLength())
        entity.transformBy(AcGeMatrix3d::translation(offset));
}

void qenTransformConnections(qenDbPipeBaseObject& part, const AcGeMatrix3d& xform,
                             std::initializer_list<QenAnschluss*> ends)
{
    const double scale = xform.scale();
    if (scale != 1.0)
        part.setObjZeinh(part.objZeinh() * scale);
    for (QenAnschluss* end : ends)
        end->doTransformBy(xform);
    for (int i = 0; i < part.ausschnittCount(); ++i)
        part.ausschnittAt(i)->doTransformBy(xform);
}

void qenTransformCaches(qenDbPipeBaseObject& part, const AcGeMatrix3d& xform)
{
    if (qenSum3x3(xform) == 3.0)
        part.transformAllGeoCaches(xform);
    else
        part.resetAllGeoCaches();
}

void qenTransformFittingFrame(const AcGeMatrix3d& xform, AcGePoint3d& start, AcGePoint3d& end, AcGeVector3d& achsVec,
                              AcGeVector3d& normalVec, AcGeVector3d& bezugVec)
{
    // A matrix times a vector ignores the translation. bezugVec is not made unit, so its length
    // follows a scaling.
    bezugVec = xform * bezugVec;
    normalVec = (xform * normalVec).normal();
    achsVec = (xform * achsVec).normal();
    start.transformBy(xform);
    end.transformBy(xform);
}

bool qenMirroredStart(const AcGeMatrix3d& xform, const AcGePoint3d& start, const QenAnschluss& connection,
                      const AcGeVector3d& normal, AcGePoint3d& p, AcGeVector3d& d, AcGeVector3d& n)
{
    // The outputs are written before the test, so on false d and n are not unit vectors. A frame
    // rebuilt from d x n and n is right-handed, whereas mirroring all three axes would turn it
    // left-handed.
    p = xform * start;
    d = xform * (-connection.getNormal());
    n = xform * normal;
    if (d.isZeroLength() || n.isZeroLength())
        return false;
    d = d.normal();
    n = n.normal();
    return true;
}
