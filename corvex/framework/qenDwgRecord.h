#pragma once
// The DWG head of Corvex's records (module-internal): each class level files its record version
// as an Int32 before its own fields.
#include <acad/AcadErrorStatus.h>

#include <cstdint>

class AcDbDwgFiler;
class AcDbObject;

namespace qenDwgRecord {

// Reads a level's version: the filer's status when the read fails, eMakeMeProxy for a version
// outside 1 to currentVersion.
Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, int currentVersion, std::int32_t& version);

// The head of a class that derives from the host object directly: the host object's fields,
// then the version (read as readVersion reads it).
Acad::ErrorStatus writeObjectHead(const AcDbObject& object, AcDbDwgFiler* filer, int version);
Acad::ErrorStatus readObjectHead(AcDbObject& object, AcDbDwgFiler* filer, int currentVersion,
                                 std::int32_t& version);

}  // namespace qenDwgRecord
