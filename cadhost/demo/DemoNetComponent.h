#pragma once
// The base library's part of the demo drawing: a connection entity in model space and a net
// component whose body block holds two connection entities. The application does not register
// these classes and views yet, so the demo does it the way the tests do, and takes them away
// again when the demo module unloads.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;

namespace demo {

// The connection entity, the net component, its body and arrow representations and their views.
void registerNetComponentClasses();
void unregisterNetComponentClasses();

// A valve body block "DEMO_VALVE", a net component placed from it and a connection entity, both
// appended to the space.
Acad::ErrorStatus addNetComponentEntities(AcDbDatabase* db, AcDbBlockTableRecord* space);

}  // namespace demo
