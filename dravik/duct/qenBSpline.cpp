/*
 * Evaluates a quadratic B-spline by weighting three neighbouring control points with recursively
 * computed basis values, stepping evenly through the parameter range.
 */
#include "dravik/duct/qenBSpline.h"

#include <algorithm>
#include <cmath>

int qenBSpline::knot(int j, int count)
{
    const int m = count - 1;
    if (j < kOrder)
        return 0;
    // Five control points give the knots 0 0 0 1 2 3 3 3.
    if (j <= m)
        return j - kOrder + 1;
    return m - kOrder + 2;
}

double qenBSpline::basis(int k, int t, double v, int count)
{
    const double uk = knot(k, count);
    const double uk1 = knot(k + 1, count);
    if (t == 1)
        return uk <= v && v < uk1 ? 1.0 : 0.0;
    const double ukt1 = knot(k + t - 1, count);
    const double ukt = knot(k + t, count);
    const bool leftFlat = ukt1 == uk;
    const bool rightFlat = ukt == uk1;
    // Repeated knots make a denominator 0; such a term counts as 0 and must be skipped before the
    // division.
    if (leftFlat && rightFlat)
        return 0.0;
    const double right = leftFlat ? 0.0 : (v - uk) / (ukt1 - uk) * basis(k, t - 1, v, count);
    const double left = rightFlat ? 0.0 : (ukt - v) / (ukt - uk1) * basis(k + 1, t - 1, v, count);
    return right + left;
}

AcGePoint3d qenBSpline::pointAt(const AcGePoint3dArray& control, double v) const
{
    const int count = control.length();
    // Only the basis functions k - 2 .. k of the knot span k holding v are not 0.
    const int m = count - 1;
    // With five control points, v = 1.5 gives span 3 and so control points 1 to 3.
    const int span = std::clamp(static_cast<int>(std::floor(v)) + kOrder - 1, kOrder - 1, m);
    double x = 0.0, y = 0.0, z = 0.0;
    for (int k = span - kOrder + 1; k <= span; ++k) {
        const double b = basis(k, kOrder, v, count);
        x += b * control[k].x;
        y += b * control[k].y;
        z += b * control[k].z;
    }
    return AcGePoint3d(x, y, z);
}

void qenBSpline::evaluate(const AcGePoint3dArray& control, int n, AcGePoint3dArray& points) const
{
    const int count = control.length();
    if (count < kOrder) {
        for (int i = 0; i < count; ++i)
            points.append(control[i]);
        return;
    }
    n = std::max(n, 2);
    const double step = static_cast<double>(count - kOrder + 1) / (n - 1);
    for (int i = 0; i < n - 1; ++i)
        points.append(pointAt(control, i * step));
    // Appended directly, because the half-open spans of basis do not include the end parameter.
    points.append(control[count - 1]);
}
