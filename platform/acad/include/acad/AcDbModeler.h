#pragma once
// Start and end of the solid modeller. Modules that build bodies start it when they load and
// end it when they unload; the modeller runs while more starts than ends were made.
#include <acad/AcadErrorStatus.h>

ACAD_API Acad::ErrorStatus acdbModelerStart();
// eOk; eNotApplicable when the modeller was not started.
ACAD_API Acad::ErrorStatus acdbModelerEnd();
// Starts minus ends.
ACAD_API int acdbModelerStartCount();
