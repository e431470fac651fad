// Counting the hard references to objects of a database: one pass over its object table, each
// live object filed out once through an id filer that notes its hard pointers and ownerships.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>

#include "DbInternal.h"

#include <unordered_map>

void AcDbDatabase::countHardReferences(const AcDbObjectIdArray& ids, std::uint32_t* counts) {
  if (!counts) return;
  std::unordered_map<const AcDbStub*, std::vector<int>> wanted;
  for (int i = 0; i < ids.length(); ++i) {
    counts[i] = 0;
    if (!ids[i].isNull()) wanted[ids[i].stub()].push_back(i);
  }
  if (wanted.empty()) return;
  AcDbDatabaseImpl& d = *m_impl;
  for (std::size_t s = 0; s < d.stubCount; ++s) {
    AcDbStub* stub = d.stubAt(s);
    if (!stub->object && d.readPending) d.readPending(stub);
    const AcDbObject* obj = stub->object;
    if (!obj || obj->isErased()) continue;
    AcDbDwgMemoryFiler filer(AcDb::kIdFiler, this);
    filer.setIdTranslator([&](const AcDbObjectId& id, AcDbDwgMemoryFiler::ItemType type) {
      if (type == AcDbDwgMemoryFiler::kHardPointerId || type == AcDbDwgMemoryFiler::kHardOwnershipId)
        if (const auto it = wanted.find(id.stub()); it != wanted.end())
          for (int i : it->second) ++counts[i];
      return id;
    });
    obj->dwgOutFields(&filer);
  }
}
