#pragma once
// Faults planted through AcDbFaultInjection, consumed where they strike.
#include <acad/AcDbObjectId.h>

Acad::ErrorStatus plantedSetAtFault();
Acad::ErrorStatus plantedOpenFault(AcDbObjectId id);
// The coordinate limit of region building; infinity when none is planted.
double plantedRegionLimit();
// Solid creation (lofts, extrusions) and solid booleans planted to fail.
bool plantedSolidCreationFault();
bool plantedSolidBooleanFault();
