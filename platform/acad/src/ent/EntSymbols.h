#pragma once
// Look-ups in the symbol tables for the entity properties (not exported).
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <string>

class AcDbDatabase;

namespace qenacad::ent {

enum class SymbolTable { kLayer, kLinetype, kBlock, kTextStyle };

// The id of the record of that name (ignoring case); eKeyNotFound when missing, eNoDatabase
// for a null database, eNullObjectPointer for a null name.
Acad::ErrorStatus findRecord(AcDbDatabase* db, SymbolTable table, const wchar_t* name, AcDbObjectId& id);

// The name of a symbol-table record, or of a dictionary entry for other objects (materials);
// empty when the id does not open.
std::wstring recordName(AcDbObjectId id);

// The id of the material named so in the material dictionary; eKeyNotFound when missing.
Acad::ErrorStatus findMaterial(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& id);

}  // namespace qenacad::ent
