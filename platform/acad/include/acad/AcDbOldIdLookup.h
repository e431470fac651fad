#pragma once
// The database lookup of an old id: a 64-bit value that once was an object id (asOldId), kept in
// a variable or a file from an earlier session, may name any address. It is compared with the
// database's own ids, never followed.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <cstdint>

class AcDbDatabase;

// The id whose old id is oldId when that value names a live (not erased) object of db;
// eInvalidInput with the null id for any other value or a null database.
ACAD_API Acad::ErrorStatus acdbGetObjectIdFromOldId(const AcDbDatabase* db, std::int64_t oldId, AcDbObjectId& id);
