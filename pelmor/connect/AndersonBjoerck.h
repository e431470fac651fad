#pragma once
// Anderson-Björck root finder: a regula falsi whose retained end value is scaled down when the
// same end is kept, so the interval keeps closing. The tolerance is at once the accepted
// residual, the smallest interval width and the bound on products of function values.
#include "pelmor/app/PelmorExport.h"

#include <functional>
#include <tuple>

class PELMOR_API AndersonBjoerck {
public:
    std::function<double(double)> function;
    double tolerance = 1e-10;
    int maxEvaluations = 50;

    // (x, f(x), evaluations); (DBL_MAX, DBL_MAX, -1) without a function.
    std::tuple<double, double, int> findZero(double a, double b);

private:
    double m_a = 0.0;
    double m_b = 0.0;
    double m_fa = 0.0;
    double m_fb = 0.0;
    int m_evaluations = 0;
};
