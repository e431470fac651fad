/*
 * The lookup and creation sit in getDict; getCount and newIterator open the table through it for
 * reading and close it again, so even a mere count can create a missing table.
 */
#include "corvex/project/qenNamedDictManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>

qenNamedDictManager::qenNamedDictManager(const wchar_t* dictName) : m_dictName(dictName) {}

AcDbDictionary* qenNamedDictManager::getDict(AcDbDatabase* db, AcDb::OpenMode mode)
{
    if (db == nullptr)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = nod->getAt(m_dictName, id);
    if (es == Acad::eKeyNotFound) {
        auto* created = new AcDbDictionary();
        // The named-object dictionary is opened for read first and upgraded only when an entry
        // must be added.
        es = nod->upgradeOpen();
        if (es == Acad::eOk)
            es = nod->setAt(m_dictName, created, id);
        if (es != Acad::eOk) {
            // Without a successful setAt the database does not own the new dictionary, so it is
            // deleted here.
            delete created;
            nod->close();
            return nullptr;
        }
        // Now the database owns it, so it is closed, which also lets it be reopened below in the
        // caller's mode.
        created->close();
    }
    nod->close();
    if (es != Acad::eOk)
        return nullptr;
    AcDbDictionary* dict = nullptr;
    return acdbOpenObject(dict, id, mode) == Acad::eOk ? dict : nullptr;
}

int qenNamedDictManager::getCount(AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return 0;
    const int count = dict->numEntries();
    dict->close();
    return count;
}

AcDbDictionaryIterator* qenNamedDictManager::newIterator(int /*iterationType*/, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return nullptr;
    AcDbDictionaryIterator* it = dict->newIterator();
    dict->close();
    return it;
}
