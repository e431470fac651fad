/*
 * Finds, creates, lists and imports the insulation kinds of a drawing. Each operation reaches the
 * dictionary through getDict, which treats a null database as the working drawing and creates the
 * dictionary when it is missing, so even a lookup can change the drawing. Whoever gets a
 * dictionary from it must close it. An import reads a second drawing into memory, clones its
 * entries and then redirects their material and linetype, because the source drawing is freed at
 * the end.
 */
#include "corvex/project/qenIsoManager.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <halvik/qenDbIdUtil.h>
#include <halvik/qenDwgLoad.h>
#include <halcore/CTranslationManager.h>

#include <memory>
#include <string>

namespace {

constexpr const wchar_t* kIsoDictName = L"QEN_ISO_DICT";
// Adding the dictionary is tried again only while the host answers that a handle is in use.
constexpr int kAddAttempts = 10;

// The target's linetype of the source linetype's name, cloned into target when missing; null
// when there is none.
AcDbObjectId linetypeIn(AcDbDatabase* target, AcDbObjectId sourceLinetype)
{
    AcDbSymbolTableRecord* source = nullptr;
    if (sourceLinetype.isNull() || acdbOpenObject(source, sourceLinetype, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    std::wstring name;
    source->getName(name);
    source->close();
    AcDbLinetypeTable* table = nullptr;
    if (target->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    const bool found = table->getAt(name.c_str(), id) == Acad::eOk;
    table->close();
    // A linetype of the same name in the target wins, even if its definition differs from the
    // source's.
    if (found)
        return id;
    // The name is missing in the target, so the record is cloned with the target's linetype table
    // as its owner.
    AcDbObjectIdArray ids;
    ids.append(sourceLinetype);
    AcDbIdMapping mapping;
    if (target->wblockCloneObjects(ids, target->linetypeTableId(), mapping, AcDb::kDrcIgnore) != Acad::eOk)
        return AcDbObjectId::kNull;
    // The pair starts with only the source id; compute looks it up in the mapping and fills in the
    // id of the clone.
    AcDbIdPair pair(sourceLinetype, AcDbObjectId::kNull, false);
    return mapping.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}

// The clone's material and linetype still point into the source drawing: mapped to the
// target's objects of the same names, copied there when missing.
void relinkClone(AcDbObjectId cloneId, AcDbDatabase* target, AcDbDatabase* source)
{
    qenIsoDictRec* clone = nullptr;
    if (acdbOpenObject(clone, cloneId, AcDb::kForWrite) != Acad::eOk)
        return;
    // Stays null unless the clone's material lies in the source and can be opened, so
    // setMaterialId below clears the reference in the other cases instead of leaving one into the
    // source drawing.
    AcDbObjectId material;
    AcDbMaterial* sourceMaterial = nullptr;
    if (!clone->materialId().isNull() && clone->materialId().database() == source &&
        acdbOpenObject(sourceMaterial, clone->materialId(), AcDb::kForRead) == Acad::eOk) {
        // The name is copied out so that the material can be closed before the lookup by name.
        const CString name(sourceMaterial->name());
        sourceMaterial->close();
        material = LoadMaterialFromDb(target, source, name);
    }
    clone->setMaterialId(material);
    // A linetype already in the target is kept. A null one is passed on too, and linetypeIn
    // answers null for it.
    if (clone->linetypeId().database() != target)
        clone->setLinetypeId(linetypeIn(target, clone->linetypeId()));
    clone->close();
}

}  // namespace

qenIsoManager* qenIsoManager::instance()
{
    static qenIsoManager manager;
    return &manager;
}

// Null means no database, or a dictionary that could not be created or opened in the requested
// mode.
AcDbDictionary* qenIsoManager::getDict(AcDbDatabase* db, AcDb::OpenMode mode)
{
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    if (nod->getAt(kIsoDictName, id) != Acad::eOk) {
        auto created = std::make_unique<AcDbDictionary>();
        // Starts with the status that the loop retries on, so that the first attempt runs; any
        // other result, success included, ends it.
        Acad::ErrorStatus es = Acad::eHandleInUse;
        for (int attempt = 0; attempt < kAddAttempts && es == Acad::eHandleInUse; ++attempt) {
            // An earlier attempt may already have gained write access before setAt failed, and
            // then no second upgrade is made.
            es = nod->isWriteEnabled() ? Acad::eOk : nod->upgradeOpen();
            if (es == Acad::eOk)
                es = nod->setAt(kIsoDictName, created.get(), id);
        }
        if (es != Acad::eOk) {
            nod->close();
            return nullptr;
        }
        // Once setAt succeeds the database owns the dictionary, so it is released and closed, not
        // deleted. On the failure path the unique_ptr still owns it and frees it.
        created.release()->close();
    }
    nod->close();
    AcDbDictionary* dict = nullptr;
    // Opened anew by id, so a dictionary just created and one found come back in the same
    // requested mode.
    if (acdbOpenObject(dict, id, mode) != Acad::eOk)
        return nullptr;
    return dict;
}

AcDbObjectId qenIsoManager::findIsoDictRec(const CString& key, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (dict->getAt(key, id) != Acad::eOk)
        id.setNull();
    dict->close();
    return id;
}

// A key already in use gives null, not the existing record; findIsoDictRec is the way to get that
// one.
AcDbObjectId qenIsoManager::createNewIsoDictRec(AcDbDatabase* db, const CString& key)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForWrite);
    if (dict == nullptr)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (dict->has(key)) {
        dict->close();
        return AcDbObjectId::kNull;
    }
    // Filled before it enters the dictionary. The output type is left empty, so a new kind reports
    // eM2 until it is set.
    auto record = std::make_unique<qenIsoDictRec>();
    AcCmColor color;
    color.setColorIndex(2);
    record->setColor(color);
    record->setLineWeight(AcDb::kLnWt018);
    record->setKurzBezeichnung(key);
    record->setLangBezeichnung(CTranslationManager::GetInstance()->GetDataText(L"Neue Dämmung", pCorvexTranslation));
    // Ownership passes to the database only on success; otherwise the unique_ptr deletes the
    // record and the caller gets null.
    if (dict->setAt(key, record.get(), id) == Acad::eOk)
        record.release()->close();
    else
        id.setNull();
    dict->close();
    return id;
}

CString qenIsoManager::getIsoStrId(AcDbObjectId recordId, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return CString();
    std::wstring name;
    // Looks up the key from the id, the reverse of findIsoDictRec; an id that is not an entry
    // gives an empty string.
    const Acad::ErrorStatus es = dict->nameAt(recordId, name);
    dict->close();
    return es == Acad::eOk ? CString(name) : CString();
}

// The iteration type is ignored. The iterator belongs to the caller, who must delete it.
AcDbDictionaryIterator* qenIsoManager::newIterator(int /*iterationType*/, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return nullptr;
    AcDbDictionaryIterator* it = dict->newIterator();
    dict->close();
    return it;
}

bool qenIsoManager::loadIsoDictFromFile(const CString& file, AcDbDatabase* db)
{
    // Resolved here although getDict would do it too, because relinkClone compares ids against the
    // actual target database.
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return false;
    // Built without default contents, as readDwgFile needs an empty database to read into.
    auto source = std::make_unique<AcDbDatabase>(false, true);
    if (source->readDwgFile(file.GetString(), AcDbDatabase::kForReadAndReadShare) != Acad::eOk)
        return false;
    AcDbDictionary* target = getDict(db, AcDb::kForRead);
    if (target == nullptr)
        return false;
    const AcDbObjectId targetId = target->objectId();
    target->close();
    // A file without the dictionary gets an empty one in memory only, so it brings in nothing and
    // the result is still true.
    AcDbDictionary* kinds = getDict(source.get(), AcDb::kForRead);
    if (kinds == nullptr)
        return false;
    // The ids are gathered first so that the source dictionary is closed before any cloning
    // starts.
    AcDbObjectIdArray entries;
    {
        const std::unique_ptr<AcDbDictionaryIterator> it(kinds->newIterator());
        for (; it && !it->done(); it->next())
            entries.append(it->objectId());
    }
    kinds->close();
    for (const AcDbObjectId& entry : entries) {
        const AcDbObjectId clone = cloneDictEntry(entry, targetId, AcDb::kDrcReplace, false);
        // An entry that could not be cloned is skipped and the rest go on, so true means that the
        // file was read, not that each kind arrived.
        if (!clone.isNull())
            relinkClone(clone, db, source.get());
    }
    return true;
}
