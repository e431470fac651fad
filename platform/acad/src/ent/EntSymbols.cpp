/*
 * Resolves names to object ids and back. findRecord picks the table class and leaves opening,
 * look-up and closing to findIn; findMaterial does the same with the material dictionary, and
 * recordName goes the other way. What a function opens it also closes before returning, so the
 * caller never has to close anything.
 */
#include "EntSymbols.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>

namespace qenacad::ent {

namespace {

template <class Table>
Acad::ErrorStatus findIn(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& id) {
  Table* table = nullptr;
  Acad::ErrorStatus es = db->getSymbolTable(table, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  es = table->getAt(name, id);
  // Closed whether or not the name was found; es still carries the result of the look-up.
  table->close();
  return es;
}

}  // namespace

Acad::ErrorStatus findRecord(AcDbDatabase* db, SymbolTable table, const wchar_t* name, AcDbObjectId& id) {
  if (db == nullptr) return Acad::eNoDatabase;
  if (name == nullptr) return Acad::eNullObjectPointer;
  switch (table) {
    case SymbolTable::kLayer: return findIn<AcDbLayerTable>(db, name, id);
    case SymbolTable::kLinetype: return findIn<AcDbLinetypeTable>(db, name, id);
    case SymbolTable::kBlock: return findIn<AcDbBlockTable>(db, name, id);
    case SymbolTable::kTextStyle: return findIn<AcDbTextStyleTable>(db, name, id);
  }
  // Reached only by a value outside the enumeration.
  return Acad::eInvalidInput;
}

std::wstring recordName(AcDbObjectId id) {
  std::wstring name;
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return name;
  if (auto* record = AcDbSymbolTableRecord::cast(object)) {
    record->getName(name);
  } else {
    // Other objects are named by the key their owner files them under; if the owner does not open
    // as a dictionary, the name stays empty.
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, object->ownerId(), AcDb::kForRead) == Acad::eOk) {
      owner->nameAt(id, name);
      owner->close();
    }
  }
  object->close();
  return name;
}

Acad::ErrorStatus findMaterial(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& id) {
  if (db == nullptr) return Acad::eNoDatabase;
  if (name == nullptr) return Acad::eNullObjectPointer;
  AcDbDictionary* materials = nullptr;
  Acad::ErrorStatus es = db->getMaterialDictionary(materials, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  es = materials->getAt(name, id);
  materials->close();
  return es;
}

}  // namespace qenacad::ent
