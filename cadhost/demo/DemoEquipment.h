#pragma once
// The inline equipment of the demo drawing: a round silencer DN 250 of 1000 mm beside the ducts,
// its ends, body, flow symbol and insulation (of the ducts' insulation kind "DEMO_MW", made before
// it) made from graphics lines (the flow symbol's block turned to supply air), and its comparison
// after reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addEquipmentEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

// The inline equipment of read equals that of saved (type, name, ends, graphics lines and block
// ids by name); the number compared, or -1 when they differ.
int compareEquipment(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
