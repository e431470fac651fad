// The layouter's meander and spiral hold the layout rule (from the supply to the return point,
// no crossing, inside at the wall offset, runs at the spacing); holes handed over stay clear; the
// recorded inputs; refused inputs.
#include <lorvane/CAusleger.h>
#include <lorvane/CRohrwegRegel.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A rectangle of 4000 x 3000 with one corner at the origin, listed anticlockwise. The array is
// filled with the addresses of this object's own points, so keep the Outline alive while its array
// is in use.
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
                                qenBasePoint2d supply, qenBasePoint2d ret = {0, 3000},
                                std::vector<qenBasePoint2d> room = {}, double spacing = 200.0, double wall = 100.0)
{
    // An empty room selects this default rectangle; otherwise the corners come from room, which is
    // a by-value parameter and so keeps their addresses valid until the function returns.
    Outline outline;
    qenBasePoint2dArray rooms;
    for (qenBasePoint2d& p : room)
        rooms.Add(&p);
    qenBasePoint2dArray out;
    // The system is always eSystem2 and the first nullptr means no holes, so a test that needs
    // holes has to call legeAus itself.
    CAusleger::legeAus(out, room.empty() ? outline.array : rooms, nullptr, art, CAusleger::eSystem2, richtung, supply,
                       ret, spacing, 0.0, wall, nullptr);
    // The array hands out pointers, so the points are copied by value before it goes out of scope.
    std::vector<qenBasePoint2d> route;
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        route.push_back(*out[i]);
    return route;
}

// The full route as the caller joins it: supply, the layouter's points, return.
std::vector<qenBasePoint2d> joined(const std::vector<qenBasePoint2d>& out, qenBasePoint2d supply, qenBasePoint2d ret)
{
    // With no layouter points this still yields two points, the direct line from supply to return.
    std::vector<qenBasePoint2d> route{supply};
    route.insert(route.end(), out.begin(), out.end());
    route.push_back(ret);
    return route;
}

CRohrwegRegel ruleFor(const std::vector<qenBasePoint2d>& outline, qenBasePoint2d supply, qenBasePoint2d ret,
                      double spacing, double wall)
{
    // The holes stay unset here; a test with holes adds them to loecher afterwards.
    CRohrwegRegel rule;
    rule.umriss = outline;
    rule.vorlauf = supply;
    rule.ruecklauf = ret;
    rule.abstand = spacing;
    rule.wandAbstand = wall;
    return rule;
}

// The sum of the turns along the first half of the route's length: positive when it winds
// anticlockwise.
double winding(const std::vector<qenBasePoint2d>& route)
{
    // The length of the segment that ends at point i, so i must be at least 1.
    const auto length = [&route](std::size_t i) {
        return std::hypot(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y);
    };
    double total = 0.0;
    for (std::size_t i = 1; i < route.size(); ++i)
        total += length(i);
    double sum = 0.0, along = 0.0;
    // A turn needs a segment on both sides, hence the bound i + 1. Only the first half counts
    // because a route that winds in and comes back out turns the other way on its return, which
    // would cancel the sum.
    for (std::size_t i = 1; i + 1 < route.size() && along < total / 2.0; ++i) {
        along += length(i);
        const double a = std::atan2(route[i].y - route[i - 1].y, route[i].x - route[i - 1].x);
        const double b = std::atan2(route[i + 1].y - route[i].y, route[i + 1].x - route[i].x);
        // Brings the difference into -pi to pi. Turning from west (pi) to south (-pi/2) gives
        // -3pi/2 raw, which becomes +pi/2, the left turn it really is.
        sum += std::remainder(b - a, 2.0 * 3.14159265358979323846);
    }
    return sum;
}

}  // namespace

TEST(AuslegerTest, AMeanderRunsAlongXAtTheSpacingFromTheSupplyBackToTheReturn)
{
    // Both connections on the bottom edge of 6000 x 4000: the return comes back without crossing
    // the runs (once a straight lead from the far side crossed every run).
    const std::vector<qenBasePoint2d> room{{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}};
    for (const double spacing : {150.0, 250.0}) {
        // The connections lie one spacing apart: x = 75 and 225 for 150, x = 75 and 325 for 250.
        const qenBasePoint2d supply{75, 0}, ret{75 + spacing, 0};
        const auto route = joined(lay(CAusleger::eMaeander, CAusleger::eRechts, supply, ret, room, spacing,
                                      spacing / 2.0),
                                  supply, ret);
        // pruefe answers a text, and an empty one means that the rule holds.
        EXPECT_EQ(ruleFor(room, supply, ret, spacing, spacing / 2.0).pruefe(route), "") << spacing;
        double alongX = 0.0, length = 0.0;
        for (std::size_t i = 1; i < route.size(); ++i) {
            const double l = std::hypot(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y);
            length += l;
            // Exact comparison is intended: slanted or vertical pieces add to length only, so they
            // lower the share checked below.
            if (route[i].y == route[i - 1].y)
                alongX += l;
        }
        EXPECT_GT(alongX, 0.8 * length) << spacing;
    }
}

TEST(AuslegerTest, ASpiralHoldsTheRuleAndTurnsWithTheDirection)
{
    Outline outline;
    // The same corners that lay uses when no room is passed. The 200 and 100 given to ruleFor
    // below must likewise match lay's default spacing and wall offset.
    const std::vector<qenBasePoint2d> room(std::begin(outline.points), std::end(outline.points));
    const qenBasePoint2d supply{1000, 0}, ret{1200, 0};
    const auto cw = joined(lay(CAusleger::eSchnecke, CAusleger::eRechts, supply, ret), supply, ret);
    const auto ccw = joined(lay(CAusleger::eSchnecke, CAusleger::eLinks, supply, ret), supply, ret);
    for (const auto* route : {&cw, &ccw})
        EXPECT_EQ(ruleFor(room, supply, ret, 200.0, 100.0).pruefe(*route), "");
    // The bounds are in radians: 3.0 is just under half a turn, enough to tell the two directions
    // apart without fixing the number of windings.
    EXPECT_LT(winding(cw), -3.0);
    EXPECT_GT(winding(ccw), 3.0);
}

TEST(AuslegerTest, HolesHandedOverAreKeptClear)
{
    Outline outline;
    std::vector<qenBasePoint2d> shaft{{1500, 1000}, {2300, 1000}, {2300, 1800}, {1500, 1800}};
    qenBasePoint2dArray shaftArray;
    for (qenBasePoint2d& p : shaft)
        shaftArray.Add(&p);
    // The list holds pointers to arrays, so shaft and shaftArray are declared outside the loop and
    // outlive both calls.
    CArray<qenBasePoint2dArray*, qenBasePoint2dArray*> holes;
    holes.Add(&shaftArray);
    const qenBasePoint2d supply{1000, 0}, ret{1200, 0};
    for (const auto art : {CAusleger::eMaeander, CAusleger::eSchnecke}) {
        qenBasePoint2dArray out;
        CAusleger::legeAus(out, outline.array, &holes, art, CAusleger::eSystem2, CAusleger::eRechts, supply, ret,
                           200.0, 0.0, 100.0, nullptr);
        std::vector<qenBasePoint2d> points;
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            points.push_back(*out[i]);
        CRohrwegRegel rule =
            ruleFor(std::vector<qenBasePoint2d>(std::begin(outline.points), std::end(outline.points)), supply, ret,
                    200.0, 100.0);
        // The rule has to be told about the shaft separately, since ruleFor only knows the
        // outline.
        rule.loecher.push_back(shaft);
        EXPECT_EQ(rule.pruefe(joined(points, supply, ret)), "") << art;
    }
}

TEST(AuslegerTest, EveryCallIsRecordedAndBadInputsGiveNoRoute)
{
    // The record is static and shared by the tests of the process, so calls made by earlier tests
    // would otherwise be counted below.
    CAusleger::resetCalls();
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {1, 2}, {0, 3000}, {}, 0.0).empty());
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {1, 2}, {0, 3000}, {}, 100.0, -1.0).empty());
    // Refused calls count as well: one had spacing 0, the other wall offset -1.
    EXPECT_EQ(CAusleger::callCount(), 2);
    // This describes the second call, as the spacing of 100 and the offset of -1 show. It is a
    // reference, so read it before lay runs again.
    const CAusleger::Call& call = CAusleger::lastCall();
    EXPECT_EQ(call.contour.size(), 4u);
    // These three checks pin the numeric values of eMaeander, eSystem2 and eLinks as they are
    // recorded.
    EXPECT_EQ(call.art, 1);
    EXPECT_EQ(call.system, 2);
    EXPECT_EQ(call.richtung, 1);
    EXPECT_DOUBLE_EQ(call.vorlauf.y, 2.0);
    EXPECT_DOUBLE_EQ(call.ruecklauf.y, 3000.0);
    EXPECT_DOUBLE_EQ(call.abstand, 100.0);
    EXPECT_DOUBLE_EQ(call.wallOffset, -1.0);
    EXPECT_FALSE(call.debugging);
    // A wall offset wider than half the outline leaves no run.
    EXPECT_TRUE(lay(CAusleger::eMaeander, CAusleger::eLinks, {0, 0}, {0, 3000}, {}, 100.0, 2500.0).empty());
}
