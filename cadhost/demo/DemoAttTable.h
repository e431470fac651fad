#pragma once
// The attribute table of the demo drawing: a list over the ducts of model space, grouped by
// type, placed as a table in the model beside them; the same list serves the workbook export.
#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>

class AcDbDatabase;
class qenCadAttList;

namespace demo {

// The demo's attribute list over the objects: every type checked, the columns element type and
// layer, grouped by element type.
void fillAttributeList(qenCadAttList& list, const AcArray<AcDbObjectId>& ids);

// The table's id text for the report line ("AcDbTable of 2 rows ..."); null when it could not
// be made. Model space must be closed.
const wchar_t* addAttributeTable(AcDbDatabase* db);

}  // namespace demo
