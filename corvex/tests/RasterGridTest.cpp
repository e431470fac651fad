/*
 * Tests the raster underneath the laying patterns: node positions and spacing, which nodes are
 * blocked, how steps and turns are worked out, and what remains after a refused setup. A raster is
 * filled by initialize, laid by recalc and read with getRohrPunkte, in that order. After a failed
 * initialize the later two calls must still be harmless and give an empty route.
 */
#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <halcore/qenWaitCursor.h>

#include <iterator>
#include <sstream>

using namespace rastertest;

TEST(RasterGrid, NodesLieOneNodeSpacingApartAndTheMeanderSideStepIsOneLayingDistance)
{
    const qenFlaecheMitPunkten area = rectangle();
    const rasterInitData d = initData(area, 3, 0.0);
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    EXPECT_DOUBLE_EQ(r.cell(), 50.0);
    AcGePoint3d a, b, c;
    // getPoint takes the column before the row, so b is one column and c one row away from a.
    r.getPoint(a, 3, 4);
    r.getPoint(b, 4, 4);
    r.getPoint(c, 3, 5);
    EXPECT_DOUBLE_EQ(a.distanceTo(b), 50.0);
    EXPECT_DOUBLE_EQ(a.distanceTo(c), 50.0);
    // These are the highest indices, counted from 0: 40 steps of 50 units span 2000, with 41 nodes
    // in a row.
    EXPECT_EQ(r.maxCol(), 40);
    EXPECT_EQ(r.maxRow(), 20);

    r.recalc();
    // The runs along X of the meander lie one laying distance (two nodes) apart.
    AcGePoint3dArray route;
    ASSERT_GT(r.getRohrPunkte(route), 4);
    std::set<double> runRows;
    // The length limit of 500 keeps the short side steps out, leaving the long runs. The set sorts
    // their y values, so neighbours in it are neighbouring runs.
    for (int i = 0; i + 1 < route.length(); ++i)
        if (route[i].y == route[i + 1].y && route[i].distanceTo(route[i + 1]) >= 500.0)
            runRows.insert(route[i].y);
    ASSERT_GE(runRows.size(), 4u);
    for (auto it = std::next(runRows.begin()); it != runRows.end(); ++it)
        EXPECT_DOUBLE_EQ(*it - *std::prev(it), 100.0) << "run at " << *it;
}

TEST(RasterGrid, AnOversizedGridIsRefusedAndLeavesNothingToLay)
{
    // 100,000 x 100,000 units at a 9-unit spacing: 11,112^2 nodes.
    const qenFlaecheMitPunkten area = rectangle(100000.0, 100000.0);
    rasterInitData d = initData(area, 3, 0.0);
    d.nodeSpacing = 9.0;
    rasterAreaVerlegung r;
    EXPECT_FALSE(r.initialize(&d));
    EXPECT_EQ(r.nodeCount(), 0);
    EXPECT_EQ(r.walkerCount(), 0);
    r.recalc();
    AcGePoint3dArray route;
    // A leftover point shows that the call empties the caller's list, too.
    route.append(AcGePoint3d(1, 2, 3));
    EXPECT_EQ(r.getRohrPunkte(route), 0);
    EXPECT_TRUE(route.isEmpty());
}

TEST(RasterGrid, AfterAFailedInitializeTheEarlierRouteIsGone)
{
    const qenFlaecheMitPunkten area = rectangle();
    rasterInitData d = initData(area, 2, 0.0);
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    r.recalc();
    AcGePoint3dArray route;
    ASSERT_GT(r.getRohrPunkte(route), 0);

    // No node spacing: nothing can be laid.
    d.nodeSpacing = 0.0;
    EXPECT_FALSE(r.initialize(&d));
    r.recalc();
    EXPECT_EQ(r.getRohrPunkte(route), 0);
    EXPECT_TRUE(route.isEmpty());
    // Laying with nothing to lay must not leave the wait cursor on.
    EXPECT_FALSE(qenWaitCursor::IsShown());
}

TEST(RasterGrid, NodesNearAnyEdgeAreBlockedExceptTheOpenedPassages)
{
    for (const qenFlaecheMitPunkten& area : {rectangle(), lShape()}) {
        const rasterInitData d = initData(area, 3, 0.0);
        rasterAreaVerlegung r;
        ASSERT_TRUE(r.initialize(&d));
        const auto open = passages(r);
        int near = 0;
        for (int row = 0; row <= r.maxRow(); ++row)
            for (int col = 0; col <= r.maxCol(); ++col) {
                AcGePoint3d p;
                const int code = r.getPoint(p, col, row);
                const bool inside = inRing(area.getKonturPoints(), p) &&
                                    (!area.hasLoecher() || !inRing(area.getLoecher()[0]->getKonturPoints(), p));
                // Nearness is tested first because a node close to an edge is blocked on either
                // side of it. With a cell of 50, a node 40 from the wall is blocked and one 50
                // away inside is free.
                if (edgeDistance(area, p) < 0.9 * r.cell()) {
                    ++near;
                    if (!open.count({col, row})) {
                        EXPECT_EQ(code, rcBlocked) << col << "," << row;
                    }
                } else if (!inside) {
                    EXPECT_EQ(code, rcBlocked) << col << "," << row;
                } else {
                    EXPECT_NE(code, rcBlocked) << col << "," << row;
                }
            }
        EXPECT_GT(near, 100);
        // The walkers reached their entries through the passage from the connection nodes.
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(r.walker(i).count(), 2);
            EXPECT_EQ(r.walker(i).node(0).row, 0);
        }
    }
}

TEST(RasterGrid, StepsTurnListsAndDirections)
{
    const qenFlaecheMitPunkten area = rectangle(500, 500);
    const rasterInitData d = initData(area, 3, 0.0, AcGePoint3d(200, 0, 0), AcGePoint3d(300, 0, 0));
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    rasterNode to;
    EXPECT_TRUE(r.step(rasterNode{2, 2}, 1, 3, to));   // diagonal: 3 * 7 / 10 = 2
    EXPECT_EQ(to, (rasterNode{4, 4}));
    EXPECT_FALSE(r.step(rasterNode{0, 2}, 5, 1, to));  // SW needs column >= 1
    EXPECT_FALSE(r.step(rasterNode{9, 2}, 2, 2, to));  // beyond the grid
    EXPECT_FALSE(r.step(rasterNode{2, 2}, 0, 0, to));
    // Directions count clockwise in eighths from 0 along increasing rows. The list sweeps from one
    // side through straight on to the other and leaves out 4, the way back; the flag picks the
    // side tried first.
    EXPECT_EQ(r.turnList(0, true), (std::array<int, 7>{5, 6, 7, 0, 1, 2, 3}));
    EXPECT_EQ(r.turnList(0, false), (std::array<int, 7>{3, 2, 1, 0, 7, 6, 5}));
    EXPECT_EQ(rasterArea::dir({3, 3}, {3, 1}), 4);
    // Two columns back and one row up still counts as the diagonal 7: the signs of the offsets
    // decide, not their ratio.
    EXPECT_EQ(rasterArea::dir({3, 3}, {1, 4}), 7);
    EXPECT_EQ(rasterArea::dir({3, 3}, {5, 2}), 3);
    EXPECT_THROW(r.walker(4), std::invalid_argument);
}
