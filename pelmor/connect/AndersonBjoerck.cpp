/*
 * Closes in on a zero between a and b by secant steps, stopping at once when an end's value is
 * already below the tolerance. The bracket lives in the members, so each search overwrites the
 * state of the last. Without a clear sign change a comes back after two evaluations.
 */
#include "pelmor/connect/AndersonBjoerck.h"

#include <cfloat>
#include <cmath>

std::tuple<double, double, int> AndersonBjoerck::findZero(double a, double b)
{
    if (!function)
        return {DBL_MAX, DBL_MAX, -1};
    const double tol = tolerance;
    m_a = a;
    m_b = b;
    m_fa = m_fb = 0.0;
    m_evaluations = 0;

    m_fa = function(m_a);
    m_evaluations = 1;
    if (std::fabs(m_fa) < tol)
        return {m_a, m_fa, 1};
    m_fb = function(m_b);
    m_evaluations = 2;
    if (std::fabs(m_fb) < tol)
        return {m_b, m_fb, 2};
    if (m_fa * m_fb >= -tol)
        return {m_a, m_fa, 2};
    if (std::fabs(m_fb - m_fa) < tol)
        return {m_a, m_fa, 2};

    while (std::fabs(m_b - m_a) >= tol && m_evaluations < maxEvaluations) {
        const double c = m_a - m_fa * (m_b - m_a) / (m_fb - m_fa);
        const double fc = function(c);
        ++m_evaluations;
        const double p = m_fb * fc;
        if (p < -tol) {
            m_a = m_b;
            m_fa = m_fb;
            m_b = c;
            m_fb = fc;
        } else if (p > tol) {
            // With fb = 4 and fc = 1 the kept end's value is scaled by 0.75; fc at or above fb
            // gives no positive factor, so one half is used.
            double m = 1.0 - fc / m_fb;
            if (m <= tol)
                m = 0.5;
            m_fa *= m;
            m_b = c;
            m_fb = fc;
        } else {
            m_a = m_b = c;
            m_fa = m_fb = fc;
        }
    }
    if (std::fabs(m_fa) > std::fabs(m_fb))
        return {m_b, m_fb, m_evaluations};
    return {m_a, m_fa, m_evaluations};
}
