// QENTARVARS: construction, binding, init functions, reset and the variables dictionaries.
#include "halvik/QENTARVARS.h"
#include "halvik/qenVarsLookupCache.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObject.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <win/Path.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const wchar_t* kDictName = L"qeNtar";
constexpr const wchar_t* kObjectDictName = L"qeNtarObjectDict";

QENTARVARS* gQeNtarVars = nullptr;

// The opened entry as a dictionary; an entry of another class is closed again.
Acad::ErrorStatus castToDict(AcDbObject* entry, AcDbDictionary*& dict)
{
    // Mostly a dictionary itself: no walk up the classes.
    dict = entry->isA() == AcDbDictionary::desc() ? static_cast<AcDbDictionary*>(entry) : AcDbDictionary::cast(entry);
    if (!dict) {
        entry->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}

// Null and already registered functions are dropped, so no init function runs twice in one pass.
// Appending keeps the registration order that runAll follows.
void addOnce(std::vector<VarsInitFunc>& funcs, VarsInitFunc func)
{
    if (func && std::find(funcs.begin(), funcs.end(), func) == funcs.end())
        funcs.push_back(func);
}

// An unregistered function changes nothing, and the remaining functions keep their order.
void removeFrom(std::vector<VarsInitFunc>& funcs, VarsInitFunc func)
{
    funcs.erase(std::remove(funcs.begin(), funcs.end(), func), funcs.end());
}

}  // namespace

QENTARVARS* GetQeNtarVarsPtr() { return gQeNtarVars; }

void createQeNtarVars()
{
    // A repeated call keeps the existing store with its registered functions. The new store is
    // unbound, so its constructor runs no init function.
    if (!gQeNtarVars)
        gQeNtarVars = new QENTARVARS();
}

void destroyQeNtarVars()
{
    delete gQeNtarVars;
    // Cleared so that GetQeNtarVarsPtr answers null afterwards, which erase and newInit test for.
    gQeNtarVars = nullptr;
}

QENTARVARS::QENTARVARS(AcDbDatabase* db, VarsInitFunc cfgInit, VarsInitFunc dwgInit, VarsInitFunc memInit)
    : m_dictName(kDictName), m_pDb(db), m_unbound(db == nullptr)
{
    addOnce(m_cfgInitFuncs, cfgInit);
    addOnce(m_dwgInitFuncs, dwgInit);
    addOnce(m_memInitFuncs, memInit);
    // Runs only after all three lists are filled. The init functions are called from within this
    // constructor, so they have to work on the store passed to them, which need not be the
    // process-wide one.
    if (db)
        initDwg();
}

QENTARVARS::~QENTARVARS() = default;

AcDbDatabase* QENTARVARS::GetDatabase()
{
    // An unbound store asks again on every call and so follows a change of the working database;
    // m_pDb is then just the last answer. A bound store keeps its database.
    if (m_unbound || !m_pDb)
        m_pDb = acdbHostApplicationServices()->workingDatabase();
    return m_pDb;
}

void QENTARVARS::SetDatabase(AcDbDatabase* db)
{
    m_pDb = db;
    m_unbound = db == nullptr;
}

void QENTARVARS::AddCfgInitFunc(VarsInitFunc func) { addOnce(m_cfgInitFuncs, func); }
void QENTARVARS::AddDwgInitFunc(VarsInitFunc func) { addOnce(m_dwgInitFuncs, func); }
void QENTARVARS::AddMemInitFunc(VarsInitFunc func) { addOnce(m_memInitFuncs, func); }
void QENTARVARS::RemoveCfgInitFunc(VarsInitFunc func) { removeFrom(m_cfgInitFuncs, func); }
void QENTARVARS::RemoveDwgInitFunc(VarsInitFunc func) { removeFrom(m_dwgInitFuncs, func); }
void QENTARVARS::RemoveMemInitFunc(VarsInitFunc func) { removeFrom(m_memInitFuncs, func); }

void QENTARVARS::runAll(const std::vector<VarsInitFunc>& funcs, QENTARVARS* store)
{
    // A copy: an init function may register or remove functions.
    const std::vector<VarsInitFunc> run = funcs;
    for (VarsInitFunc func : run)
        func(store);
}

bool QENTARVARS::initCfg(const CString& path)
{
    // Remembered because reset deletes the file under this path.
    m_cfgFile = path;
    CQeNtarVarsMgr::GetInstance()->LoadCfgFile(path);
    // Runs after the load, so an init function that uses make finds the loaded values and leaves
    // them unchanged.
    runAll(m_cfgInitFuncs, this);
    return true;
}

bool QENTARVARS::initDwg()
{
    // Without a database the drawing functions are skipped, and the result is still true.
    if (GetDatabase())
        runAll(m_dwgInitFuncs, this);
    return true;
}

bool QENTARVARS::initMem()
{
    runAll(m_memInitFuncs, this);
    return true;
}

bool QENTARVARS::reset(bool reinit)
{
    // The lock is held until the function returns, so the init functions run under it too. If it
    // is refused, the drawing's dictionary stays as it is and only the configuration part is
    // reset.
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() == Acad::eOk) {
        AcDbDictionary* dict = nullptr;
        // A failure here returns before the configuration variables or their file are touched.
        if (openDict(dict, AcDb::kForWrite) != Acad::eOk)
            return false;
        dict->erase();
        dict->close();
    }
    CQeNtarVarsMgr::GetInstance()->resetVars();
    if (!m_cfgFile.IsEmpty()) {
        // With an error code, remove reports a missing or locked file there instead of throwing.
        std::error_code ec;
        std::filesystem::remove(qenwin::toNativePath(m_cfgFile.GetString()), ec);
    }
    if (reinit) {
        runAll(m_cfgInitFuncs, this);
        runAll(m_memInitFuncs, this);
        runAll(m_dwgInitFuncs, this);
    }
    return true;
}

bool QENTARVARS::reset(AcDbObjectId id)
{
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() != Acad::eOk)
        return true;
    AcDbDictionary* dict = nullptr;
    // Opening for writing creates a missing dictionary first, so an object without variables also
    // ends in a successful erase.
    if (openWirtDict(dict, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    // The status is kept because the dictionary has to be closed whether or not the erase worked.
    const Acad::ErrorStatus es = dict->erase();
    dict->close();
    return es == Acad::eOk;
}

void QENTARVARS::erase()
{
    if (QENTARVARS* store = GetQeNtarVarsPtr())
        store->reset(false);
}

void QENTARVARS::newInit()
{
    if (QENTARVARS* store = GetQeNtarVarsPtr())
        store->reset(true);
}

bool QENTARVARS::save() { return CQeNtarVarsMgr::GetInstance()->SaveCfgFile(); }

Acad::ErrorStatus QENTARVARS::openDict(AcDbDictionary*& dict, AcDb::OpenMode mode)
{
    dict = nullptr;
    AcDbDatabase* db = GetDatabase();
    if (!db)
        return Acad::eNotApplicable;
    AcDbDictionary* nod = nullptr;
    // Opened for writing whatever mode is asked for, since a missing entry is added to it below.
    Acad::ErrorStatus es = db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    AcDbObject* entry = nullptr;
    // The entry's id from the last look-up while the drawing has not changed since.
    qenVarsLookupCache& cache = qenVarsLookupCache::instance();
    // With a known id the entry is opened directly, without the search by name; mode applies to
    // the entry alone.
    if (AcDbObjectId known; cache.dictId(db, m_dictName, known)) {
        es = acdbOpenObject(entry, known, mode);
        nod->close();
        return es != Acad::eOk ? es : castToDict(entry, dict);
    }
    es = nod->getAt(m_dictName, entry, mode);
    if (es == Acad::eKeyNotFound) {
        auto* created = new AcDbDictionary;
        AcDbObjectId id;
        // After a successful setAt the database owns the new dictionary, so it may only be closed.
        // After a failure it still belongs to this function and is deleted.
        if (nod->setAt(m_dictName, created, id) == Acad::eOk)
            created->close();
        else
            delete created;
        // Fetched again so that the entry is open in the caller's mode; if the insertion failed,
        // this look-up supplies the error to return.
        es = nod->getAt(m_dictName, entry, mode);
    }
    // Closed before the status is tested, so no return path leaves it open.
    nod->close();
    if (es != Acad::eOk)
        return es;
    cache.keepDictId(db, m_dictName, entry->objectId());
    return castToDict(entry, dict);
}

Acad::ErrorStatus QENTARVARS::openWirtDict(AcDbDictionary*& dict, const AcDbObject* obj, AcDb::OpenMode mode)
{
    dict = nullptr;
    if (!obj)
        return Acad::eNullObjectPointer;
    if (obj->extensionDictionary().isNull()) {
        // Reading does not create an extension dictionary: the object simply has no variables.
        if (mode != AcDb::kForWrite)
            return Acad::eKeyNotFound;
        // The caller's object may be open for reading only: it is upgraded and left so.
        auto* writable = const_cast<AcDbObject*>(obj);
        Acad::ErrorStatus es = writable->upgradeOpen();
        // eWasOpenForWrite means the object was already open for writing, which is just as good
        // here.
        if (es != Acad::eOk && es != Acad::eWasOpenForWrite)
            return es;
        es = writable->createExtensionDictionary();
        if (es != Acad::eOk)
            return es;
        AcDbDictionary* xdict = nullptr;
        es = acdbOpenObject(xdict, obj->extensionDictionary(), AcDb::kForWrite);
        if (es != Acad::eOk)
            return es;
        // Hard ownership makes wblock cloning follow the entries, so they go along with the
        // object.
        xdict->setTreatElementsAsHard(true);
        xdict->close();
    }
    AcDbDictionary* xdict = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(xdict, obj->extensionDictionary(), AcDb::kForRead);
    if (es != Acad::eOk)
        return es;
    AcDbObject* entry = nullptr;
    es = xdict->getAt(kObjectDictName, entry, mode);
    if (es == Acad::eKeyNotFound) {
        auto* created = new AcDbDictionary;
        created->setTreatElementsAsHard(true);
        AcDbObjectId id;
        // The extension dictionary was opened for reading, so it must be upgraded before setAt. If
        // either step fails, the new dictionary has no owner and is deleted.
        if (xdict->upgradeOpen() == Acad::eOk && xdict->setAt(kObjectDictName, created, id) == Acad::eOk)
            created->close();
        else
            delete created;
        es = xdict->getAt(kObjectDictName, entry, mode);
    }
    xdict->close();
    if (es != Acad::eOk)
        return es;
    // Mostly a dictionary itself: no walk up the classes.
    dict = entry->isA() == AcDbDictionary::desc() ? static_cast<AcDbDictionary*>(entry) : AcDbDictionary::cast(entry);
    if (!dict) {
        entry->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}

Acad::ErrorStatus QENTARVARS::openWirtDict(AcDbDictionary*& dict, const AcDbObjectId& id, AcDb::OpenMode mode)
{
    dict = nullptr;
    AcDbObject* obj = nullptr;
    const Acad::ErrorStatus opened = acdbOpenObject(obj, id, AcDb::kForRead);
    if (opened != Acad::eOk)
        return opened;
    const Acad::ErrorStatus es = openWirtDict(dict, obj, mode);
    // Closes the object on success and failure alike; on success the dictionary stays open for the
    // caller to close.
    obj->close();
    return es;
}
