/*
 * Checks a laid route against outline, holes, connection points, wall offset, spacing and expected
 * length, and returns the first violation as text, or an empty string when every test passes. The
 * tests build on each other: the ends come first, then single points, then segments against the
 * walls, then pairs of segments found through a hash grid, and last the total length, which is
 * compared with the area from flaeche. The route and the rule's own fields are only read.
 */
#include <lorvane/CRohrwegRegel.h>

#include "Geometrie2d.h"

#include <cstdio>
#include <unordered_map>

using namespace lorvane;

namespace {

// Every conversion in format must take a double, so callers cast indexes and print them with %.0f.
// Arguments the format doesn't use are ignored, and text beyond 159 characters is cut off.
std::string text(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

}  // namespace

double CRohrwegRegel::flaeche() const
{
    // Rings with fewer than three points enclose nothing and count as zero.
    double a = umriss.size() >= 3 ? ringFlaeche(umriss) : 0.0;
    for (const Ring& h : loecher)
        if (h.size() >= 3)
            a -= ringFlaeche(h);
    return a;
}

std::string CRohrwegRegel::pruefe(const std::vector<qenBasePoint2d>& route) const
{
    const double eps = genauigkeit;
    const std::size_t n = route.size();
    // The later steps index route[i + 1] and compute n - 2, so this guard has to stay first.
    if (n < 3)
        return "fewer than three points";
    if (lorvane::abstand(route.front(), vorlauf) > eps)
        return text("starts at %.3f, %.3f, not at the supply point", route.front().x, route.front().y);
    if (lorvane::abstand(route.back(), ruecklauf) > eps)
        return text("ends at %.3f, %.3f, not at the return point", route.back().x, route.back().y);

    const std::vector<Strecke> walls = kanten(umriss, loecher);
    // Passing the same point twice measures a single point. Without walls the result stays at
    // 1e300.
    const auto wallDistance = [&walls](const Punkt& a, const Punkt& b) {
        double d = 1e300;
        for (const Strecke& w : walls)
            d = std::min(d, streckeStrecke(a, b, w.a, w.b));
        return d;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Punkt& p = route[i];
        const bool end = i == 0 || i + 1 == n;
        const double d = wallDistance(p, p);
        // A point outside by no more than eps still passes, which tolerates rounding on the
        // outline.
        if (!imRing(umriss, p) && d > eps)
            return text("point %.0f lies outside the outline (%.3f, %.3f)", double(i), p.x, p.y);
        for (const Ring& h : loecher)
            if (h.size() >= 3 && imRing(h, p) && d > eps)
                return text("point %.0f lies in a hole (%.3f, %.3f)", double(i), p.x, p.y);
        // The two connection points are exempt, as they may sit on the wall itself.
        if (!end && d < wandAbstand - eps)
            return text("point %.0f lies %.3f from a wall, less than %.3f", double(i), d, wandAbstand);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Punkt& a = route[i];
        const Punkt& b = route[i + 1];
        if (i == 0 || i + 2 == n) {
            // A lead leaves the wall at its connection and crosses no edge on its way.
            const Punkt& wall = i == 0 ? a : b;
            const Punkt& inner = i == 0 ? b : a;
            const double length = lorvane::abstand(wall, inner);
            // The crossing test starts a little way along the lead, since its end on the wall
            // would otherwise count as a crossing. With eps 0.5 and length 100, t is 0.01 + 0.001,
            // so the first 1.1 are skipped.
            const double t = length > 0.0 ? std::min(0.5, 2.0 * eps / length + 1e-3) : 0.0;
            const Punkt near{wall.x + (inner.x - wall.x) * t, wall.y + (inner.y - wall.y) * t};
            for (const Strecke& w : walls)
                if (schneiden(near, inner, w.a, w.b))
                    return text("lead %.0f crosses a wall", double(i));
        } else if (wallDistance(a, b) < wandAbstand - eps) {
            return text("segment %.0f comes %.3f near a wall", double(i), wallDistance(a, b));
        }
    }

    // Segment pairs by the buckets of a grid at the spacing that their boxes (widened by a
    // spacing) touch.
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + lorvane::abstand(route[i - 1], route[i]);
    const double cell = std::max(abstand, 1e-9);
    std::unordered_map<long long, std::vector<std::size_t>> buckets;
    // Cells that happen to share a key only add candidates, because each pair is measured exactly
    // later.
    const auto key = [](long long x, long long y) { return (x << 32) ^ (y & 0xffffffffLL); };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Punkt& a = route[i];
        const Punkt& b = route[i + 1];
        // Only this filling pass widens the box; the lookup below uses the bare one, which is
        // enough to find pairs within one cell. With cell 10, a segment from x = 12 to 18 fills
        // columns 0 to 2.
        const long long x0 = static_cast<long long>(std::floor((std::min(a.x, b.x) - cell) / cell));
        const long long x1 = static_cast<long long>(std::floor((std::max(a.x, b.x) + cell) / cell));
        const long long y0 = static_cast<long long>(std::floor((std::min(a.y, b.y) - cell) / cell));
        const long long y1 = static_cast<long long>(std::floor((std::max(a.y, b.y) + cell) / cell));
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4000000)
            return "a segment is too long to check";
        for (long long x = x0; x <= x1; ++x)
            for (long long y = y0; y <= y1; ++y)
                buckets[key(x, y)].push_back(i);
    }
    // seen[j] holds the last i tested against j, so a pair sharing several buckets is measured
    // once. The start value n matches no i.
    std::vector<std::size_t> seen(n, n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Punkt& a = route[i];
        const Punkt& b = route[i + 1];
        const long long x0 = static_cast<long long>(std::floor(std::min(a.x, b.x) / cell));
        const long long x1 = static_cast<long long>(std::floor(std::max(a.x, b.x) / cell));
        const long long y0 = static_cast<long long>(std::floor(std::min(a.y, b.y) / cell));
        const long long y1 = static_cast<long long>(std::floor(std::max(a.y, b.y) / cell));
        for (long long x = x0; x <= x1; ++x) {
            for (long long y = y0; y <= y1; ++y) {
                const auto it = buckets.find(key(x, y));
                if (it == buckets.end())
                    continue;
                for (const std::size_t j : it->second) {
                    if (j <= i || seen[j] == i)
                        continue;
                    seen[j] = i;
                    const Punkt& c = route[j];
                    const Punkt& d = route[j + 1];
                    if (j == i + 1) {
                        // Consecutive segments share a point and are always at distance zero, so
                        // their far ends are tested instead.
                        if (punktStrecke(d, a, b) <= eps || punktStrecke(a, c, d) <= eps)
                            return text("segments %.0f and %.0f fold back onto each other", double(i), double(j));
                        continue;
                    }
                    const double dist = streckeStrecke(a, b, c, d);
                    if (dist <= eps)
                        return text("segments %.0f and %.0f cross or touch", double(i), double(j));
                    const bool lead = i == 0 || j + 2 == n;
                    // Segments joined by a short stretch of route are naturally close, as at a
                    // turn, so spacing counts only from 0.9 of it along the route. With spacing
                    // 100, tolerance 0.1 and eps 0.01, a distance below 89.99 fails.
                    if (!lead && along[j] - along[i + 1] >= 0.9 * abstand &&
                        dist < abstand * (1.0 - abstandToleranz) - eps)
                        return text("segments %.0f and %.0f lie %.3f apart", double(i), double(j), dist);
                }
            }
        }
    }

    // Each unit of length serves a strip one spacing wide: area 74 at spacing 0.2 expects 370, and
    // a tolerance of 0.1 accepts 333 to 407.
    const double expected = flaeche() / abstand;
    const double length = along.back();
    if (std::fabs(length - expected) > laengenToleranz * expected)
        return text("length %.1f differs from area / spacing %.1f by more than the share %.2f", length, expected,
                    laengenToleranz);
    return {};
}
