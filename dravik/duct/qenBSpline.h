#pragma once
// The curve of a flexible duct: a uniform quadratic B-spline (order 3) over its control points
// with an open integer knot vector (three equal knots at each end), its basis by the Cox-de Boor
// recursion. Stateless: one is made for each evaluation.
#include "dravik/duct/DravikExport.h"

#include <acad/AcGePoint3dArray.h>

class DRAVIK_API qenBSpline {
public:
    static constexpr int kOrder = 3;

    // Knot j of a curve over count control points.
    static int knot(int j, int count);
    // Basis function k of order t at parameter v over count control points.
    static double basis(int k, int t, double v, int count);
    // The curve point at v in 0 .. count - 2.
    AcGePoint3d pointAt(const AcGePoint3dArray& control, double v) const;
    // Appends n points (n of at least 2) at equal parameter steps, the last one the last control
    // point; fewer than three control points are appended as they are.
    void evaluate(const AcGePoint3dArray& control, int n, AcGePoint3dArray& points) const;
};
