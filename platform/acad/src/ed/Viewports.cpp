/*
 * Finds the object id of the active viewport record in the working database, and separately
 * reports whether there is a working database at all.
 */
#include <acad/acedViewport.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>

AcDbObjectId acedActiveViewportId()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return AcDbObjectId::kNull;
    AcDbViewportTable* table = nullptr;
    if (db->getViewportTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (table->getAt(L"*Active", id) != Acad::eOk)
        id = AcDbObjectId::kNull;
    // Reached whether or not the record was found, so the table opened above does not stay open.
    table->close();
    return id;
}

Acad::ErrorStatus acedVports2VportTableRecords()
{
    return acdbHostApplicationServices()->workingDatabase() != nullptr ? Acad::eOk : Acad::eNoDatabase;
}
