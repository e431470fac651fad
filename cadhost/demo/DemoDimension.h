#pragma once
// The base library's dimension in the demo drawing.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;

namespace demo {

// A dimension of the 40 mm width of the room contour, one line spacing below it, in the
// current dimension style (the text style "Standard" when the drawing names none).
Acad::ErrorStatus addDimension(AcDbBlockTableRecord* space);

}  // namespace demo
