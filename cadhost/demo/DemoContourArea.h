#pragma once
// The base library's contour area in the demo drawing: a room contour with a hole.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;

namespace demo {

// A 40 x 25 room contour with a 10 x 8 hole, filled in colour 8, appended to the space.
Acad::ErrorStatus addContourArea(AcDbBlockTableRecord* space);

}  // namespace demo
