// The layouter's meander and spiral in a rectangle: inside the outline at the wall offset, at the
// spacing, from the supply side; the recorded inputs; refused inputs.
#include <lorvane/CAusleger.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Outline {
    qenBasePoint2d points[4] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
    qenBasePoint2dArray array;
    Outline()
    {
        for (qenBasePoint2d& p : points)
            array.Add(&p);
    }
};

std::vector<qenBasePoint2d> lay(CAusleger::EAuslegeart art, CAusleger::EMaeanderSchlaufeRichtung richtung,
                                qenBasePoint2d supply, double spacing = 200.0, double wall = 100.0)
{
    Outline outline;
    qenBasePoint2dArray out;
    CAusleger::legeAus(out, outline.array, nullptr, art, CAusleger::eSystem2, richtung, supply, {0, 3000}, spacing,
                       0.0, wall, nullptr);
    std::vector<qenBasePoint2d> route;
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        route.push_back(*out[i]);
    return route;
}

}  // namespace

TEST(AuslegerTest, AMeanderRunsAtTheSpacingInsideTheWallOffsetFromTheSupplySide)
{
    const auto route = lay(CAusleger::eMaeander, CAusleger::eRechts, {4000, 0});
    // Runs at 100, 300, ..., 2900: 15 runs of two points.
    ASSERT_EQ(route.size(), 30u);
    EXPECT_DOUBLE_EQ(route.front().x, 3900.0);
    EXPECT_DOUBLE_EQ(route.front().y, 100.0);
    EXPECT_DOUBLE_EQ(route[1].x, 100.0);
    EXPECT_DOUBLE_EQ(route[2].y, 300.0);
    EXPECT_DOUBLE_EQ(route.back().y, 2900.0);
    for (const qenBasePoint2d& p : route) {
        EXPECT_GE(p.x, 100.0);
        EXPECT_LE(p.x, 3900.0);
    }
    // From the top when the supply lies there.
    EXPECT_DOUBLE_EQ(lay(CAusleger::eMaeander, CAusleger::eRechts, {0, 3000}).front().y, 2900.0);
}

TEST(AuslegerTest, ASpiralStaysInTheBoxAndTurnsWithTheDirection)
{
    const auto ccw = lay(CAusleger::eSchnecke, CAusleger::eLinks, {0, 0});
    const auto cw = lay(CAusleger::eSchnecke, CAusleger::eRechts, {0, 0});
    ASSERT_GT(ccw.size(), 8u);
    ASSERT_EQ(ccw.size(), cw.size());
    for (const auto* route : {&ccw, &cw}) {
        for (const qenBasePoint2d& p : *route) {
            EXPECT_GE(p.x, 100.0 - 1e-9);
            EXPECT_LE(p.x, 3900.0 + 1e-9);
            EXPECT_GE(p.y, 100.0 - 1e-9);
            EXPECT_LE(p.y, 2900.0 + 1e-9);
        }
        for (std::size_t i = 1; i < route->size(); ++i)
            EXPECT_TRUE((*route)[i].x == (*route)[i - 1].x || (*route)[i].y == (*route)[i - 1].y) << i;
    }
    EXPECT_DOUBLE_EQ(ccw[0].x, 100.0);
    EXPECT_DOUBLE_EQ(ccw[0].y, 100.0);
    // Counter-clockwise first along X, clockwise first along Y.
    EXPECT_DOUBLE_EQ(ccw[1].y, 100.0);
    EXPECT_DOUBLE_EQ(cw[1].x, 100.0);
}

TEST(AuslegerTest, EveryCallIsRecordedAndBadInputsGiveNoRoute)
{
    CAusleger::resetCalls();
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {1, 2}, 0.0).empty());
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {1, 2}, 100.0, -1.0).empty());
    EXPECT_EQ(CAusleger::callCount(), 2);
    const CAusleger::Call& call = CAusleger::lastCall();
    EXPECT_EQ(call.contour.size(), 4u);
    EXPECT_EQ(call.art, 1);
    EXPECT_EQ(call.system, 2);
    EXPECT_EQ(call.richtung, 1);
    EXPECT_DOUBLE_EQ(call.vorlauf.y, 2.0);
    EXPECT_DOUBLE_EQ(call.ruecklauf.y, 3000.0);
    EXPECT_DOUBLE_EQ(call.abstand, 100.0);
    EXPECT_DOUBLE_EQ(call.wallOffset, -1.0);
    EXPECT_FALSE(call.debugging);
    // A wall offset wider than half the outline leaves no run.
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {0, 0}, 100.0, 2500.0).empty());
}
