#pragma once
// A label of the demo's net component: block "DEMO_LABEL" with a frame line and two text
// templates, placed above the component with a pointer to it.
#include <acad/AcadErrorStatus.h>

class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbObjectId;

namespace demo {

// The label block and a label of the component, appended to the space (open for write).
Acad::ErrorStatus addComponentLabel(AcDbDatabase* db, AcDbBlockTableRecord* space, const AcDbObjectId& component);

}  // namespace demo
