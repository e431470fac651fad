#pragma once
// Small helpers around the host's database: adding entities and block definitions to the
// working drawing, opening, closing and erasing objects, block references and their
// definitions, and copying geometry or drawing properties onto entities. Each opens what it
// needs for the span of the call and closes it again unless it says that it hands an open
// object over. Failures show only in the result (false, 0, the null id, null, the empty text,
// the undefined point); nothing throws.
#include "halvik/HalvikExport.h"

#include <acad/AcArray.h>
#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/resbuf.h>
#include <mfc/CString.h>

class AcDbBlockReference;
class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbEntity;
class AcDbArc;
class AcDbObject;
class AcGeCircArc3d;
class AcGiSubEntityTraits;

// Adding to the working drawing.

// Appends the entity to the space (block table record) of that name; the new id, or the null id
// when the space is missing or appending failed. The entity stays open and the caller's.
HALVIK_API AcDbObjectId appendAcDbEntity(AcDbEntity* entity, const wchar_t* spaceName);
// Appends to "*Paper_Space" when paperSpace is not 0, else to "*Model_Space". Afterwards the
// entity is closed when it is in a database and deleted when it is not.
HALVIK_API AcDbObjectId InsertEntity(AcDbEntity* entity, int paperSpace);
// Appends the entities in order and puts each new id into ids (emptied first). Every entity is
// closed when it was appended and deleted when not (also when the space cannot be opened).
// 1 when all were appended, else 0.
HALVIK_API int InsertEntities(AcDbObjectIdArray& ids, const AcArray<AcDbEntity*>& entities, int paperSpace);
HALVIK_API int InsertEntities(const AcArray<AcDbEntity*>& entities, int paperSpace);
// Adds the record to the block table and closes it; its new id. The null id when there is no
// working database or its block table cannot be opened (the record then stays the caller's),
// or when adding failed (the record is then deleted).
HALVIK_API AcDbObjectId InsertBlockDef(AcDbBlockTableRecord* record);

// Opening, closing and erasing.

// The block table record of that name in db, open in mode and handed to the caller; null when
// db is null, its block table cannot be read or the name is missing.
HALVIK_API AcDbBlockTableRecord* GetSpaceRecord(AcDbDatabase* db, const wchar_t* name, AcDb::OpenMode mode);
// objects gets the length of ids; each position holds the object of that id open in mode, or
// null when it cannot be opened.
HALVIK_API void OpenObjects(AcArray<AcDbObject*>& objects, const AcDbObjectIdArray& ids, AcDb::OpenMode mode);
// Closes every non-null object.
HALVIK_API void CloseObjects(const AcArray<AcDbObject*>& objects);
// Opens the object for writing and erases it: 1 when both succeeded, else 0.
HALVIK_API int EraseObject(const AcDbObjectId& id);
// The same for the object of an entity name.
HALVIK_API int EraseObject(const ads_name name);
// The number of objects erased.
HALVIK_API int EraseObjects(const AcDbObjectIdArray& ids);

// Block references and definitions.

// The block definition of that name in the working database (in db), or the null id.
HALVIK_API AcDbObjectId getBlockDefId(const CString& name);
HALVIK_API AcDbObjectId getBlockDefId(AcDbDatabase* db, const wchar_t* name);
// The name of the reference's block definition; the empty text when it cannot be read.
HALVIK_API CString getBlockname(const AcDbBlockReference* ref);
// The same for the object of ref; the empty text when it is no block reference.
HALVIK_API CString getBlockname(const AcDbObjectId& ref);
// The centre of the reference's geometric extents (ref open for reading); the undefined point
// when it has none.
HALVIK_API AcGePoint3d getBlockRefCenter(AcDbBlockReference* ref);
// Explodes the reference into new entities outside any database, appended to entities (the
// caller owns them): 1 when exploding succeeded, else 0.
HALVIK_API int explodeBlockRef(const AcDbObjectId& ref, AcArray<AcDbEntity*>& entities);
// Explodes the reference into the space that owns it (the reference stays) and appends the
// parts' ids to ids: 1 when the owner could be opened, 0 when exploding failed or the owner
// could not be opened for writing. A part that cannot be appended is deleted.
HALVIK_API int explodeBlockRef(const AcDbObjectId& ref, AcDbObjectIdArray& ids);

namespace qenDbUtil {
// The name of the block table record; null when it cannot be opened. The text stays valid
// until the next call.
HALVIK_API const wchar_t* getBlockDefName(const AcDbObjectId& definition);
// Whether the reference's block definition comes from an external reference; false when the
// definition cannot be opened.
HALVIK_API bool isBlockXRef(const AcDbBlockReference* ref);
}  // namespace qenDbUtil

// Geometry and properties.

// The arc gets from's centre, normal and radius, and its angles measured from the reference
// vector of from's plane.
HALVIK_API void setDbArcFromGeArc(const AcGeCircArc3d& from, AcDbArc* to);
// Layer, linetype, line weight, true colour and material of the traits, also for the entity's
// sub-entities (entity open for writing).
HALVIK_API void setEntityPropsFromSubEntityTraits(AcDbEntity* entity, const AcGiSubEntityTraits& traits);
