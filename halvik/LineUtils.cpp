/*
 * Maps between segment ends, their indices 0 and 1, and the points that pick them. edgeAtPoint
 * needs a match within a tolerance and may answer no edge, while nearestEdge settles on one of the
 * ends. edgePoint turns an edge back into a reference to the caller's own point.
 */
#include "halvik/LineUtils.h"

#include <acad/AcDbEntity.h>

namespace LineUtils {

ELineEdge IndexToEdge(int index)
{
    switch (index) {
    case 0:
        return kStartEdge;
    case 1:
        return kEndEdge;
    default:
        return kNoEdge;
    }
}

ELineEdge GetOppLineEdge(ELineEdge edge)
{
    switch (edge) {
    case kStartEdge:
        return kEndEdge;
    case kEndEdge:
        return kStartEdge;
    default:
        return kNoEdge;
    }
}

ELineEdge edgeAtPoint(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& point, const AcGeTol& tol)
{
    // A segment shorter than the tolerance can match at both ends; the start wins.
    if (point.isEqualTo(start, tol))
        return kStartEdge;
    if (point.isEqualTo(end, tol))
        return kEndEdge;
    return kNoEdge;
}

ELineEdge nearestEdge(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& point)
{
    // A tie goes to the end: distances 5 and 5 fail the strict comparison.
    return point.distanceTo(start) < point.distanceTo(end) ? kStartEdge : kEndEdge;
}

AcGePoint3d& noEdgePoint()
{
    // One static object, so a write through the returned reference stays visible to later callers.
    static AcGePoint3d point;
    return point;
}

AcGePoint3d& edgePoint(AcGePoint3d& start, AcGePoint3d& end, ELineEdge edge)
{
    switch (edge) {
    case kStartEdge:
        return start;
    case kEndEdge:
        return end;
    default:
        return noEdgePoint();
    }
}

AcDbObjectId entityLayer(const AcDbObjectId& entity)
{
    AcDbEntity* open = nullptr;
    if (acdbOpenObject(open, entity, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    const AcDbObjectId layer = open->layerId();
    open->close();
    return layer;
}

}  // namespace LineUtils
