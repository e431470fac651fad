#pragma once
// One entry of a database's object table, what an AcDbObjectId points to. Stubs never move and
// live as long as the database. Only the host changes them; filers read the handle in place.
#include <cstdint>

class AcDbDatabase;
class AcDbObject;

class AcDbStub {
public:
  AcDbObject* object = nullptr;
  AcDbDatabase* database = nullptr;
  std::uint64_t handle = 0;
};
