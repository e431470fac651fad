/*
 * Builds lofted and swept solids from circles and a straight path made on the stack, returning
 * false for unusable input before the host is called, or when the host fails.
 */
#include "pelmor/connect/PipeSolidBuilders.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbSweepOptions.h>

bool createFrustumSolid(AcDb3dSolid& solid, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& normal,
                        const double& r1, const double& r2)
{
    // The negated comparisons also turn away NaN radii.
    if (normal.isZeroLength() || !(r1 > 0.0) || !(r2 > 0.0))
        return false;
    AcDbCircle first(p1, normal.normal(), r1);
    AcDbCircle second(p2, normal.normal(), r2);
    AcDbLine path(p1, p2);
    AcArray<AcDbEntity*> sections, guides;
    // The array holds addresses of locals and owns nothing, so both circles must outlive the loft
    // call.
    sections.append(&first);
    sections.append(&second);
    AcDbLoftOptions options;
    return solid.createLoftedSolid(sections, guides, &path, options) == Acad::eOk;
}

bool createCylinderSolid(AcDb3dSolid& solid, const AcGePoint3d& p1, const AcGePoint3d& p2, const double& radius)
{
    const AcGeVector3d along = p2 - p1;
    if (along.isZeroLength() || !(radius > 0.0))
        return false;
    AcDbCircle circle(p1, along.normal(), radius);
    AcDbLine path(p1, p2);
    AcDbSweepOptions options;
    return solid.createSweptSolid(&circle, &path, options) == Acad::eOk;
}
