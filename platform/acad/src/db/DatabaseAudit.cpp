// The host's audit of a whole drawing: one pass over the object table with one audit info.
#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObject.h>

#include "DbInternal.h"

#include <vector>

Acad::ErrorStatus acdbAuditDatabase(AcDbDatabase* database, AcDbAuditInfo* info) {
  if (database == nullptr || info == nullptr) return Acad::eNullObjectPointer;
  AcDbDatabaseImpl& d = *database->impl();
  // The ids first: an audit may add objects (a recovered catalogue), which are not audited.
  std::vector<AcDbObjectId> ids;
  ids.reserve(d.stubCount);
  for (std::size_t s = 0; s < d.stubCount; ++s) {
    AcDbStub* stub = d.stubAt(s);
    if (stub->object == nullptr && d.readPending) d.readPending(stub);
    if (stub->object != nullptr && !stub->object->isErased()) ids.emplace_back(stub);
  }
  const AcDb::OpenMode mode = info->fixErrors() ? AcDb::kForWrite : AcDb::kForRead;
  for (const AcDbObjectId& id : ids) {
    AcDbObject* object = nullptr;
    if (acdbOpenAcDbObject(object, id, mode) != Acad::eOk || object == nullptr) continue;
    object->audit(info);
    object->close();
  }
  return Acad::eOk;
}
