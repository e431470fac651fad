#pragma once
// Opening helper shared by the display-configuration objects (module-internal).
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObject.h>
#include <acad/AcTransactionManager.h>

namespace qenDispCfgFiling {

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
