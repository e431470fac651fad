#pragma once
// Shared geometry helpers of the pipe representations.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeVector3d.h>

// A unit vector perpendicular to the axis that avoids the reference direction: with p the
// axis's perpendicular and q = -p x axis, -p or p when |q . reference| > 0.3 (p when the dot
// product is negative), else q or -q, the one pointing away from the reference (-q when the
// dot product is 0).
PELMOR_API void perpVectorTowards(AcGeVector3d& out, const AcGeVector3d& axis, const AcGeVector3d& reference);
