/*
 * Records changed objects in CorvexDbData for the examination at the end of the command. The
 * reactor is itself a database object, kept in the named objects dictionary under a fixed key, and
 * reactorIdOf finds it there or creates it on request.
 */
#include "corvex/framework/QenUtBlockRefReactor.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDbConnectedBlockRef.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>

QEN_RX_APP_DEFINE_MEMBERS(QenUtBlockRefReactor, AcDbObject, L"QENUTBLOCKREFREACTOR", L"QENTAR_CAD_APP_DESCR")

QenUtBlockRefReactor::QenUtBlockRefReactor() = default;

QenUtBlockRefReactor::~QenUtBlockRefReactor() = default;

AcDbObjectId QenUtBlockRefReactor::reactorIdOf(AcDbDatabase* db, bool create)
{
    AcDbObjectId id;
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk || nod == nullptr)
        return id;
    if (nod->getAt(qenDbConnectedBlockRef::kReactorDictKey, id) != Acad::eOk) {
        id.setNull();
        // The dictionary is open for reading and is upgraded only when an entry must be added, so
        // a plain lookup leaves the drawing unchanged.
        if (create && nod->upgradeOpen() == Acad::eOk) {
            auto* reactor = new QenUtBlockRefReactor();
            if (nod->setAt(qenDbConnectedBlockRef::kReactorDictKey, reactor, id) == Acad::eOk)
                reactor->close();
            else {
                // The dictionary owns the new object only once setAt has succeeded; until then it
                // has to be deleted here.
                delete reactor;
                id.setNull();
            }
        }
    }
    nod->close();
    if (!id.isNull()) {
        // An entry of another class is left alone.
        AcDbObject* entry = nullptr;
        if (acdbOpenObject(entry, id, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        const bool ours = entry->isKindOf(QenUtBlockRefReactor::desc());
        entry->close();
        if (!ours)
            id.setNull();
    }
    return id;
}

void QenUtBlockRefReactor::modified(const AcDbObject* dbObj)
{
    // Notifications that arrive during an undo are not recorded, so that undoing a command does
    // not count as a new modification.
    if (dbObj == nullptr || !dbObj->isModified() || isUndoing())
        return;
    AcDbDatabase* db = dbObj->database();
    if (db == nullptr)
        return;
    CorvexDbData::instance(db)->appendModifiedObjectId(dbObj->objectId());
}
