#pragma once
// What the connector code of a duct connection end shares across its files (module-internal):
// the profile of an end and the class test of a connector record.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include <acad/AcDbObject.h>
#include <acad/AcRxClass.h>

namespace qenDuctAnschlussRecords {

enum Profil { kRund, kOval, kRechteck };

inline int profilOf(const qenDbDuctAnschluss& end)
{
    return end.istRund() ? kRund : end.istOval() ? kOval : kRechteck;
}

// The id opens as an object of the class.
inline bool opensAs(const AcDbObjectId& id, AcRxClass* cls)
{
    if (id.isNull() || cls == nullptr)
        return false;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || object == nullptr)
        return false;
    const bool kind = object->isKindOf(cls);
    object->close();
    return kind;
}

}  // namespace qenDuctAnschlussRecords
