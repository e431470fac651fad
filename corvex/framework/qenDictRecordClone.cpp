/*
 * Carries a record held in a named dictionary into the destination database of a wblock or xref
 * clone, and enters the result in the id map. The entry point first decides whether the case is
 * its own, then finds the dictionary, settles the key by the duplicate policy, copies the record
 * through a memory filer and finally clones what the record owns. With handled false the caller
 * still has to clone the object itself. With handled true, eOk and a null clonedObject mean that
 * the map already leads to an object in the destination.
 */
#include "corvex/framework/qenDictRecordClone.h"

#include "corvex/framework/qenDictRecordKeys.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <memory>
#include <vector>

namespace {

// The destination dictionary of that name in the named-objects dictionary, open for write.
// The owner the host passes may be that named-objects dictionary or the dictionary itself, both
// open already; closeIt tells whether the caller has to close the answer.
AcDbDictionary* destinationDict(AcRxObject* ownerObject, AcDbDatabase* dest, const CString& name, bool& closeIt)
{
    closeIt = true;
    auto* owner = AcDbDictionary::cast(ownerObject);
    const AcDbObjectId nodId = dest->namedObjectsDictionaryId();
    if (owner != nullptr && owner->database() == dest) {
        // A sub-dictionary is reached here through the pointer the host already holds open, raised
        // to write if necessary. A failed upgrade answers null, which the caller reports as
        // eNotOpenForWrite.
        if (owner->objectId() == nodId)
            return owner->isWriteEnabled() || owner->upgradeOpen() == Acad::eOk ? getSubDict(name, true, owner)
                                                                               : nullptr;
        if (owner->ownerId() == nodId && owner->isWriteEnabled()) {
            AcDbDictionary* nod = nullptr;
            std::wstring key;
            // A dictionary's name is kept by its parent, so it is looked up there by id. Without a
            // match the search by name below takes over.
            const bool named = dest->getNamedObjectsDictionary(nod, AcDb::kForRead) == Acad::eOk &&
                               nod->nameAt(owner->objectId(), key) == Acad::eOk && CString(key.c_str()) == name;
            if (nod != nullptr)
                nod->close();
            if (named) {
                closeIt = false;
                return owner;
            }
        }
    }
    return getNamedObjectsSubDict(name, true, dest);
}

bool isMapped(const AcDbIdMapping& idMap, AcDbObjectId id)
{
    // A pair mapped to an existing entry is not marked as cloned, so a non-null value counts as
    // well.
    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
    return idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull());
}

// A copy of source not yet in a database, read through a wblock-clone filer (its ids still
// those of source); the ids source owns are collected.
Acad::ErrorStatus copyOf(const AcDbObject* source, AcDbObject*& copy, std::vector<AcDbObjectId>& owned)
{
    copy = nullptr;
    AcRxObject* made = source->isA() != nullptr ? source->isA()->create() : nullptr;
    std::unique_ptr<AcDbObject> object(AcDbObject::cast(made));
    if (!object) {
        // When the cast fails the smart pointer is empty and does not own the created object, so
        // it is freed here.
        delete made;
        return Acad::eCreateFailed;
    }
    AcDbDwgMemoryFiler filer(AcDb::kWblockCloneFiler, source->database());
    bool ownerPassed = false;
    filer.setIdTranslator([&](const AcDbObjectId& id, AcDbDwgMemoryFiler::ItemType type) {
        if (!ownerPassed && type == AcDbDwgMemoryFiler::kSoftPointerId)
            ownerPassed = true;  // the base fields begin with the owner
        else if (!id.isNull() &&
                 (type == AcDbDwgMemoryFiler::kHardOwnershipId || type == AcDbDwgMemoryFiler::kSoftOwnershipId))
            owned.push_back(id);
        return id;
    });
    Acad::ErrorStatus es = source->dwgOutFields(&filer);
    if (es == Acad::eOk) {
        // The same filer is written and then read; without the rewind, reading would begin behind
        // the last item.
        filer.rewind();
        es = object->dwgInFields(&filer);
    }
    if (es != Acad::eOk)
        return es;
    copy = object.release();
    return Acad::eOk;
}

// The contexts in which such records place their clones themselves.
bool isNamedDictEntryCloneContext(AcDb::DeepCloneType context)
{
    return context == AcDb::kDcWblkObjects || context == AcDb::kDcXrefBind || context == AcDb::kDcXrefInsert;
}

}  // namespace

Acad::ErrorStatus wblockCloneNamedDictEntry(const AcDbObject* source, AcRxObject* ownerObject,
                                            AcDbObject*& clonedObject, AcDbIdMapping& idMap, bool isPrimary,
                                            bool& handled)
{
    clonedObject = nullptr;
    handled = false;
    AcDbDatabase* origin = source != nullptr ? source->database() : nullptr;
    if (origin == nullptr || !isNamedDictEntryCloneContext(idMap.deepCloneContext()))
        return Acad::eOk;
    CString dictKey, entryKey;
    if (!getDictRecordKeys(source->ownerId(), source->objectId(), origin, dictKey, entryKey))
        return Acad::eOk;
    // From here on the entry counts as handled, even when an error is returned.
    handled = true;
    if (isMapped(idMap, source->objectId()))
        return Acad::eOk;
    AcDbDatabase* dest = nullptr;
    if (idMap.destDb(dest) != Acad::eOk || dest == nullptr)
        return Acad::eNoDatabase;

    bool closeTarget = true;
    AcDbDictionary* target = destinationDict(ownerObject, dest, dictKey, closeTarget);
    if (target == nullptr)
        return Acad::eNotOpenForWrite;
    const auto done = [&](Acad::ErrorStatus es) {
        if (closeTarget)
            target->close();
        return es;
    };
    // Maps source to the entry already stored under key, with the cloned mark false, so that
    // references to source are redirected to it. Answers false and leaves the map alone when the
    // key is free.
    const auto mapToExisting = [&](const CString& key) {
        AcDbObjectId existing;
        if (target->getAt(key.GetString(), existing) != Acad::eOk)
            return false;
        idMap.assign(AcDbIdPair(source->objectId(), existing, false, isPrimary, true));
        return true;
    };

    CString key = entryKey;
    // The length is tested first because an empty key has no first character. Anonymous keys skip
    // the duplicate policy, since they get a new name anyway.
    bool anonymous = key.GetLength() > 0 && key[0] == L'*';
    if (!anonymous) {
        // Ignore and unmangle settle for an existing entry; the two mangling policies look for a
        // free key and fall back to an anonymous one. Under the remaining policies the key stays,
        // and setAt replaces an entry of that name.
        switch (idMap.duplicateRecordCloning()) {
        case AcDb::kDrcIgnore:
            if (mapToExisting(key))
                return done(Acad::eOk);
            break;
        case AcDb::kDrcMangleName:
            anonymous = !makeUniqueDictKey(key, target);
            break;
        case AcDb::kDrcXrefMangleName:
            anonymous = !makeXrefDictKey(key, origin, target);
            break;
        case AcDb::kDrcUnmangleName:
            stripUniqueDictKeyPrefix(key);
            if (mapToExisting(key))
                return done(Acad::eOk);
            break;
        default:
            break;
        }
    }
    // The dictionary makes up a unique name for a key starting with an asterisk, so a source entry
    // *A3 does not displace a *A3 in the destination.
    if (anonymous)
        key = L"*";

    AcDbObject* clone = nullptr;
    std::vector<AcDbObjectId> owned;
    if (const Acad::ErrorStatus es = copyOf(source, clone, owned); es != Acad::eOk)
        return done(es);
    AcDbObjectId cloneId;
    if (const Acad::ErrorStatus es = target->setAt(key.GetString(), clone, cloneId); es != Acad::eOk) {
        // Not entered in the dictionary, the clone belongs to no database and must be deleted
        // here.
        delete clone;
        return done(es);
    }
    // The target is closed before the owned objects are cloned; the clone itself stays open, as it
    // serves as their owner below.
    done(Acad::eOk);
    // Assigned before the loop, so that isMapped and the nested clones already find the record in
    // the map.
    idMap.assign(AcDbIdPair(source->objectId(), cloneId, true, isPrimary, true));
    for (const AcDbObjectId& id : owned) {
        if (id.database() != origin || isMapped(idMap, id))
            continue;
        AcDbObject* ownedObject = nullptr;
        if (acdbOpenAcDbObject(ownedObject, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        // Passed as not primary, because these objects come along with their owner. The status is
        // not evaluated: one that fails does not stop the rest.
        ownedObject->wblockClone(clone, ownedClone, idMap, false);
        if (ownedClone != nullptr)
            ownedClone->close();
        ownedObject->close();
    }
    // Handed back still open; closing it is up to the caller.
    clonedObject = clone;
    return Acad::eOk;
}
