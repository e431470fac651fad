#pragma once
// The building-structure module's part of the demo drawing: an area marker of 40 x 20 with a
// square hole, and its comparison after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addMarkerArea(AcDbBlockTableRecord* space);

// The markers of read equal those of saved (contour and holes); the number compared, or -1 when
// they differ.
int compareMarkerAreas(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
