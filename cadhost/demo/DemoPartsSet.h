// The demo's parts sets: a named parts set in the drawing and catalogues loaded into it from a
// tree-file text.
#pragma once

#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <vector>

class AcDbDatabase;

namespace demo {

// A new parts set of the name in the drawing's parts-set root.
Acad::ErrorStatus addPartsSet(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& setId);
// A catalogue of the record type loaded from the text into the parts set; the id of its first record.
Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              AcDbObjectId& recordId);
// The same with the ids of all its records.
Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              std::vector<AcDbObjectId>& recordIds);
// The first of the records whose level value (1 to 4) is the value; the null id when none.
AcDbObjectId recordWithLevel(const std::vector<AcDbObjectId>& recordIds, int level, double value);

}  // namespace demo
