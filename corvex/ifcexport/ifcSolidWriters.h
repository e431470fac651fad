#pragma once
// Writers of profiles and extruded solids: the boxes and cylinders of the export. The solid's
// matrix gives origin and axes; the axis lengths are its extents.
#include "corvex/ifcexport/ifcLineText.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGeVector2d.h>

struct CORVEX_API ifcCircleProfileDefArgs : ifcLineRecord {
    CString profileType = L".AREA.";
    CString profileName = L"$";
    CString position;
    CString radius;
    int write(ifcOutputFile& file, const AcGePoint2d& point, const AcGeVector2d& direction, double radiusValue);
};

struct CORVEX_API ifcRectangleProfileDefArgs : ifcLineRecord {
    CString profileType = L".AREA.";
    CString profileName = L"$";
    CString position;
    CString xDim;
    CString yDim;
    int write(ifcOutputFile& file, double xExtent, double yExtent, const AcGePoint2d& point,
              const AcGeVector2d& direction);
};

// Extruded along Z by |Z|. Circular: a circle of diameter |X| (with alongX: extruded by |X|, of
// diameter |Z|, positioned on Y and X); rectangular: |X| by |Y|. width, height, diameter and
// shape ('round', 'rectangle') are kept for the caller.
struct CORVEX_API ifcExtrudedAreaSolidArgs : ifcLineRecord {
    CString sweptArea;
    CString position;
    CString extrudedDirection;
    CString depth;
    CString width;
    CString height;
    CString diameter;
    CString shape;
    int write(ifcOutputFile& file, const AcGeMatrix3d& matrix, bool circular, bool alongX);
};
