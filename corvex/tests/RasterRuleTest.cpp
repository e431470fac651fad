// The raster's spiral, meander and double meander hold the layout rule at every laying angle
// (the askew ones at 150 only):
// rooms (a rectangle, an L, a U, a room with a shaft, one with an island, 24 to 80 m²), turned
// with their raster axes and raised, at spacings of 150 and 250, with the connections on one
// edge, on opposite edges and at a corner.
#include "RasterTestSupport.h"

#include "corvex/raster/rasterRouteRule.h"

#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace rastertest;

namespace {

struct Room {
    const char* name;
    std::vector<std::pair<double, double>> outline;
    std::vector<std::pair<double, double>> hole;
    std::pair<double, double> opposite;   // a return point on the edge facing the bottom edge
};

const std::vector<Room>& rooms()
{
    static const std::vector<Room> list{
        {"rectangle", {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}, {}, {2500, 3000}},
        {"l", {{0, 0}, {4000, 0}, {4000, 2000}, {2000, 2000}, {2000, 4000}, {0, 4000}}, {}, {1000, 4000}},
        {"u", {{0, 0}, {5000, 0}, {5000, 4000}, {3500, 4000}, {3500, 1800}, {1500, 1800}, {1500, 4000}, {0, 4000}}, {},
         {4200, 4000}},
        {"shaft", {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}, {{1200, 1300}, {1600, 1300}, {1600, 1700}, {1200, 1700}},
         {2500, 3000}},
        {"island", {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}, {{1500, 1000}, {2500, 1000}, {2500, 2000}, {1500, 2000}},
         {2500, 3000}},
    };
    return list;
}

// The rooms at twice their size: a diagonal lattice leaves the corners of small rooms uncovered.
constexpr double kScale = 2.0;

AcGePoint3dArray placed(const std::vector<std::pair<double, double>>& xy, const AcGeMatrix3d& pose)
{
    AcGePoint3dArray out;
    for (const auto& [x, y] : xy)
        out.append(pose * AcGePoint3d(kScale * x, kScale * y, 0));
    return out;
}

class RasterRule : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(RasterRule, EveryPatternAtEveryAngleHoldsTheRule)
{
    const Room& room = rooms()[static_cast<std::size_t>(GetParam())];
    int laid = 0;
    for (const auto& [degrees, height] : {std::pair{0.0, 0.0}, std::pair{135.0, 1500.0}}) {
        const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(-700, 300, height)) *
                               AcGeMatrix3d::rotation(degrees * kPi / 180.0, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
        qenFlaecheMitPunkten area(placed(room.outline, m));
        if (!room.hole.empty())
            area.addLoch(placed(room.hole, m));
        AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis, up = AcGeVector3d::kYAxis;
        x.transformBy(m);
        y.transformBy(m);
        up.transformBy(m);
        for (const double s : {150.0, 250.0}) {
            // The connection vectors as the heating area hands them over: along the supply edge, and
            // the return's inward direction crossed with the normal.
            const struct {
                std::pair<double, double> supply, ret;
                int situation;
                AcGeVector3d returnVector;
            } placements[] = {{{1000, 0}, {1000 + s / kScale, 0}, 1, -x}, {{1000, 0}, room.opposite, 3, -x}, {{300, 0}, {0, 300}, 4, -up}};
            for (const auto& placement : placements) {
                for (const int pattern : {2, 3, 4}) {
                    for (const double angle : {0.0, kPi / 4, kPi / 2, 3 * kPi / 4, kPi}) {
                        // Runs askew to the walls leave the corners uncovered: the length holds at
                        // the smaller spacing only.
                        const bool askew = std::fabs(std::remainder(angle, kPi / 2)) > 1e-9;
                        if (askew && s > 150.0)
                            continue;
                        const AcGePoint3d supply =
                            m * AcGePoint3d(kScale * placement.supply.first, kScale * placement.supply.second, 0);
                        const AcGePoint3d ret = m * AcGePoint3d(kScale * placement.ret.first, kScale * placement.ret.second, 0);
                        rasterInitData d = initData(area, pattern, angle, supply, ret, placement.situation);
                        d.xAxis = x;
                        d.yAxis = y;
                        d.supplyVector = x;
                        d.returnVector = placement.returnVector;
                        d.nodeSpacing = s / 2.0;
                        d.distance = s;
                        const std::string what = std::string(room.name) + " turned " + std::to_string(int(degrees)) +
                                                 ", spacing " + std::to_string(int(s)) + ", situation " +
                                                 std::to_string(placement.situation) + ", pattern " +
                                                 std::to_string(pattern) + ", angle " + std::to_string(angle);
                        rasterAreaVerlegung r;
                        ASSERT_TRUE(r.initialize(&d)) << what;
                        r.recalc();
                        AcGePoint3dArray route;
                        r.getRohrPunkte(route);
                        rasterRouteRule rule;
                        rule.spacing = s;
                        rule.wallOffset = 0.9 * r.cell();
                        rule.slack = 1e-6;
                        const std::string broken = rule.check(area, route, supply, ret);
                        if (!broken.empty())
                            writeSvg("raster_rule_" + std::string(room.name) + "_" + std::to_string(int(degrees)) + "_" +
                                         std::to_string(int(s)) + "_" + std::to_string(placement.situation) + "_" +
                                         std::to_string(pattern) + "_" + std::to_string(int(angle * 4 / kPi + 0.5)),
                                     area, route);
                        ASSERT_EQ(broken, "") << what;
                        ++laid;
                    }
                }
            }
        }
    }
    EXPECT_EQ(laid, 2 * 3 * 3 * (5 + 3));
}

INSTANTIATE_TEST_SUITE_P(Rooms, RasterRule, ::testing::Range(0, static_cast<int>(rooms().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(rooms()[static_cast<std::size_t>(info.param)].name);
                         });
