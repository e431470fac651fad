#pragma once
// Outlines for the contour area tests.
#include <acad/AcGePoint3dArray.h>

// The corners of an axis-parallel rectangle in the XY plane, counter-clockwise from (x0, y0).
inline AcGePoint3dArray contourRectangle(double x0, double y0, double width, double height)
{
    AcGePoint3dArray p;
    p.append(AcGePoint3d(x0, y0, 0));
    p.append(AcGePoint3d(x0 + width, y0, 0));
    p.append(AcGePoint3d(x0 + width, y0 + height, 0));
    p.append(AcGePoint3d(x0, y0 + height, 0));
    return p;
}
