#pragma once
// Plane geometry of the route layout and its rule: distances of points and segments, the
// crossing test and the point-in-ring test.
#include <lorvane/qenBasePoint2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lorvane {

using Punkt = qenBasePoint2d;
using Ring = std::vector<Punkt>;

struct Strecke {
    Punkt a, b;
};

inline double abstand(const Punkt& p, const Punkt& q)
{
    const double dx = p.x - q.x, dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline double kreuz(const Punkt& o, const Punkt& a, const Punkt& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

inline double punktStrecke(const Punkt& p, const Punkt& a, const Punkt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The side of p to the line from o to a: 1 left, -1 right, 0 on it (within a billionth of the
// line's length, so that rounding never splits collinear points).
inline int seite(const Punkt& o, const Punkt& a, const Punkt& p)
{
    const double l = abstand(o, a);
    if (l == 0.0)
        return 0;
    const double d = kreuz(o, a, p) / l;
    const double tol = 1e-9 * std::max(1.0, l);
    return d > tol ? 1 : d < -tol ? -1 : 0;
}

// True when the segments share a point (also touching or overlapping).
inline bool schneiden(const Punkt& a, const Punkt& b, const Punkt& c, const Punkt& d)
{
    const int d1 = seite(c, d, a), d2 = seite(c, d, b), d3 = seite(a, b, c), d4 = seite(a, b, d);
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    const auto on = [](const Punkt& p, const Punkt& q, const Punkt& r, int k) {
        const double tol = 1e-9 * std::max(1.0, abstand(p, q));
        return k == 0 && std::min(p.x, q.x) - tol <= r.x && r.x <= std::max(p.x, q.x) + tol &&
               std::min(p.y, q.y) - tol <= r.y && r.y <= std::max(p.y, q.y) + tol;
    };
    return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
}

inline double streckeStrecke(const Punkt& a, const Punkt& b, const Punkt& c, const Punkt& d)
{
    if (schneiden(a, b, c, d))
        return 0.0;
    return std::min({punktStrecke(a, c, d), punktStrecke(b, c, d), punktStrecke(c, a, b), punktStrecke(d, a, b)});
}

// Even-odd rule; points on the ring count either way.
inline bool imRing(const Ring& r, const Punkt& p)
{
    bool in = false;
    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        if ((r[i].y > p.y) != (r[j].y > p.y) &&
            p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
            in = !in;
    }
    return in;
}

inline double ringFlaeche(const Ring& r)
{
    double a = 0.0;
    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        a += r[j].x * r[i].y - r[i].x * r[j].y;
    return std::fabs(a) / 2.0;
}

// Every edge of the outline and the holes, each ring closed.
inline std::vector<Strecke> kanten(const Ring& umriss, const std::vector<Ring>& loecher)
{
    std::vector<Strecke> out;
    const auto add = [&out](const Ring& r) {
        for (std::size_t i = 0; i < r.size(); ++i)
            out.push_back({r[i], r[(i + 1) % r.size()]});
    };
    add(umriss);
    for (const Ring& h : loecher)
        if (h.size() >= 3)
            add(h);
    return out;
}

}  // namespace lorvane
