#pragma once
// A line segment read from or drawn as a host line: its two points and the id of the line it
// is bound to (null when not bound). Ends are addressed by edge index (LineUtils).
#include "halvik/HalvikExport.h"
#include "halvik/LineUtils.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>

class AcDbBlockTableRecord;

struct HALVIK_API tLineSeg {
    LineUtils::ELineEdge GetEdgeAtPoint(const AcGePoint3d& point, const AcGeTol& tol) const;
    // The start only when strictly nearer than the end.
    LineUtils::ELineEdge GetNearestEdge(const AcGePoint3d& point) const;
    // For no edge a shared static point.
    AcGePoint3d& GetEdgePoint(LineUtils::ELineEdge edge);
    const AcGePoint3d& GetEdgePoint(LineUtils::ELineEdge edge) const;
    void SetEdgePoint(LineUtils::ELineEdge edge, const AcGePoint3d& point);
    tLineSeg& Reverse();
    tLineSeg& translateBy(const AcGeVector3d& vector);
    // The bound entity's layer, or the null id.
    AcDbObjectId layerId() const;
    // The bound id opens for reading as a host line.
    bool IsValid() const;

    // From the line of id, bound to it; otherwise both points at the origin, unbound, false.
    bool Read(const AcDbObjectId& line);
    // Sets the points of the line of id.
    bool Write(const AcDbObjectId& line) const;
    bool Write() const;
    // A new line on the layer (colour by layer) in record, or model space of the working drawing
    // when none; bound and returned. The null id (nothing drawn, binding kept) when the points
    // coincide or the line did not reach the drawing.
    AcDbObjectId Draw(const AcDbObjectId& layer, AcDbBlockTableRecord* record = nullptr);
    // Draw into model space, then colour, line weight and linetype (by name) of the new line.
    AcDbObjectId Draw(const AcCmColor& color, AcDb::LineWeight weight, const wchar_t* linetype);

    AcGePoint3d start;
    AcGePoint3d end;
    AcDbObjectId id;
};
