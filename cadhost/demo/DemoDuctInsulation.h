#pragma once
// The duct module's insulation in the demo drawing: the insulation kind "DEMO_MW" made in the
// drawing's insulation dictionary and 30 mm of it around the first duct of the run, so that the
// insulation view draws its shell with its end faces and the faces around the cut-out.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

// After addDuctEntities: eInvalidInput when the drawing has no duct or the kind cannot be made.
Acad::ErrorStatus addDuctInsulation(AcDbDatabase* db, AcDbBlockTableRecord* space);

}  // namespace demo
