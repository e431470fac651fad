#pragma once
// The VDI 3805 editing entities in the demo drawing: a product entity (a cuboid of 400 x 300 x 200
// with a cylinder cut out of it, the cylinder taken in as its child) and a connection entity on
// its face, and their comparison after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addVdiProduct(AcDbDatabase* db, AcDbBlockTableRecord* space);

// The product and connection entities of read equal those of saved (values, frames, child tree,
// 970 records); the number compared, or -1 when they differ.
int compareVdiProducts(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
