// The demo's parts sets: a named parts set in the drawing and catalogues loaded into it from a
// tree-file text.
#pragma once

#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

namespace demo {

// A new parts set of the name in the drawing's parts-set root.
Acad::ErrorStatus addPartsSet(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& setId);
// A catalogue of the record type loaded from the text into the parts set; the id of its first record.
Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              AcDbObjectId& recordId);

}  // namespace demo
