#pragma once
// Edge indices of line segments and curves read from the drawing (tLineSeg, tCurve): which end
// of a segment an operation means.
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>

namespace LineUtils {

enum ELineEdge : int { kNoEdge = -1, kStartEdge = 0, kEndEdge = 1 };

// 0 and 1 give their edge, anything else no edge.
HALVIK_API ELineEdge IndexToEdge(int index);
// The other end; no edge for anything but 0 and 1.
HALVIK_API ELineEdge GetOppLineEdge(ELineEdge edge);

// Shared by the segment records (not exported).
// The start when point equals it, else the end when point equals that, else no edge.
ELineEdge edgeAtPoint(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& point,
                      const AcGeTol& tol);
// The start when strictly nearer to point than the end, else the end.
ELineEdge nearestEdge(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& point);
// The point records answer for no edge; one for all records.
AcGePoint3d& noEdgePoint();
// start or end by edge; the no-edge point otherwise.
AcGePoint3d& edgePoint(AcGePoint3d& start, AcGePoint3d& end, ELineEdge edge);
// The layer of the entity, or the null id when it cannot be opened for reading.
AcDbObjectId entityLayer(const AcDbObjectId& entity);

}  // namespace LineUtils
