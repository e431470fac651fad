/*
 * Lays complete routes for spiral, meander and double meander in a rectangle and an L and checks
 * them from connection to connection. Each case sets up a raster, lays it, fetches the points and
 * hands them to a rule object, which answers with an empty text if the route holds. A further
 * check looks for square turns that should have been chamfered. A separate test compares one small
 * route point by point.
 */
#include "RasterTestSupport.h"

#include "corvex/raster/rasterRouteRule.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rastertest;

namespace {

struct RouteCase {
    const char* name;
    bool lShaped;
    int pattern;
    double angle;
    bool reversed;   // supply right of return
};

class RasterRoute : public ::testing::TestWithParam<RouteCase> {};

int turn(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c)
{
    const AcGeVector3d u = (b - a).normal(), v = (c - b).normal();
    // The bounds keep a rounding error such as 1.0000000000000002 from making acos return NaN.
    // Whole degrees allow comparing with 90: straight on gives 0, a chamfer 45.
    const double deg = std::acos(std::fmax(-1.0, std::fmin(1.0, u.dotProduct(v)))) * 180.0 / kPi;
    return static_cast<int>(std::lround(deg));
}

}  // namespace

TEST_P(RasterRoute, RunsFromSupplyToReturnInsideTheArea)
{
    const RouteCase& c = GetParam();
    const qenFlaecheMitPunkten area = c.lShaped ? lShape() : rectangle();
    AcGePoint3d supply(900, 0, 0), ret(1100, 0, 0);
    if (c.reversed)
        std::swap(supply, ret);
    const rasterInitData d = initData(area, c.pattern, c.angle, supply, ret);
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    r.recalc();
    AcGePoint3dArray route;
    const int n = r.getRohrPunkte(route);
    // Drawn before the checks, so a failing route can be looked at.
    writeSvg(std::string("raster_") + c.name, area, route);
    ASSERT_EQ(n, route.length());
    ASSERT_GE(n, 4);
    EXPECT_EQ(route[0], supply);
    EXPECT_EQ(route[n - 1], ret);
    rasterRouteRule rule;
    rule.spacing = d.distance;
    // The same limit of 0.9 cells that blocks nodes near an edge.
    rule.wallOffset = 0.9 * r.cell();
    EXPECT_EQ(rule.check(area, route, supply, ret), "");
    // Two right-angle turns one laying distance apart between runs longer than that (the turn at
    // the end of a run, a step) are cut to chamfers; the detours at the edges stay square.
    for (int i = 0; i + 3 < n; ++i) {
        const AcGeVector3d mid = route[i + 2] - route[i + 1];
        const bool alongAxis = (std::fabs(mid.x) < 1e-9 || std::fabs(mid.y) < 1e-9) && mid.length() <= d.distance + 1e-9;
        const bool run = route[i].distanceTo(route[i + 1]) > d.distance + 1e-9 &&
                         route[i + 2].distanceTo(route[i + 3]) > d.distance + 1e-9;
        EXPECT_FALSE(run && alongAxis && turn(route[i], route[i + 1], route[i + 2]) == 90 &&
                     turn(route[i + 1], route[i + 2], route[i + 3]) == 90)
            << "right-angle turns at " << i + 1 << " and " << i + 2;
    }
}

// Angles are in radians. The name becomes both the test's name and part of the drawing's file
// name, so it has to be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, RasterRoute,
    ::testing::Values(RouteCase{"spiral_rect_0", false, 2, 0.0, false},
                      RouteCase{"spiral_rect_90", false, 2, kPi / 2, false},
                      RouteCase{"spiral_l_0", true, 2, 0.0, false},
                      RouteCase{"spiral_l_90", true, 2, kPi / 2, true},
                      RouteCase{"meander_rect_0", false, 3, 0.0, false},
                      RouteCase{"meander_rect_0_rev", false, 3, 0.0, true},
                      RouteCase{"meander_rect_90", false, 3, kPi / 2, false},
                      RouteCase{"meander_l_0", true, 3, 0.0, false},
                      RouteCase{"meander_l_90", true, 3, kPi / 2, true},
                      RouteCase{"dmeander_rect_0", false, 4, 0.0, false},
                      RouteCase{"dmeander_rect_90", false, 4, kPi / 2, false},
                      RouteCase{"dmeander_rect_90_rev", false, 4, kPi / 2, true},
                      RouteCase{"dmeander_l_0", true, 4, 0.0, true},
                      RouteCase{"dmeander_l_90", true, 4, kPi / 2, false}),
    [](const ::testing::TestParamInfo<RouteCase>& i) { return std::string(i.param.name); });

// The exact route of a small meander: a change of any step rule shows here first.
TEST(RasterRouteGolden, SmallMeanderKeepsItsPoints)
{
    const qenFlaecheMitPunkten area = rectangle(600, 400);
    const rasterInitData d = initData(area, 3, 0.0, AcGePoint3d(250, 0, 0), AcGePoint3d(350, 0, 0));
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    r.recalc();
    AcGePoint3dArray route;
    r.getRohrPunkte(route);
    writeSvg("raster_golden_meander", area, route);
    std::ostringstream got;
    for (int i = 0; i < route.length(); ++i)
        got << route[i].x << ',' << route[i].y << ' ';
    // The first run goes left along y = 50 to (100, 50), turns over the tip (50, 100) and comes
    // back from (100, 150), 100 further up. Each point is followed by a blank, the last one
    // included, so the text ends with one.
    const std::string golden = "250,0 250,50 100,50 50,100 100,150 200,150 250,200 200,250 100,250 50,300 100,350 "
                               "500,350 550,300 500,250 400,250 350,200 400,150 500,150 550,100 500,50 350,50 350,0 ";
    EXPECT_EQ(got.str(), golden);
}
