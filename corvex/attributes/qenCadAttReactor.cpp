/*
 * Keeps cached attribute maps in step with their objects by listening to AutoCAD's notifications.
 * attachTo adds the single instance to an object and notes the id in m_attached, which later
 * spares a second attachment and tells the destructor where to detach. Change notifications pass
 * through qenCadAttMan::clearDataCacheFor and so respect suppressed clearing, whereas goodbye
 * erases the entry directly. The remaining notifications are deliberately without effect on the
 * cache.
 */
#include "corvex/attributes/qenCadAttReactor.h"

#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/attributes/qenCadAttMan.h"

#include <acad/AcDbObject.h>

#include <memory>

qenCadAttReactor* qenCadAttReactor::instance()
{
    // The constructor is private, so std::make_unique could not be used here.
    static const std::unique_ptr<qenCadAttReactor> reactor(new qenCadAttReactor());
    return reactor.get();
}

void qenCadAttReactor::attachTo(const AcDbObjectId& object)
{
    qenCadAttReactor* reactor = instance();
    if (reactor->m_attached.count(object) != 0)
        return;
    const qenCadAttCache::SuppressClearing suppress;
    AcDbObject* obj = nullptr;
    // On failure the id is not noted, so a later call tries again.
    if (acdbOpenAcDbObject(obj, object, AcDb::kForRead) != Acad::eOk)
        return;
    const AcDbVoidPtrArray* reactors = obj->reactors();
    bool attached = false;
    if (reactors != nullptr)
        for (int i = 0; i < reactors->length() && !attached; ++i)
            attached = reactors->at(i) == reactor;
    // The object's own list is checked too, since adding the reactor twice would bring each
    // notification twice.
    if (!attached)
        obj->addReactor(reactor);
    reactor->m_attached.insert(object);
    obj->close();
}

// Objects that outlive the instance (the module unloads before their drawing closes) must not
// call it any more.
qenCadAttReactor::~qenCadAttReactor()
{
    for (const AcDbObjectId& id : m_attached) {
        AcDbObject* obj = nullptr;
        // The last argument also opens erased objects, which may still hold the reactor.
        if (acdbOpenAcDbObject(obj, id, AcDb::kForRead, true) != Acad::eOk)
            continue;
        obj->removeReactor(this);
        obj->close();
    }
    m_attached.clear();
}

void qenCadAttReactor::cancelled(const AcDbObject*) {}
void qenCadAttReactor::copied(const AcDbObject*, const AcDbObject*) {}
void qenCadAttReactor::erased(const AcDbObject*, bool) {}
void qenCadAttReactor::openedForModify(const AcDbObject*) {}
void qenCadAttReactor::modifyUndone(const AcDbObject*) {}
void qenCadAttReactor::unappended(const AcDbObject*) {}
void qenCadAttReactor::reappended(const AcDbObject*) {}
void qenCadAttReactor::objectClosed(const AcDbObjectId) {}

void qenCadAttReactor::goodbye(const AcDbObject* dbObj)
{
    // The object leaves memory: its entry goes whatever else is going on.
    if (dbObj == nullptr)
        return;
    qenCadAttCache::erase(dbObj->objectId());
    // Transient reactors are not saved with the object, so attachTo must be able to attach again
    // once it is reloaded.
    m_attached.erase(dbObj->objectId());
}

void qenCadAttReactor::modified(const AcDbObject* dbObj)
{
    if (dbObj != nullptr)
        qenCadAttMan::clearDataCacheFor(dbObj->objectId());
}

void qenCadAttReactor::modifiedXData(const AcDbObject* dbObj)
{
    if (dbObj != nullptr)
        qenCadAttMan::clearDataCacheFor(dbObj->objectId());
}

void qenCadAttReactor::subObjModified(const AcDbObject* dbObj, const AcDbObject*)
{
    if (dbObj != nullptr)
        qenCadAttMan::clearDataCacheFor(dbObj->objectId());
}

void qenCadAttReactor::writeClosed(const AcDbObjectId objId) { qenCadAttMan::clearDataCacheFor(objId); }
