/*
 * Holds the two ends of a drawing curve as plain values that are changed in memory and written
 * back on request. Read takes the ends and binds the record to the entity; the edits touch only
 * start and end, and the drawing changes only through Write or DrawPolyline. Objects opened here
 * are closed before the method returns, so the record holds an id and never an open entity.
 */
#include "halvik/tCurve.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbCurve.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePoint2d.h>

#include <utility>

using LineUtils::ELineEdge;

ELineEdge tCurve::GetEdgeAtPoint(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return LineUtils::edgeAtPoint(start, end, point, tol);
}

ELineEdge tCurve::GetNearestEdge(const AcGePoint3d& point) const
{
    return LineUtils::nearestEdge(start, end, point);
}

AcGePoint3d& tCurve::GetEdgePoint(ELineEdge edge) { return LineUtils::edgePoint(start, end, edge); }

void tCurve::SetEdgePoint(ELineEdge edge, const AcGePoint3d& point)
{
    if (edge == LineUtils::kStartEdge)
        start = point;
    else if (edge == LineUtils::kEndEdge)
        end = point;
}

// Only the record is turned; the entity gets the swapped ends with the next Write.
void tCurve::Reverse() { std::swap(start, end); }

AcDbObjectId tCurve::layerId() const { return LineUtils::entityLayer(id); }

// An erased entity does not open this way, so a bound id can become invalid later.
bool tCurve::IsValid() const
{
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    object->close();
    return true;
}

bool tCurve::Read(const AcDbObjectId& curveId)
{
    // The typed open also fails for an object that is not a curve, before any member is assigned.
    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, curveId, AcDb::kForRead) != Acad::eOk)
        return false;
    curve->getStartPoint(start);
    curve->getEndPoint(end);
    id = curveId;
    // The class descriptor does not belong to the entity, so the pointer outlives the close.
    entityClass = curve->isA();
    curve->close();
    return true;
}

bool tCurve::Write(const AcDbObjectId& curveId) const
{
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, curveId, AcDb::kForWrite) != Acad::eOk)
        return false;
    bool done = false;
    if (auto* line = AcDbLine::cast(object)) {
        done = line->setStartPoint(start) == Acad::eOk && line->setEndPoint(end) == Acad::eOk;
    } else if (auto* polyline = AcDbPolyline::cast(object); polyline != nullptr && polyline->numVerts() > 0) {
        // Of 5 vertices, 0 and 4 are moved and 1 to 3 stay. With a single vertex both calls
        // address it, and the end point remains.
        done = polyline->setPointAt(0, AcGePoint2d(start.x, start.y)) == Acad::eOk &&
               polyline->setPointAt(polyline->numVerts() - 1, AcGePoint2d(end.x, end.y)) == Acad::eOk;
    }
    object->close();
    return done;
}

bool tCurve::Write() const { return Write(id); }

AcDbObjectId tCurve::DrawPolyline(const AcDbObjectId& layer)
{
    // Compared within the default tolerance, so points a hair apart count as coinciding too.
    if (start.isEqualTo(end))
        return AcDbObjectId::kNull;
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(start.x, start.y), 0.0, -1.0, -1.0);
    polyline->addVertexAt(1, AcGePoint2d(end.x, end.y), 0.0, -1.0, -1.0);
    polyline->setLayer(layer);
    const AcDbObjectId drawn = InsertEntity(polyline, 0);
    // Only the id is rebound; entityClass still tells the class of the entity last read.
    if (!drawn.isNull())
        id = drawn;
    return drawn;
}
