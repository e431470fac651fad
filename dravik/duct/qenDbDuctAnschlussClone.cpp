// The connector of a duct connection end on its way into another drawing: sleeves and spigots
// are chosen there anew, connector definitions and frame-connector catalogue records are found
// there or cloned along.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "dravik/duct/qenDbDuctAnschlussRecords.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>

using namespace qenDuctAnschlussRecords;

// ---- deep clone ---------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuctAnschluss::deepClone(qenDbDuctAnschluss* clone, AcDbIdMapping& idMap, bool isPrimary)
{
    // A clone without a connector has nothing to carry over. This and the other early exits answer
    // eOk, so a connector that could not be carried over is not reported as an error.
    if (clone == nullptr || m_recIdVerbinder.isNull())
        return Acad::eOk;
    const AcDb::DeepCloneType context = idMap.deepCloneContext();
    AcDbDatabase* origin = nullptr;
    AcDbDatabase* destination = nullptr;
    idMap.origDb(origin);
    idMap.destDb(destination);
    // Ids stay valid inside one drawing, so the work below runs just for an insert from one
    // database into another; other clone contexts leave the clone as it is.
    if ((context != AcDb::kDcInsert && context != AcDb::kDcInsertCopy) || origin == destination ||
        destination == nullptr)
        return Acad::eOk;
    AcDbIdPair mapped(clone->m_recIdVerbinder, AcDbObjectId::kNull, false);
    // compute() looks the connector up in the map. Without this exit, a second end with the same
    // connector would search and clone again what an earlier end has already entered.
    if (clone->m_recIdVerbinder.database() == destination || idMap.compute(mapped))
        return Acad::eOk;
    const int profil = profilOf(*this);
    const lueftungAnschlussProperty kind = clone->getAnschlussTyp();
    // Sleeves and spigots do not go through the id map: the clone selects its own by its kind and
    // by the profile of the source end.
    if (kind == eMuffe || kind == eSchaft) {
        clone->selectMuffeSchaft(kind, profil);
        return Acad::eOk;
    }
    if (profil != kRechteck || (kind != eVerbinderDefinition && kind != eRahmenverbinder))
        return Acad::eOk;
    // Enters a translation unless the map already has one for the source id, since the nested
    // deepClone calls below work on the same idMap. A null target is dropped, so the result of a
    // failed search can be passed as it is.
    auto mapOnce = [&](const AcDbObjectId& from, const AcDbObjectId& to) {
        AcDbIdPair known(from, AcDbObjectId::kNull, false);
        if (!to.isNull() && !idMap.compute(known))
            idMap.assign(AcDbIdPair(from, to, true, isPrimary));
    };
    // A connector definition: the destination's entry of the same layer key, else a clone there.
    CString layerKey;
    bool definition = false;
    {
        // The typed open doubles as a type test: a record of another class does not open and
        // definition stays false. The block closes the record before it is opened again for
        // cloning.
        AcDbObjectPointer<qenDbVerbinderDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
        if (source.openStatus() == Acad::eOk) {
            definition = true;
            layerKey = source->getLayerkuerzel();
        }
    }
    qenDbVerbinderDict* definitions = qenDbVerbinderDict::instance();
    if (definition) {
        AcDbObjectId target = definitions->getAtLayerkuerzel(layerKey, destination);
        if (target.isNull()) {
            AcDbDictionary* dict = definitions->getDict(destination, AcDb::kForWrite);
            AcDbObjectPointer<qenDbVerbinderDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
            if (dict != nullptr && source.openStatus() == Acad::eOk) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(dict, copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    // setAt() fills target with the id of the new entry. If it fails, the id of
                    // the copy itself is taken, so the mapping still leads to the clone.
                    if (dict->setAt(layerKey, copy, target) != Acad::eOk)
                        target = copy->objectId();
                    // deepClone() hands the copy back open; it has to be closed here, as does the
                    // dictionary below.
                    copy->close();
                }
            }
            if (dict != nullptr)
                dict->close();
        }
        mapOnce(m_recIdVerbinder, target);
        return Acad::eOk;
    }
    if (!opensAs(m_recIdVerbinder, qenDbRahmenverbinderDataDictRecord::desc()))
        return Acad::eOk;
    // A frame-connector catalogue record: the set of the same name, its dictionary like the
    // source's, its record of the same size limit, each cloned where the destination lacks it.
    const AcDbObjectId sourceSet = m_setIdVerbinder;
    const AcDbObjectId sourceDict = m_dictIdVerbinder;
    // The set name is the key under which the destination is searched; without one there is
    // nothing to match and no id is mapped.
    const wchar_t* name = qenPartsSetsManager::partsSetName(sourceSet);
    if (name == nullptr)
        return Acad::eOk;
    const CString setName = name;
    AcDbObjectId targetSet = qenPartsSetsManager::findPartsSet(setName, destination);
    if (targetSet.isNull()) {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(destination, AcDb::kForWrite);
        AcDbObjectPointer<AcDbObject> source(sourceSet, AcDb::kForRead);
        if (root != nullptr && source.openStatus() == Acad::eOk) {
            AcDbObject* copy = nullptr;
            if (source->deepClone(root, copy, idMap, true) == Acad::eOk && copy != nullptr) {
                if (root->setAt(setName, copy, targetSet) != Acad::eOk)
                    targetSet = copy->objectId();
                copy->close();
            }
        }
        if (root != nullptr)
            root->close();
    }
    // Dictionary and record hang below the set, so without a set in the destination neither can be
    // placed.
    if (targetSet.isNull())
        return Acad::eOk;
    AcDbObjectId targetDict;
    {
        // Open for write, because a missing dictionary is appended to this set. The block closes
        // the set again before the record is handled.
        AcDbObjectPointer<qenPartsSet> set(targetSet, AcDb::kForWrite);
        if (set.openStatus() != Acad::eOk)
            return Acad::eOk;
        targetDict = set->containsADictLikeThis(sourceDict);
        if (targetDict.isNull()) {
            AcDbObjectPointer<qenPartsDataDict> source(sourceDict, AcDb::kForRead);
            if (source.openStatus() == Acad::eOk) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(set.object(), copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    qenPartsDataDict* dict = qenPartsDataDict::cast(copy);
                    // A copy of the expected class is appended under the group name of the source;
                    // for another class only its id is kept.
                    targetDict = dict != nullptr ? set->appendDict(dict, source->getSetGroupName()) : copy->objectId();
                    copy->close();
                }
            }
        }
    }
    AcDbObjectId targetRecord;
    {
        // A null targetDict does not open, which leaves targetRecord null as well.
        AcDbObjectPointer<qenPartsDataDict> dict(targetDict, AcDb::kForWrite);
        AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> source(m_recIdVerbinder, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk && source.openStatus() == Acad::eOk) {
            // The size limit is the key: a source record with groesseMax 1000 asks for the
            // destination's entry at 1000 and is cloned only if none is found.
            targetRecord = dict->getAt(source->groesseMax);
            if (targetRecord.isNull()) {
                AcDbObject* copy = nullptr;
                if (source->deepClone(dict.object(), copy, idMap, isPrimary) == Acad::eOk && copy != nullptr) {
                    qenPartsDataDictRecord* record = qenPartsDataDictRecord::cast(copy);
                    targetRecord = record != nullptr ? dict->appendRec(record) : copy->objectId();
                    copy->close();
                }
            }
        }
    }
    // The end refers to its connector by three ids: record, dictionary and set. All three need a
    // translation, and mapOnce passes over those that stayed null.
    mapOnce(m_recIdVerbinder, targetRecord);
    mapOnce(sourceDict, targetDict);
    mapOnce(sourceSet, targetSet);
    return Acad::eOk;
}
