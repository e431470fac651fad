#pragma once
// The connection engine's solid builders, which the flange body draws its sections with: the
// given solid is refilled from temporary curves outside any database; false (the solid left as
// it was) when the host cannot make the body.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcDb3dSolid;

// The circles of r1 at p1 and of r2 at p2 (both with the normal) lofted along the line p1 p2.
PELMOR_API bool createFrustumSolid(AcDb3dSolid& solid, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                   const AcGeVector3d& normal, const double& r1, const double& r2);
// The circle of the radius at p1 (normal p2 - p1) swept along the line p1 p2.
PELMOR_API bool createCylinderSolid(AcDb3dSolid& solid, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                    const double& radius);
