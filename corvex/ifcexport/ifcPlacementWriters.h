#pragma once
// Writers of points, directions and placements. Each write takes the record's number, writes
// the instances it needs next and appends its own line last; it answers the number.
// A local placement numbered p writes its axis placement at p + 1, whose point, axis and
// reference direction are p + 2 to p + 4; an axis placement numbered q has them at q + 1 to q + 3.
#include "corvex/ifcexport/ifcLineText.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector2d.h>
#include <acad/AcGeVector3d.h>

struct CORVEX_API ifcCartesianPointArgs : ifcLineRecord {
    int write(ifcOutputFile& file, const AcGePoint2d& point);
    int write(ifcOutputFile& file, const AcGePoint3d& point);
};

// Written normalised (global tolerance); a 3D vector of no length as (0,0,0), a 2D one as the
// normalisation leaves it.
struct CORVEX_API ifcDirectionArgs : ifcLineRecord {
    int write(ifcOutputFile& file, const AcGeVector2d& direction);
    int write(ifcOutputFile& file, const AcGeVector3d& direction);
};

struct CORVEX_API ifcAxis2Placement2DArgs : ifcLineRecord {
    CString location;
    CString refDirection;
    int write(ifcOutputFile& file, const AcGePoint2d& point, const AcGeVector2d& direction);
};

struct CORVEX_API ifcAxis2Placement3DArgs : ifcLineRecord {
    CString location;
    CString axis;
    CString refDirection;
    // Writes the point, then the axis, then the reference direction.
    int write(ifcOutputFile& file, const AcGePoint3d& point, const AcGeVector3d& refDir, const AcGeVector3d& axisDir);
    // Origin, axis (0,0,1), reference direction (1,0,0).
    int writeDefault(ifcOutputFile& file);
};

// Relative to the template's placement #30 unless placementRelTo is changed first.
struct CORVEX_API ifcLocalPlacementArgs : ifcLineRecord {
    CString placementRelTo = L"#30";
    CString relativePlacement;
    // The axis placement of the matrix's origin with its Z axis and its X axis as reference.
    int write(ifcOutputFile& file, const AcGeMatrix3d& matrix);
};
