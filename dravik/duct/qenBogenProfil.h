#pragma once
// The side profile of a bend, angle or transition bend, from which the body builder extrudes the
// part's solid. Both functions work on the body builder's current part and its points per full
// circle (qenDbDuctBodyUtils); the outline is widened by the offset (millimetres) on each side.
// The context is passed on and not read.
#include "dravik/duct/DravikExport.h"

#include <acad/AcGePoint3dArray.h>

class AcDbPolyline;
class QenStreamAcad;

// Fills the empty polyline with the closed outline, lying in the plane of connection 0's X axis
// and normal at the bottom face of the part (half of P1 against connection 0's Y axis), ready to
// be extruded along that Y axis. False, the polyline untouched, for types 4 and 15 to 20, without
// a current part or without its connections; any type but 6 to 8 (5 among them) gives an empty
// closed polyline.
DRAVIK_API bool createBogenProfilPolyline(QenStreamAcad* context, AcDbPolyline* polyline, double offset);
// The outline points (emptied first): angles (7, 8) L0, R0, the outer and the inner mitre corner
// C2, L1, R1, C1; a transition bend (6) with both sides in arcs, whose centres it stores on the
// part; no point for other types. False without a current part or its two connections.
DRAVIK_API bool getBogenProfilPoints(QenStreamAcad* context, AcGePoint3dArray& points, double offset);
