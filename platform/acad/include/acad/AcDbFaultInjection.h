#pragma once
// Faults tests plant in the database layer. Each planted fault answers its status the given
// number of times, then the layer behaves normally again.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <cstdint>

namespace AcDbFaultInjection {

// The next count calls of AcDbDictionary::setAt answer status and add nothing.
ACAD_API void failSetAt(Acad::ErrorStatus status = Acad::eHandleInUse, int count = 1);
// The next count opens of id (of any object for the null id) answer status.
ACAD_API void failOpen(AcDbObjectId id, Acad::ErrorStatus status, int count = 1);
// Until reset, AcDbRegion::createFromCurves fails (eInvalidInput) for curves with a coordinate
// whose magnitude exceeds limit, as the modeller does for far-off geometry.
ACAD_API void failRegionsBeyond(double limit);
// Until reset, solid operations fail (eInvalidInput) as a refusing modeller's do:
// with creation the lofts and extrusions of AcDb3dSolid, with booleans its booleanOper.
ACAD_API void failSolidOperations(bool creation, bool booleans);
// Until reset, writing drawing files and their back-ups fails as on a full disk once bytes
// bytes have been written by them in all, from this call on.
ACAD_API void failFileWritesAfter(std::uint64_t bytes);
// Removes every planted fault.
ACAD_API void reset();

}  // namespace AcDbFaultInjection
