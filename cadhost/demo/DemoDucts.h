#pragma once
// The duct module's part of the demo drawing: three rectangular ducts 400 x 200 of 1500, 800 and
// 1500 mm (types 1, 3, 1) placed from an article of a straight-duct catalogue in a parts set of the
// drawing, joined end to end along X, then a 90-degree bend and a transition to 300 x 200 from the
// bend and transition catalogues of the same set, and their comparison after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addDuctEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

// The duct parts of read equal those of saved (type, record, parameters, ends, partners); the number of ducts
// compared, or -1 when they differ.
int compareDucts(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
