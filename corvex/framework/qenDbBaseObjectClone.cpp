// Deep clone of a building-services entity into another drawing: its catalogue data (parts set,
// parts-data dictionary and record) is found in the destination or cloned there, and the id map
// re-points the clone to it.
#include "corvex/framework/qenDbBaseObject.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>

#include <array>

namespace {

// The destination id of source in the map; null when it is not mapped.
AcDbObjectId mapped(const AcDbIdMapping& idMap, const AcDbObjectId& source)
{
    AcDbIdPair pair(source, AcDbObjectId::kNull, false);
    return idMap.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}

bool isMapped(const AcDbIdMapping& idMap, const AcDbObjectId& source)
{
    AcDbIdPair pair(source, AcDbObjectId::kNull, false);
    return idMap.compute(pair);
}

// An id of the destination, or null (a clone's references still name the source drawing).
AcDbObjectId inDatabase(const AcDbObjectId& id, const AcDbDatabase* db)
{
    return !id.isNull() && id.database() == db ? id : AcDbObjectId::kNull;
}

// The set of that name in the destination; else the source set cloned into the destination's
// parts-sets root under that name (its dictionaries and records come along).
AcDbObjectId destinationSet(const AcDbObjectId& sourceSet, AcDbDatabase* dest, AcDbIdMapping& idMap)
{
    // A copy: the manager's answer lives in a buffer that the next call overwrites.
    const wchar_t* answered = qenPartsSetsManager::partsSetName(sourceSet);
    const CString name(answered != nullptr ? answered : L"");
    if (name.IsEmpty())
        return AcDbObjectId::kNull;
    if (const AcDbObjectId found = qenPartsSetsManager::findPartsSet(name, dest); !found.isNull())
        return found;
    AcDbObjectPointer<qenPartsSet> set(sourceSet, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(dest, AcDb::kForWrite);
    if (root == nullptr)
        return AcDbObjectId::kNull;
    AcDbObject* clone = nullptr;
    AcDbObjectId cloneId;
    if (set->deepClone(root, clone, idMap, false) == Acad::eOk && clone != nullptr) {
        if (root->setAt(name, clone, cloneId) != Acad::eOk)
            cloneId.setNull();
        clone->close();
    }
    root->close();
    return cloneId;
}

// The destination dictionary like the source one in the destination set; else a copy of the
// source dictionary appended to the set under its group, with the source's records cloned into it.
AcDbObjectId destinationDict(const AcDbObjectId& sourceDict, const AcDbObjectId& destSet, AcDbDatabase* dest,
                             AcDbIdMapping& idMap)
{
    if (const AcDbObjectId cloned = inDatabase(mapped(idMap, sourceDict), dest); !cloned.isNull())
        return cloned;
    AcDbObjectPointer<qenPartsSet> set(destSet, AcDb::kForWrite);
    if (set.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    if (const AcDbObjectId like = inDatabase(set->containsADictLikeThis(sourceDict), dest); !like.isNull())
        return like;
    AcDbObjectPointer<qenPartsDataDict> source(sourceDict, AcDb::kForRead);
    if (source.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    auto* copy = qenPartsDataDict::cast(source->isA() != nullptr ? source->isA()->create() : nullptr);
    if (copy == nullptr)
        return AcDbObjectId::kNull;
    if (copy->copyFrom(source.object()) != Acad::eOk) {
        delete copy;
        return AcDbObjectId::kNull;
    }
    const AcDbObjectId copyId = set->appendDict(copy, source->getSetGroupName());
    if (copyId.isNull()) {
        delete copy;
        return AcDbObjectId::kNull;
    }
    // The copy still lists the source's records: the map re-points it to their clones.
    idMap.assign(AcDbIdPair(sourceDict, copyId, true, false, true));
    for (const AcDbObjectId& recordId : source->getRecordIds()) {
        AcDbObjectPointer<qenPartsDataDictRecord> record(recordId, AcDb::kForRead);
        AcDbObject* clone = nullptr;
        if (record.openStatus() == Acad::eOk && record->deepClone(copy, clone, idMap, false) == Acad::eOk &&
            clone != nullptr)
            clone->close();
    }
    copy->close();
    return copyId;
}

// The record of the source's level values in the destination dictionary; else the source record
// cloned into it.
AcDbObjectId destinationRecord(const AcDbObjectId& sourceRecord, const AcDbObjectId& destDict, AcDbDatabase* dest,
                               AcDbIdMapping& idMap)
{
    if (const AcDbObjectId cloned = inDatabase(mapped(idMap, sourceRecord), dest); !cloned.isNull())
        return cloned;
    AcDbObjectPointer<qenPartsDataDictRecord> record(sourceRecord, AcDb::kForRead);
    AcDbObjectPointer<qenPartsDataDict> dict(destDict, AcDb::kForWrite);
    if (record.openStatus() != Acad::eOk || dict.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    std::array<double, qenPartsDataDictRecord::kLevels> levels{};
    for (int level = 1; level <= qenPartsDataDictRecord::kLevels; ++level)
        levels[static_cast<std::size_t>(level - 1)] = record->getLevelValue(level);
    AcDbObjectId found;
    switch (dict->getLeveldataCount()) {
    case 1: found = dict->getAt(levels[0]); break;
    case 2: found = dict->getAt(levels[0], levels[1]); break;
    case 3: found = dict->getAt(levels[0], levels[1], levels[2]); break;
    case 4: found = dict->getAt(levels[0], levels[1], levels[2], levels[3]); break;
    default: break;
    }
    if (!(found = inDatabase(found, dest)).isNull())
        return found;
    AcDbObject* clone = nullptr;
    if (record->deepClone(dict.object(), clone, idMap, false) != Acad::eOk || clone == nullptr)
        return AcDbObjectId::kNull;
    found = dict->appendRec(qenPartsDataDictRecord::cast(clone));
    clone->close();
    return found;
}

void mapWhereMissing(AcDbIdMapping& idMap, const AcDbObjectId& source, const AcDbObjectId& dest)
{
    if (!source.isNull() && !isMapped(idMap, source))
        idMap.assign(AcDbIdPair(source, dest, false, false, true));
}

}  // namespace

Acad::ErrorStatus qenDbBaseObject::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                                AcDbIdMapping& idMap, bool isPrimary) const
{
    return subDeepClone_bool(ownerObject, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus qenDbBaseObject::subDeepClone_bool(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                                     AcDbIdMapping& idMap, bool isPrimary) const
{
    const Acad::ErrorStatus es = AcDbEntity::subDeepClone(ownerObject, clonedObject, idMap, isPrimary);
    if (es != Acad::eOk)
        return es;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    if (context != AcDb::kDcInsert && context != AcDb::kDcInsertCopy)
        return es;
    AcDbDatabase* dest = nullptr;
    idMap.destDb(dest);
    qenDbBaseObject* clone = qenDbBaseObject::cast(clonedObject);
    if (dest == nullptr || dest == database() || clone == nullptr || m_partRecId.isNull())
        return es;
    const AcDbObjectId sourceRecord = clone->m_partRecId;
    if (sourceRecord.isNull() || sourceRecord.database() == dest || isMapped(idMap, sourceRecord))
        return es;

    // The clone names the source's catalogue objects until the map translates them.
    const AcDbObjectId sourceDict = getPartDictId();
    const AcDbObjectId sourceSet = getPartsSetId();
    clone->m_partDictId = sourceDict;
    clone->m_partsSetId = sourceSet;

    const AcDbObjectId destSet = sourceSet.isNull() ? AcDbObjectId::kNull : destinationSet(sourceSet, dest, idMap);
    const AcDbObjectId destDict =
        destSet.isNull() || sourceDict.isNull() ? AcDbObjectId::kNull : destinationDict(sourceDict, destSet, dest, idMap);
    const AcDbObjectId destRecord =
        destDict.isNull() ? AcDbObjectId::kNull : destinationRecord(sourceRecord, destDict, dest, idMap);

    mapWhereMissing(idMap, sourceRecord, destRecord);
    mapWhereMissing(idMap, sourceDict, destDict);
    mapWhereMissing(idMap, sourceSet, destSet);
    return es;
}
