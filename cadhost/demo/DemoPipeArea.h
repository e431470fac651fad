#pragma once
// The surface-heating module's part of the demo drawing: a heating-circuit area of 60 x 40 with
// its meander laid at a spacing of 5, and its comparison after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addPipeArea(AcDbBlockTableRecord* space);

// The pipe points of every heating-circuit area of read equal those of saved; the number of areas
// compared, or -1 when they differ.
int comparePipeAreas(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
