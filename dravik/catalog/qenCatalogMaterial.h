#pragma once
// The render material of a catalogue entry by name: the entry of that name in the material
// dictionary of the record's database, or of the working database while the record is in none.
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbObject;

namespace qenCatalogMaterial {

// The material's id; null for an empty name or a name the dictionary lacks.
AcDbObjectId find(const CString& name, AcDbDatabase* db);
AcDbObjectId findFor(const AcDbObject& record, const CString& name);

}  // namespace qenCatalogMaterial
