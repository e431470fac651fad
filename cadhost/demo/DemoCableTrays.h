#pragma once
// The cable-tray module's part of the demo drawing: from a "KabelKanalVariabel" catalogue in the
// drawing's parts set "DEMO_ELEKTRO", three cable trays 300 x 60 of 2000, 900 and 2000 mm
// (types 1, 2, 1 by their length) placed end to end along X, the first with a cut-out in its
// floor, then a 90-degree bend and a tee, all joined (they draw their bodies and reference edges
// through the module's views); and their comparison after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addCableTrayEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

// The cable trays of read equal those of saved (type, parameters, ends, cut-outs, partners); the
// number of trays compared, or -1 when they differ.
int compareCableTrays(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
