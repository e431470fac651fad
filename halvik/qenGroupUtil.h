#pragma once
// Groups of the working drawing (its group dictionary): creating them from entities, adding
// members, finding an entity's group, listing and erasing members.
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>

class AcDbEntity;
class AcRxClass;

// A new group under name (anonymous for a null name) holding ids; group gets its id as soon as
// it is in the dictionary. 1 when the group was added and every id appended; 0 for an empty
// list or a dictionary that cannot be opened.
HALVIK_API int CreateGroup(const AcDbObjectIdArray& ids, const wchar_t* name, AcDbObjectId& group);
// The same; the new group's id, or the null id when it was not added.
HALVIK_API AcDbObjectId CreateGroup(const AcDbObjectIdArray& ids, const wchar_t* name);
// 1 when the entity was appended to the group.
HALVIK_API int AppendToGroup(const AcDbObjectId& group, const AcDbObjectId& entity);
// Appends the members of cls (all for null) in the group's order; 1 when one was added.
HALVIK_API int GetGroupObjects(const AcDbObjectId& group, const AcRxClass* cls, AcDbObjectIdArray& ids);
// The group of the entity's first group reactor; 0 when it has none or does not open.
HALVIK_API int GetFirstGroupOfEntity(const AcDbObjectId& entity, AcDbObjectId& group);
// The first group of the dictionary that contains the entity; the null id when none does or an
// entry does not open.
HALVIK_API AcDbObjectId GetGroupId(const AcDbEntity* entity);
// Erases the members of the group; the group itself stays.
HALVIK_API void EraseGroup(const AcDbObjectId& group);
