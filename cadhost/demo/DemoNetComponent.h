#pragma once
// The base library's part of the demo drawing: a connection entity in model space and a net
// component whose body block holds two connection entities. Corvex registers their classes and
// views itself when it initialises.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

// A valve body block "DEMO_VALVE", a net component placed from it with its label and a
// connection entity, all appended to the space.
Acad::ErrorStatus addNetComponentEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

}  // namespace demo
