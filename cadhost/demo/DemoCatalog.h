#pragma once
// What the trade modules' parts of the demo drawing share: a parts set of the drawing and
// catalogues entered into it from tree texts.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

namespace demo {

// A new, empty parts set of the name in the drawing's parts sets.
Acad::ErrorStatus addPartsSet(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& setId);

// A catalogue of the parts-data type read from the tree text into the parts set; the id of its
// first record.
Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              AcDbObjectId& recordId);

}  // namespace demo
