#pragma once
// The pipe module's part of the demo drawing: a straight pipe DN 100 of 1500 mm, a 90-degree bend,
// a pipe of 1000 mm, a tee, a pipe of 1000 mm and a reducer to DN 50 placed from the records of a
// straight-pipe, a bend, a tee and a reducer catalogue in a piping parts set of the drawing, joined
// end to end, an insulated hose with three bends from a hose catalogue, and their comparison after
// reading back.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

Acad::ErrorStatus addPipeEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

// The pipe parts of read equal those of saved (record, connections with positions, axes, sizes and
// partners, bend angle, tee rotation, the reducer's kind, size and end, the hose's vertices and
// developed length); the number of parts
// compared, or -1 when they differ.
int comparePipes(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
