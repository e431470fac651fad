#include "corvex/project/qenIsoManager.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CTranslationManager.h>

#include <memory>
#include <string>

namespace {

constexpr const wchar_t* kIsoDictName = L"QEN_ISO_DICT";
// Adding the dictionary is tried again only while the host answers that a handle is in use.
constexpr int kAddAttempts = 10;

}  // namespace

qenIsoManager* qenIsoManager::instance()
{
    static qenIsoManager manager;
    return &manager;
}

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
        Acad::ErrorStatus es = Acad::eHandleInUse;
        for (int attempt = 0; attempt < kAddAttempts && es == Acad::eHandleInUse; ++attempt) {
            es = nod->isWriteEnabled() ? Acad::eOk : nod->upgradeOpen();
            if (es == Acad::eOk)
                es = nod->setAt(kIsoDictName, created.get(), id);
        }
        if (es != Acad::eOk) {
            nod->close();
            return nullptr;
        }
        created.release()->close();
    }
    nod->close();
    AcDbDictionary* dict = nullptr;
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
    auto record = std::make_unique<qenIsoDictRec>();
    AcCmColor color;
    color.setColorIndex(2);
    record->setColor(color);
    record->setLineWeight(AcDb::kLnWt018);
    record->setKurzBezeichnung(key);
    record->setLangBezeichnung(CTranslationManager::GetInstance()->GetDataText(L"Neue Dämmung", pCorvexTranslation));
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
    const Acad::ErrorStatus es = dict->nameAt(recordId, name);
    dict->close();
    return es == Acad::eOk ? CString(name) : CString();
}

AcDbDictionaryIterator* qenIsoManager::newIterator(int /*iterationType*/, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return nullptr;
    AcDbDictionaryIterator* it = dict->newIterator();
    dict->close();
    return it;
}
