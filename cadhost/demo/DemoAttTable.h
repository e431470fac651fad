#pragma once
// The attribute table of the demo drawing: a list over the ducts of model space, grouped by
// type, placed as a table in the model beside them.
class AcDbDatabase;

namespace demo {

// The table's id text for the report line ("AcDbTable of 2 rows ..."); null when it could not
// be made. Model space must be closed.
const wchar_t* addAttributeTable(AcDbDatabase* db);

}  // namespace demo
