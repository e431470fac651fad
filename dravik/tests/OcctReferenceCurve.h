#pragma once
// OpenCASCADE's B-spline curve of degree 2 over the control points on the knots of the
// flexible-duct curve (0 .. count - 2, the ends three times): the reference the curve points are
// checked and measured against.
#include <acad/AcGePoint3dArray.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

inline Geom_BSplineCurve occtReferenceCurve(const AcGePoint3dArray& control)
{
    const int count = control.length();
    const int m = count - 1;
    TColgp_Array1OfPnt poles(1, count);
    for (int i = 0; i < count; ++i)
        poles.SetValue(i + 1, gp_Pnt(control[i].x, control[i].y, control[i].z));
    TColStd_Array1OfReal knots(1, m);
    TColStd_Array1OfInteger mults(1, m);
    for (int i = 0; i < m; ++i) {
        knots.SetValue(i + 1, i);
        mults.SetValue(i + 1, i == 0 || i == m - 1 ? 3 : 1);
    }
    return Geom_BSplineCurve(poles, knots, mults, 2);
}
