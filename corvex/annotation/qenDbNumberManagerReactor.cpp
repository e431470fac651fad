/*
 * Keeps the numbers of one scope in step with the entities they belong to. When a watched object
 * is erased, the reactor looks up its own key in the named-object dictionary, cuts the scope name
 * out of it, opens that scope's manager for write and has the object's entry removed. The reactor
 * itself holds just a version, so the dictionary key is what ties it to its scope.
 */
#include "corvex/annotation/qenDbNumberManagerReactor.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>

#include <cwchar>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbNumberManagerReactor, AcDbObject, L"QENDBNUMBERMANAGERREACTOR",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNumberManagerReactor, AcDbObject, hCorvexInstance);

namespace {

constexpr int kCurrentVersion = 1;

// The scope named by the reactor's key; false when it is no entry of the named-object dictionary.
bool scopeOf(AcDbObjectId reactorId, AcDbDatabase* db, CString& scope)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return false;
    std::wstring key;
    const bool found = nod->nameAt(reactorId, key) == Acad::eOk;
    nod->close();
    const std::size_t prefix = std::wcslen(qenDbNumberManager::kReactorDictPrefix);
    // The length test keeps substr within the key; a key exactly as long as the prefix gives an
    // empty scope.
    if (!found || key.size() < prefix)
        return false;
    scope = CString(key.substr(prefix));
    return true;
}

}  // namespace

qenDbNumberManagerReactor::qenDbNumberManagerReactor() = default;
qenDbNumberManagerReactor::~qenDbNumberManagerReactor() = default;

void qenDbNumberManagerReactor::erased(const AcDbObject* dbObj, bool /*erasing*/)
{
    if (dbObj == nullptr || dbObj->isUndoing())
        return;
    CString scope;
    if (!scopeOf(objectId(), database(), scope))
        return;
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(database(), scope, AcDb::kForWrite);
    if (manager == nullptr)
        return;
    // Block table records and entities are removed by different calls, so the class of the erased
    // object decides here.
    if (AcDbBlockTableRecord::cast(dbObj) != nullptr)
        manager->removeXrefBlockEnts(dbObj->objectId());
    else
        manager->removeEnt(dbObj->objectId());
    // The manager was opened for write above; left open, later attempts to open it would fail.
    manager->close();
}

Acad::ErrorStatus qenDbNumberManagerReactor::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenDbNumberManagerReactor", kCurrentVersion);
}

Acad::ErrorStatus qenDbNumberManagerReactor::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es =
        qenDxfRecord::readObject(*this, filer, L"qenDbNumberManagerReactor", kCurrentVersion, version);
    if (es == Acad::eOk)
        m_fileVersion = version;
    return es;
}
