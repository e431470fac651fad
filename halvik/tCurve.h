#pragma once
// A curve read from the drawing: its start and end points, the id it is bound to (null when not
// bound) and the run-time class of the entity last read. Ends are addressed by edge index
// (LineUtils). Written back to lines and lightweight polylines; drawn as a two-vertex polyline.
#include "halvik/HalvikExport.h"
#include "halvik/LineUtils.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>

class AcRxClass;

struct HALVIK_API tCurve {
    LineUtils::ELineEdge GetEdgeAtPoint(const AcGePoint3d& point, const AcGeTol& tol) const;
    // The start only when strictly nearer than the end.
    LineUtils::ELineEdge GetNearestEdge(const AcGePoint3d& point) const;
    // For no edge a shared static point.
    AcGePoint3d& GetEdgePoint(LineUtils::ELineEdge edge);
    void SetEdgePoint(LineUtils::ELineEdge edge, const AcGePoint3d& point);
    void Reverse();
    // The bound entity's layer, or the null id.
    AcDbObjectId layerId() const;
    // The bound id opens for reading as any object.
    bool IsValid() const;

    // From the curve of id, bound to it with its class kept; false and unchanged otherwise.
    bool Read(const AcDbObjectId& curve);
    // A line gets both points; a lightweight polyline the X and Y of the start as its first and of
    // the end as its last vertex. False for anything else.
    bool Write(const AcDbObjectId& curve) const;
    bool Write() const;
    // A new two-vertex polyline on the layer in model space, bound and returned; the null id (the
    // binding kept) when the points coincide or it did not reach the drawing.
    AcDbObjectId DrawPolyline(const AcDbObjectId& layer);

    AcGePoint3d start;
    AcGePoint3d end;
    AcDbObjectId id;
    AcRxClass* entityClass = nullptr;
};
