#include <lorvane/CAusleger.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Route = std::vector<qenBasePoint2d>;

CAusleger::Call& theCall()
{
    static CAusleger::Call call;
    return call;
}

int& theCallCount()
{
    static int count = 0;
    return count;
}

// The points handed out by the last layout.
std::vector<std::unique_ptr<qenBasePoint2d>>& handedOut()
{
    static std::vector<std::unique_ptr<qenBasePoint2d>> points;
    return points;
}

double distance(const qenBasePoint2d& a, const qenBasePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The widest span of the outline on the line at height y (false when the line misses it).
bool spanAt(const Route& outline, double y, double& left, double& right)
{
    std::vector<double> xs;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const qenBasePoint2d& a = outline[i];
        const qenBasePoint2d& b = outline[(i + 1) % n];
        // Half-open in y so that a vertex on the line counts once.
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
            xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    bool found = false;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (!found || xs[i + 1] - xs[i] > right - left) {
            left = xs[i];
            right = xs[i + 1];
            found = true;
        }
    }
    return found;
}

Route meander(const Route& outline, const qenBasePoint2d& supply, double spacing, double wall)
{
    double minY = outline.front().y, maxY = outline.front().y;
    for (const qenBasePoint2d& p : outline) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    struct Run {
        double y, left, right;
    };
    std::vector<Run> runs;
    for (double y = minY + wall; y <= maxY - wall + 1e-9; y += spacing) {
        double left = 0.0, right = 0.0;
        if (spanAt(outline, std::min(y, maxY - 1e-9), left, right) && right - left > 2.0 * wall)
            runs.push_back({y, left + wall, right - wall});
    }
    if (runs.empty())
        return {};
    if (std::fabs(supply.y - runs.back().y) < std::fabs(supply.y - runs.front().y))
        std::reverse(runs.begin(), runs.end());
    bool fromLeft = std::fabs(supply.x - runs.front().left) <= std::fabs(supply.x - runs.front().right);
    Route route;
    for (const Run& run : runs) {
        route.push_back({fromLeft ? run.left : run.right, run.y});
        route.push_back({fromLeft ? run.right : run.left, run.y});
        fromLeft = !fromLeft;
    }
    return route;
}

// An inward rectangular spiral at the pitch in the box, counter-clockwise from its lower left.
Route inward(double l, double b, double r, double t, double pitch)
{
    Route route;
    if (l > r || b > t)
        return route;
    route.push_back({l, b});
    for (;;) {
        route.push_back({r, b});
        route.push_back({r, t});
        route.push_back({l, t});
        if (b + pitch > t - pitch || l + pitch > r - pitch)
            break;
        route.push_back({l, b + pitch});
        l += pitch;
        b += pitch;
        r -= pitch;
        t -= pitch;
    }
    return route;
}

Route spiral(const Route& outline, double spacing, double wall, bool clockwise)
{
    double l = outline.front().x, r = l, b = outline.front().y, t = b;
    for (const qenBasePoint2d& p : outline) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        b = std::min(b, p.y);
        t = std::max(t, p.y);
    }
    l += wall;
    b += wall;
    r -= wall;
    t -= wall;
    // Clockwise: the same spiral with x and y exchanged (a mirror turns its sense).
    if (clockwise) {
        std::swap(l, b);
        std::swap(r, t);
    }
    Route in = inward(l, b, r, t, 2.0 * spacing);
    if (in.empty())
        return in;
    Route out = inward(l + spacing, b + spacing, r - spacing, t - spacing, 2.0 * spacing);
    // The turn at the centre as a corner (the box is convex: the corner stays inside).
    if (!out.empty() && in.back().x != out.back().x && in.back().y != out.back().y)
        in.push_back({in.back().x, out.back().y});
    in.insert(in.end(), out.rbegin(), out.rend());
    if (clockwise) {
        for (qenBasePoint2d& p : in)
            std::swap(p.x, p.y);
    }
    return in;
}

Route copyOf(const qenBasePoint2dArray& points)
{
    Route route;
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        if (const qenBasePoint2d* p = points.GetAt(i))
            route.push_back(*p);
    }
    return route;
}

}  // namespace

int CAusleger::legeAus(qenBasePoint2dArray& out, const qenBasePoint2dArray& contour,
                       const CArray<qenBasePoint2dArray*, qenBasePoint2dArray*>* holes, EAuslegeart art,
                       EAuslegesystem system, EMaeanderSchlaufeRichtung richtung, const qenBasePoint2d& vorlauf,
                       const qenBasePoint2d& ruecklauf, double abstand, double second, double wallOffset,
                       CDebugging* debugging)
{
    Call& call = theCall();
    call = Call();
    call.contour = copyOf(contour);
    if (holes != nullptr) {
        for (INT_PTR i = 0; i < holes->GetSize(); ++i)
            call.holes.push_back(holes->GetAt(i) != nullptr ? copyOf(*holes->GetAt(i)) : Route());
    }
    call.art = art;
    call.system = system;
    call.richtung = richtung;
    call.vorlauf = vorlauf;
    call.ruecklauf = ruecklauf;
    call.abstand = abstand;
    call.second = second;
    call.wallOffset = wallOffset;
    call.debugging = debugging != nullptr;
    ++theCallCount();

    out.RemoveAll();
    handedOut().clear();
    if (call.contour.size() < 3 || !(abstand > 0.0) || !(wallOffset >= 0.0))
        return 0;
    Route route = art == eMaeander ? meander(call.contour, vorlauf, abstand, wallOffset)
                                   : spiral(call.contour, abstand, wallOffset, richtung == eRechts);
    if (route.empty())
        return 0;
    if (distance(vorlauf, route.back()) < distance(vorlauf, route.front()))
        std::reverse(route.begin(), route.end());
    for (const qenBasePoint2d& p : route) {
        handedOut().push_back(std::make_unique<qenBasePoint2d>(p));
        out.Add(handedOut().back().get());
    }
    return static_cast<int>(out.GetSize());
}

const CAusleger::Call& CAusleger::lastCall() { return theCall(); }
int CAusleger::callCount() { return theCallCount(); }
void CAusleger::resetCalls()
{
    theCall() = Call();
    theCallCount() = 0;
}
