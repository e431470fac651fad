#pragma once
// The transient object reactor of the attribute manager: attached to every object whose
// attribute map is built, it drops the object's cached map when the object is modified (also
// its XData or a sub-object), leaves memory (goodbye) or gets the last notification of a write
// session (writeClosed). One process-wide instance, made on first use and deleted when the
// process ends (detached from the objects that are still in memory then).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectReactor.h>

#include <set>

class CORVEX_API qenCadAttReactor : public AcDbObjectReactor {
public:
    static qenCadAttReactor* instance();
    // Attaches the instance to the object unless it is attached already; cache clearing is
    // suppressed meanwhile.
    static void attachTo(const AcDbObjectId& object);

    ~qenCadAttReactor() override;

    void cancelled(const AcDbObject* dbObj) override;
    void copied(const AcDbObject* dbObj, const AcDbObject* newObj) override;
    void erased(const AcDbObject* dbObj, bool erasing = true) override;
    void goodbye(const AcDbObject* dbObj) override;
    void openedForModify(const AcDbObject* dbObj) override;
    void modified(const AcDbObject* dbObj) override;
    void subObjModified(const AcDbObject* dbObj, const AcDbObject* subObj) override;
    void modifyUndone(const AcDbObject* dbObj) override;
    void modifiedXData(const AcDbObject* dbObj) override;
    void unappended(const AcDbObject* dbObj) override;
    void reappended(const AcDbObject* dbObj) override;
    void objectClosed(const AcDbObjectId objId) override;
    void writeClosed(const AcDbObjectId objId) override;

private:
    qenCadAttReactor() = default;

    // The objects the instance is attached to; an object leaves when it leaves memory.
    std::set<AcDbObjectId> m_attached;
};
