/*
 * Resolves a material name to an object id by a read-only lookup; findFor chooses the database and
 * find searches it.
 */
#include "dravik/catalog/qenCatalogMaterial.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>

namespace qenCatalogMaterial {

AcDbObjectId find(const CString& name, AcDbDatabase* db)
{
    if (name.IsEmpty() || db == nullptr)
        return AcDbObjectId::kNull;
    AcDbDictionary* materials = nullptr;
    if (db->getMaterialDictionary(materials, AcDb::kForRead) != Acad::eOk || materials == nullptr)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (materials->getAt(name, id) != Acad::eOk)
        id = AcDbObjectId::kNull;
    // Closed on both outcomes of getAt, since a dictionary left open for read would block a later
    // open for write.
    materials->close();
    return id;
}

AcDbObjectId findFor(const AcDbObject& record, const CString& name)
{
    AcDbDatabase* db = record.database();
    return find(name, db != nullptr ? db : acdbHostApplicationServices()->workingDatabase());
}

}  // namespace qenCatalogMaterial
