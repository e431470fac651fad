#pragma once
// The change stamp of a database (the stand-in's own): a number that grows with every change of
// one of its objects, that is every assertWriteEnabled (also while undoing or reading), every
// object added or erased, every object state restored by undo or cancel, and the replacement of
// the contents by readDwgFile. A cache of what the objects hold, built at one stamp, holds while
// the stamp stays. No two databases of the process ever show the same stamp, so a stamp also
// tells a database from a later one at the same address. 0 for a null database.
#include <acad/AcDb.h>

#include <cstdint>

class AcDbDatabase;

ACAD_API std::uint64_t acdbChangeStamp(const AcDbDatabase* db);
