/*
 * Builds groups in the working drawing's group dictionary and walks back from entities to the
 * groups that hold them. Creating, searching by containment and erasing go through one helper that
 * opens the dictionary, and each of these closes it again. The other functions open a group
 * directly by its id, through smart pointers that close it on leaving the scope. Nothing is kept
 * between calls, so the working database at that moment decides which dictionary is used.
 */
#include "halvik/qenGroupUtil.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbGroup.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>

#include <memory>

namespace {

// The caller must close the returned dictionary. Null means there is no working database or the
// dictionary did not open in this mode, and then there is nothing to close.
AcDbDictionary* openGroupDictionary(AcDb::OpenMode mode)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* dict = nullptr;
    if (db == nullptr || db->getGroupDictionary(dict, mode) != Acad::eOk)
        return nullptr;
    return dict;
}

}  // namespace

int CreateGroup(const AcDbObjectIdArray& ids, const wchar_t* name, AcDbObjectId& group)
{
    if (ids.isEmpty())
        return 0;
    AcDbDictionary* dict = openGroupDictionary(AcDb::kForWrite);
    if (dict == nullptr)
        return 0;
    auto* newGroup = new AcDbGroup();
    AcDbObjectId id;
    // Until setAt succeeds the group belongs to this function and a failure deletes it; afterwards
    // the database owns it and it may only be closed.
    const bool added = dict->setAt(name ? name : L"*", newGroup, id) == Acad::eOk;
    dict->close();
    if (!added) {
        delete newGroup;
        return 0;
    }
    group = id;
    const bool appended = newGroup->append(ids) == Acad::eOk;
    newGroup->close();
    return appended ? 1 : 0;
}

AcDbObjectId CreateGroup(const AcDbObjectIdArray& ids, const wchar_t* name)
{
    AcDbObjectId group;
    CreateGroup(ids, name, group);
    return group;
}

int AppendToGroup(const AcDbObjectId& group, const AcDbObjectId& entity)
{
    AcDbObjectPointer<AcDbGroup> g(group, AcDb::kForWrite);
    return g.openStatus() == Acad::eOk && g->append(entity) == Acad::eOk ? 1 : 0;
}

int GetGroupObjects(const AcDbObjectId& group, const AcRxClass* cls, AcDbObjectIdArray& ids)
{
    AcDbObjectIdArray members;
    {
        // The inner scope closes the group before its members are opened one by one.
        AcDbObjectPointer<AcDbGroup> g(group, AcDb::kForRead);
        if (g.openStatus() != Acad::eOk)
            return 0;
        g->allEntityIds(members);
    }
    int added = 0;
    for (const AcDbObjectId& id : members) {
        AcDbObjectPointer<AcDbObject> member(id, AcDb::kForRead);
        if (member.openStatus() != Acad::eOk || (cls != nullptr && !member->isKindOf(cls)))
            continue;
        // ids is added to, not emptied, so the result rests on the counter and not on the array's
        // length.
        ids.append(id);
        ++added;
    }
    return added > 0 ? 1 : 0;
}

int GetFirstGroupOfEntity(const AcDbObjectId& entity, AcDbObjectId& group)
{
    AcDbObjectPointer<AcDbObject> object(entity, AcDb::kForRead);
    if (object.openStatus() != Acad::eOk || object->reactors() == nullptr)
        return 0;
    for (void* reactor : *object->reactors()) {
        // The reactor list mixes tagged object ids with plain pointers to transient reactors; only
        // the tagged ones may be turned into an id.
        if (!acdbIsPersistentReactor(reactor))
            continue;
        const AcDbObjectId id = acdbPersistentReactorObjectId(reactor);
        // Persistent reactors need not be groups; opening another kind as a group fails and the
        // search goes on.
        AcDbObjectPointer<AcDbGroup> g(id, AcDb::kForRead);
        if (g.openStatus() == Acad::eOk) {
            group = id;
            return 1;
        }
    }
    return 0;
}

AcDbObjectId GetGroupId(const AcDbEntity* entity)
{
    if (entity == nullptr)
        return AcDbObjectId::kNull;
    AcDbDictionary* dict = openGroupDictionary(AcDb::kForRead);
    if (dict == nullptr)
        return AcDbObjectId::kNull;
    std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    AcDbObjectId found;
    for (; it && !it->done(); it->next()) {
        AcDbObject* object = nullptr;
        if (it->getObject(object, AcDb::kForRead) != Acad::eOk)
            break;
        const auto* g = AcDbGroup::cast(object);
        const bool has = g != nullptr && g->has(entity);
        object->close();
        if (has) {
            found = it->objectId();
            break;
        }
    }
    // The iterator works on the open dictionary, so it goes first.
    it.reset();
    dict->close();
    return found;
}

void EraseGroup(const AcDbObjectId& group)
{
    AcDbDictionary* dict = openGroupDictionary(AcDb::kForRead);
    if (dict == nullptr)
        return;
    AcDbObjectIdArray members;
    std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next()) {
        AcDbObject* object = nullptr;
        if (it->getObject(object, AcDb::kForRead) != Acad::eOk)
            break;
        const bool hit = it->objectId() == group;
        if (hit)
            if (const auto* g = AcDbGroup::cast(object))
                g->allEntityIds(members);
        object->close();
        if (hit)
            break;
    }
    it.reset();
    dict->close();
    // Group and dictionary are closed by now; an id not found in the dictionary leaves the list
    // empty.
    EraseObjects(members);
}
