#pragma once
// Filing and opening helpers shared by the display-configuration objects (module-internal).
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcTransactionManager.h>

namespace qenDispCfgFiling {

// DXF output: refused for DXF files (status 1, nothing written); otherwise the object's base
// fields, the subclass marker and, except for a bag filer, group 90 with the version.
Acad::ErrorStatus dxfOutVersion(const AcDbObject& object, AcDbDxfFiler* filer, int version);

// DXF input: a DXF file gets the filer error 52 "dxfNotSupported"; otherwise the base fields and
// the subclass marker (52 when missing), then an optional group 90 (the current version when
// absent, 301 above it). The version read goes to version.
Acad::ErrorStatus dxfInVersion(AcDbObject& object, AcDbDxfFiler* filer, int currentVersion,
                               int& version);

// Opens the object of id through its database's transaction manager as a T: eNullObjectId for a
// null id, eInvalidInput without a transaction manager, eNotThatKindOfClass for another class.
template <class T>
Acad::ErrorStatus openTrans(T*& object, AcDbObjectId id, AcDb::OpenMode mode)
{
    object = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    AcDbDatabase* db = id.database();
    AcDbTransactionManager* manager = db != nullptr ? db->transactionManager() : nullptr;
    if (manager == nullptr)
        return Acad::eInvalidInput;
    AcDbObject* raw = nullptr;
    const Acad::ErrorStatus es = manager->getObject(raw, id, mode);
    if (es != Acad::eOk)
        return es;
    object = T::cast(raw);
    return object != nullptr ? Acad::eOk : Acad::eNotThatKindOfClass;
}

}  // namespace qenDispCfgFiling
