/*
 * Finds the display configurations of a drawing and creates them on first request, so a mere
 * lookup can write to the drawing. Entries of the named objects dictionary go through
 * namedEntry(), those in a viewport's extension dictionary through viewportEntry(), and both hand
 * new objects to addEntry(), which closes them again. The variants taking an open mode open the id
 * found this way. The global database and the quick-access tables are module-wide state without a
 * lock. The manager object itself files no data of its own but a version number.
 */
#include "corvex/display/qenDispCfgManager.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgFiling.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTableRecord.h>

#include <functional>
#include <map>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenDispCfgManager, AcDbObject, L"QENDISPCFGMANAGER", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDispCfgManager, AcDbObject, hCorvexInstance);

void qenDispCfgManager::rxInit(AppNameChangeFuncPtr appNameChange)
{
    // Must come first: it creates the class descriptor the callback is attached to.
    rxInit();
    if (gpDesc != nullptr)
        gpDesc->setAppNameCallback(appNameChange);
}

namespace {

// Module-wide state of the manager.
std::vector<AcDbDatabase*> s_quickDatabases;
// Parallel to s_quickDatabases: equal indices belong together, so entries are removed from both at
// once.
std::vector<AcDbObjectId> s_quickDbCfgIds;
std::map<AcDbObjectId, AcDbObjectId> s_quickVpCfgIds;
AcDbDatabase* s_globalDb = nullptr;

const wchar_t* const kDbDispCfgKey = L"QEN_DB_DISP_CFG";
const wchar_t* const kVpDispCfgKey = L"QEN_VP_DISP_CFG";
const wchar_t* const kManagerKey = L"QEN_DISP_CFG_MAN";
constexpr int kMaxSegmentsForJigging = 16;

AcDbDatabase* orWorking(AcDbDatabase* db)
{
    return db != nullptr ? db : acdbHostApplicationServices()->workingDatabase();
}

// Adds a new object under key to a dictionary open for write and closes it; prepare runs on the
// object once it belongs to the drawing. The null id (and the object gone) when adding fails.
AcDbObjectId addEntry(AcDbDictionary* dict, const wchar_t* key, AcDbObject* object,
                      const std::function<void(AcDbObject*)>& prepare = {})
{
    AcDbObjectId id;
    if (dict->setAt(key, object, id) != Acad::eOk) {
        // A failed setAt() can leave the object already in the database. It must then be erased
        // and closed; only an object that never got there may be deleted.
        if (object->isPersistent()) {
            object->erase();
            object->close();
        } else {
            delete object;
        }
        return AcDbObjectId::kNull;
    }
    // Runs before the close, while the new object is still open for write.
    if (prepare)
        prepare(object);
    object->close();
    return id;
}

// The entry of the named objects dictionary, made by make when missing and the dictionary can be
// opened for write.
AcDbObjectId namedEntry(AcDbDatabase* db, const wchar_t* key, const std::function<AcDbObject*()>& make,
                        const std::function<void(AcDbObject*)>& prepare = {})
{
    db = orWorking(db);
    if (db == nullptr)
        return AcDbObjectId::kNull;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    const Acad::ErrorStatus es = nod->getAt(key, id);
    // The object is made only once the dictionary is writable, so a refused upgrade leaves nothing
    // to free. The status is then still eKeyNotFound, and the branch below returns the null id.
    if (es == Acad::eKeyNotFound && nod->upgradeOpen() == Acad::eOk)
        id = addEntry(nod, key, make(), prepare);
    else if (es != Acad::eOk)
        id.setNull();
    nod->close();
    return id;
}

bool isViewport(const AcDbObject* object)
{
    if (object->isKindOf(AcDbViewportTableRecord::desc()))
        return true;
    // The layout viewport class is looked up by name at run time; while it is not registered, only
    // viewport table records count as viewports.
    const AcRxClass* layoutViewport = acrxFindAcRxClass(L"AcDbViewport");
    return layoutViewport != nullptr && object->isKindOf(layoutViewport);
}

// The configuration in a viewport's extension dictionary, added under the document lock when
// missing; the null id when the dictionary does not open or the entry cannot be made.
AcDbObjectId viewportEntry(AcDbObjectId extensionDictionary)
{
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, extensionDictionary, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    const Acad::ErrorStatus es = dict->getAt(kVpDispCfgKey, id);
    if (es == Acad::eKeyNotFound) {
        // Cleared first, because a failed lock or upgrade skips addEntry() and this value is
        // returned.
        id.setNull();
        // Held until the end of this block, which covers both the upgrade and the adding.
        const AcAxDocLock lock(dict->database());
        if (lock.lockStatus() == Acad::eOk && dict->upgradeOpen() == Acad::eOk)
            id = addEntry(dict, kVpDispCfgKey, new qenVpDispCfg());
    } else if (es != Acad::eOk) {
        id.setNull();
    }
    dict->close();
    return id;
}

template <class T>
T* openAs(AcDbObjectId id, AcDb::OpenMode mode)
{
    T* object = nullptr;
    if (id.isNull() || acdbOpenObject(object, id, mode) != Acad::eOk)
        return nullptr;
    return object;
}

}  // namespace

qenDispCfgManager::qenDispCfgManager() = default;
qenDispCfgManager::~qenDispCfgManager() = default;

int qenDispCfgManager::BirthVersion() const { return m_BirthVersionqenDispCfgManager; }
int qenDispCfgManager::CurrentVersion() const { return m_CurrentVersionqenDispCfgManager; }

int qenDispCfgManager::version() const
{
    assertReadEnabled();
    return m_version;
}

AcDbObjectId qenDispCfgManager::getDbDispCfg(AcDbDatabase* db)
{
    // The defaults are set only on a configuration created here; one found under the key is
    // returned as stored.
    return namedEntry(
        db, kDbDispCfgKey, [] { return new qenDbDispCfg(); },
        [](AcDbObject* cfg) { static_cast<qenDbDispCfg*>(cfg)->initDefaults(); });
}

qenDbDispCfg* qenDispCfgManager::getDbDispCfg(AcDbDatabase* db, AcDb::OpenMode mode)
{
    return openAs<qenDbDispCfg>(getDbDispCfg(db), mode);
}

AcDbObjectId qenDispCfgManager::getVpDispCfg(AcDbDatabase* db, AcDbObjectId viewportId)
{
    // Matters only for the default configuration at the end; a viewport's own entry goes into the
    // database the viewport belongs to.
    db = orWorking(db);
    AcDbObject* viewport = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(viewport, viewportId, AcDb::kForRead);
    // An object of another class is closed at once and its status replaced, which leads to the
    // default configuration below.
    if (es == Acad::eOk && !isViewport(viewport)) {
        viewport->close();
        es = Acad::eNotThatKindOfClass;
    }
    if (es == Acad::eOk) {
        AcDbObjectId extension = viewport->extensionDictionary();
        if (extension.isNull()) {
            // The document is locked only when an extension dictionary has to be created; an
            // existing one needs no write access to the viewport.
            const AcAxDocLock lock(viewport->database());
            es = lock.lockStatus();
            if (es == Acad::eOk)
                es = viewport->upgradeOpen();
            if (es == Acad::eOk)
                es = viewport->createExtensionDictionary();
            extension = viewport->extensionDictionary();
        }
        // Closed on success and failure alike, before the extension dictionary is opened.
        viewport->close();
        if (es == Acad::eOk)
            return viewportEntry(extension);
    }
    // These three give the drawing's default: no viewport, a foreign object, or a viewport that
    // other readers keep from being upgraded. Other failures, such as a refused document lock,
    // give the null id.
    if (es == Acad::eNullObjectId || es == Acad::eNotThatKindOfClass || es == Acad::eHadMultipleReaders)
        return namedEntry(db, kVpDispCfgKey, [] { return new qenVpDispCfg(); });
    return AcDbObjectId::kNull;
}

qenVpDispCfg* qenDispCfgManager::getVpDispCfg(AcDbDatabase* db, AcDbObjectId viewportId,
                                              AcDb::OpenMode mode)
{
    return openAs<qenVpDispCfg>(getVpDispCfg(db, viewportId), mode);
}

AcDbObjectId qenDispCfgManager::reactorInstanceId(AcDbDatabase* db)
{
    return namedEntry(db, kManagerKey, [] { return new qenDispCfgManager(); });
}

int qenDispCfgManager::maxSegmentsForJigging() { return kMaxSegmentsForJigging; }

void qenDispCfgManager::setGlobalDb(AcDbDatabase* db) { s_globalDb = db; }

AcDbDatabase* qenDispCfgManager::getGlobalDb() { return s_globalDb; }

void qenDispCfgManager::cleanQuickAccess()
{
    s_quickDatabases.clear();
    s_quickDbCfgIds.clear();
    s_quickVpCfgIds.clear();
}

Acad::ErrorStatus qenDispCfgManager::open(qenDispCfgManager*& manager, AcDbObjectId id,
                                          AcDb::OpenMode mode)
{
    return acdbOpenObject(manager, id, mode);
}

Acad::ErrorStatus qenDispCfgManager::openTrans(qenDispCfgManager*& manager, AcDbObjectId id,
                                               AcDb::OpenMode mode)
{
    return qenDispCfgFiling::openTrans(manager, id, mode);
}

void qenDispCfgManager::goodbye(const AcDbObject* dbObj)
{
    if (dbObj == nullptr)
        return;
    const AcDbObjectId id = dbObj->objectId();
    // Runs from the back so that an erase does not shift entries still to be visited: with three
    // entries the order is 2, 1, 0.
    for (std::size_t i = s_quickDbCfgIds.size(); i-- > 0;) {
        if (s_quickDbCfgIds[i] == id) {
            s_quickDbCfgIds.erase(s_quickDbCfgIds.begin() + static_cast<std::ptrdiff_t>(i));
            // Guards against a database table shorter than the id table.
            if (i < s_quickDatabases.size())
                s_quickDatabases.erase(s_quickDatabases.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The leaving object may be the viewport or its configuration, so key and value are both
    // compared.
    std::erase_if(s_quickVpCfgIds, [&id](const auto& entry) { return entry.first == id || entry.second == id; });
}

Acad::ErrorStatus qenDispCfgManager::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Writes the constant, not m_version, which is 0 in a new manager and would be turned down by
    // dwgInFields().
    filer->writeInt32(m_CurrentVersionqenDispCfgManager);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDispCfgManager::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Any other version, older or newer, makes the object a proxy; m_version is set only after
    // this check.
    if (version != m_CurrentVersionqenDispCfgManager)
        return Acad::eMakeMeProxy;
    m_version = version;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDispCfgManager::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenDispCfgManager", m_CurrentVersionqenDispCfgManager);
}

Acad::ErrorStatus qenDispCfgManager::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es =
        qenDxfRecord::readObject(*this, filer, L"qenDispCfgManager", m_CurrentVersionqenDispCfgManager, version);
    // A failed read leaves the previous version in place.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
