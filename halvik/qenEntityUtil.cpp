/*
 * Adds entities and block definitions to the working database, opens, erases and explodes objects,
 * and answers questions about block references. Named spaces are reached through GetSpaceRecord,
 * which hands the record over open, so its users close it. Ownership differs by function:
 * appendAcDbEntity leaves the entity with the caller, while InsertEntity and InsertEntities take
 * it over and release it whether or not the append worked. Exploding into an entity list gives
 * parts outside the database; exploding into an id list appends them to the space that holds the
 * reference.
 */
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbArc.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cfloat>
#include <string>

namespace {

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

const wchar_t* spaceName(int paperSpace) { return paperSpace != 0 ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE; }

// An entity handed over: closed when it is in a database, deleted when not.
void release(AcDbEntity* entity) {
  if (entity == nullptr) return;
  if (entity->objectId().isNull())
    delete entity;
  else
    entity->close();
}

// The name of the block table record of id, or false when it cannot be opened.
bool blockRecordName(const AcDbObjectId& id, std::wstring& name) {
  AcDbBlockTableRecord* record = nullptr;
  if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return false;
  record->getName(name);
  record->close();
  return true;
}

}  // namespace

// The name may be that of any block table record, not only a space. The entity is neither closed
// nor deleted here: after success the caller closes it, after failure the caller still owns it.
AcDbObjectId appendAcDbEntity(AcDbEntity* entity, const wchar_t* spaceName) {
  if (entity == nullptr) return AcDbObjectId::kNull;
  AcDbBlockTableRecord* space = GetSpaceRecord(workingDatabase(), spaceName, AcDb::kForWrite);
  if (space == nullptr) return AcDbObjectId::kNull;
  AcDbObjectId id;
  if (space->appendAcDbEntity(id, entity) != Acad::eOk) id = AcDbObjectId::kNull;
  space->close();
  return id;
}

// Once appended, the entity has an id and release closes it; otherwise release deletes it. The
// caller must not use the pointer afterwards.
AcDbObjectId InsertEntity(AcDbEntity* entity, int paperSpace) {
  const AcDbObjectId id = appendAcDbEntity(entity, spaceName(paperSpace));
  release(entity);
  return id;
}

// The result is 1 only when every entity was appended. A failed or null one is skipped without
// undoing the others: of three with a null second, ids can get two entries and the result is 0, so
// positions in ids need not match those in entities.
int InsertEntities(AcDbObjectIdArray& ids, const AcArray<AcDbEntity*>& entities, int paperSpace) {
  ids.removeAll();
  ids.setGrowLength(entities.length());
  AcDbBlockTableRecord* space = GetSpaceRecord(workingDatabase(), spaceName(paperSpace), AcDb::kForWrite);
  if (space == nullptr) {
    for (AcDbEntity* entity : entities) release(entity);
    return 0;
  }
  bool all = true;
  for (AcDbEntity* entity : entities) {
    AcDbObjectId id;
    if (entity != nullptr && space->appendAcDbEntity(id, entity) == Acad::eOk)
      ids.append(id);
    else
      all = false;
    release(entity);
  }
  space->close();
  return all ? 1 : 0;
}

int InsertEntities(const AcArray<AcDbEntity*>& entities, int paperSpace) {
  AcDbObjectIdArray ids;
  return InsertEntities(ids, entities, paperSpace);
}

AcDbObjectId InsertBlockDef(AcDbBlockTableRecord* record) {
  AcDbDatabase* db = workingDatabase();
  if (record == nullptr || db == nullptr) return AcDbObjectId::kNull;
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  const bool added = table->add(id, record) == Acad::eOk;
  table->close();
  if (added) {
    record->close();
    return id;
  }
  // After a failed add, only a record without an id can be deleted; one with an id belongs to a
  // database.
  if (record->objectId().isNull()) delete record;
  return AcDbObjectId::kNull;
}

// The record stays open in the requested mode after the table is closed, and the caller must close
// it. Null means missing or not openable.
AcDbBlockTableRecord* GetSpaceRecord(AcDbDatabase* db, const wchar_t* name, AcDb::OpenMode mode) {
  if (db == nullptr || name == nullptr) return nullptr;
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return nullptr;
  AcDbBlockTableRecord* record = nullptr;
  if (table->getAt(name, record, mode) != Acad::eOk) record = nullptr;
  table->close();
  return record;
}

// objects[i] belongs to ids[i], with null where the open failed; CloseObjects skips those slots.
// With kForWrite a repeated id opens only once, so its second slot is null.
void OpenObjects(AcArray<AcDbObject*>& objects, const AcDbObjectIdArray& ids, AcDb::OpenMode mode) {
  objects.setLogicalLength(ids.length());
  for (int i = 0; i < ids.length(); ++i) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, ids[i], mode) != Acad::eOk) object = nullptr;
    objects[i] = object;
  }
}

void CloseObjects(const AcArray<AcDbObject*>& objects) {
  for (AcDbObject* object : objects)
    if (object != nullptr) object->close();
}

int EraseObject(const AcDbObjectId& id) {
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) return 0;
  const bool erased = object->erase() == Acad::eOk;
  object->close();
  return erased ? 1 : 0;
}

int EraseObject(const ads_name name) {
  AcDbObjectId id;
  if (name == nullptr || acdbGetObjectId(id, name) != Acad::eOk) return 0;
  return EraseObject(id);
}

// An id listed twice counts once, because the second open finds the object already erased: A, A, B
// gives 2.
int EraseObjects(const AcDbObjectIdArray& ids) {
  int erased = 0;
  for (const AcDbObjectId& id : ids) erased += EraseObject(id);
  return erased;
}

AcDbObjectId getBlockDefId(const CString& name) { return getBlockDefId(workingDatabase(), name); }

AcDbObjectId getBlockDefId(AcDbDatabase* db, const wchar_t* name) {
  if (db == nullptr || name == nullptr) return AcDbObjectId::kNull;
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  if (table->getAt(name, id) != Acad::eOk) id = AcDbObjectId::kNull;
  table->close();
  return id;
}

CString getBlockname(const AcDbBlockReference* ref) {
  std::wstring name;
  if (ref == nullptr || !blockRecordName(ref->blockTableRecord(), name)) return CString();
  return CString(name.c_str());
}

CString getBlockname(const AcDbObjectId& ref) {
  AcDbBlockReference* reference = nullptr;
  if (acdbOpenObject(reference, ref, AcDb::kForRead) != Acad::eOk) return CString();
  CString name = getBlockname(reference);
  reference->close();
  return name;
}

// This is the middle of the extents box, not the insertion point: corners (0,0,0) and (10,4,2)
// give (5,2,1). DBL_MAX in all three coordinates marks a null reference or one without extents, so
// test for it before calculating.
AcGePoint3d getBlockRefCenter(AcDbBlockReference* ref) {
  AcDbExtents extents;
  if (ref == nullptr || ref->getGeomExtents(extents) != Acad::eOk) return AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX);
  const AcGePoint3d low = extents.minPoint();
  const AcGePoint3d high = extents.maxPoint();
  return AcGePoint3d((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
}

// The reference itself stays in the drawing. The parts are new entities that the caller must
// append or delete, added behind whatever entities already holds.
int explodeBlockRef(const AcDbObjectId& ref, AcArray<AcDbEntity*>& entities) {
  AcDbBlockReference* reference = nullptr;
  if (acdbOpenObject(reference, ref, AcDb::kForRead) != Acad::eOk) return 0;
  AcDbVoidPtrArray parts;
  const bool exploded = reference->explode(parts) == Acad::eOk;
  reference->close();
  for (void* part : parts) entities.append(static_cast<AcDbEntity*>(part));
  return exploded ? 1 : 0;
}

int explodeBlockRef(const AcDbObjectId& ref, AcDbObjectIdArray& ids) {
  AcArray<AcDbEntity*> parts;
  if (explodeBlockRef(ref, parts) == 0) return 0;
  AcDbBlockTableRecord* owner = nullptr;
  const AcDbObjectId ownerId = [&] {
    AcDbObject* reference = nullptr;
    if (acdbOpenObject(reference, ref, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    const AcDbObjectId id = reference->ownerId();
    reference->close();
    return id;
  }();
  if (ownerId.isNull() || acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk) {
    for (AcDbEntity* part : parts) delete part;
    return 0;
  }
  ids.setGrowLength(parts.length());
  for (AcDbEntity* part : parts) {
    AcDbObjectId id;
    if (owner->appendAcDbEntity(id, part) == Acad::eOk) {
      ids.append(id);
      part->close();
    } else {
      // A part that cannot be appended still belongs to this function, so it is deleted; ids lacks
      // it and the result is still 1.
      delete part;
    }
  }
  owner->close();
  return 1;
}

// The pointer leads into one static text that the next successful call overwrites, so copy the
// name to keep it. Reading into a local first leaves the earlier name intact when a call fails.
const wchar_t* qenDbUtil::getBlockDefName(const AcDbObjectId& definition) {
  static std::wstring name;
  std::wstring read;
  if (!blockRecordName(definition, read)) return nullptr;
  name = std::move(read);
  return name.c_str();
}

bool qenDbUtil::isBlockXRef(const AcDbBlockReference* ref) {
  AcDbBlockTableRecord* record = nullptr;
  if (ref == nullptr || acdbOpenObject(record, ref->blockTableRecord(), AcDb::kForRead) != Acad::eOk) return false;
  const bool xref = record->isFromExternalReference();
  record->close();
  return xref;
}

// A geometry arc counts its angles from refVec, a database arc from the X axis that belongs to its
// normal, so the angle of refVec on the plane is added to both ends. With refVec at 90 degrees, an
// arc from 0 to 45 degrees is stored as 90 to 135, in radians.
void setDbArcFromGeArc(const AcGeCircArc3d& from, AcDbArc* to) {
  if (to == nullptr) return;
  const AcGePlane plane(from.center(), from.normal());
  const double reference = from.refVec().angleOnPlane(plane);
  to->setCenter(from.center());
  to->setNormal(from.normal());
  to->setRadius(from.radius());
  to->setStartAngle(from.startAng() + reference);
  to->setEndAngle(from.endAng() + reference);
}

// The true arguments pass each property on to subentities. Return codes are dropped, so a rejected
// property does not stop the others from being set.
void setEntityPropsFromSubEntityTraits(AcDbEntity* entity, const AcGiSubEntityTraits& traits) {
  if (entity == nullptr) return;
  entity->setLayer(traits.layerId(), true);
  entity->setLinetype(traits.lineTypeId(), true);
  entity->setLineWeight(traits.lineWeight(), true);
  entity->setColor(AcCmColor(traits.trueColor()), true);
  entity->setMaterial(traits.materialId(), true);
}
