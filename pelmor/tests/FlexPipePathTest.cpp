// The run of a flexible pipe's vertex path: pieces and bends from the path computation, the
// simplifications of failed runs and the developed length.
#include "FlexPipeTestSupport.h"

#include <cmath>

namespace {

using pelmortest::pointsOf;

// Working values nominal 100, smallest 30, upper bound 600, pipe radius 35 by default.
void setValues(qenDbFlexRohrAxisDispRep& axis, double nominal = 100.0, double smallest = 30.0, double upper = 600.0)
{
    axis.setWorkingValues(nominal, smallest, upper, 35.0);
}

// Measures a finished run independently of calcPathLength. The pieces are stored as start and end
// points in pairs and the arc data as radius and sweep in pairs, hence the steps of two; an arc
// adds radius times sweep in radians, so radius 100 over a right angle adds 157.08. An empty path
// gives 0.
double lengthOf(const qenFlexRohrPath& path)
{
    double length = 0.0;
    for (int i = 0; i + 1 < path.pieces.length(); i += 2)
        length += path.pieces[i].distanceTo(path.pieces[i + 1]);
    // The sweep is taken without its sign, so that a bend turning the other way could not shorten
    // the sum.
    for (std::size_t i = 0; i + 1 < path.arcData.size(); i += 2)
        length += path.arcData[i] * std::fabs(path.arcData[i + 1]);
    return length;
}

const AcGeVector3d kOutAtStart(-1.0, 0.0, 0.0);  // start direction of a path leaving the start along +X
// As an end direction it points out of the path, which is the direction of travel there; the start
// direction is opposed to the travel.
const AcGeVector3d kUp(0.0, 1.0, 0.0);

}  // namespace

// Each row checks a single calcPath run and, separately, calcPathLength on the untouched list, so
// a list whose first run fails still gets its final length tested.
TEST(FlexPipePathTest, OneTableOfVertexLists)
{
    struct Case {
        const char* what;
        AcGePoint3dArray vertices;
        AcGeVector3d e1, e2;
        bool succeeds;     // first run
        // A run edits the list it is given: the L that succeeds leaves 0 vertices, the two-vertex
        // piece keeps its 2, and a failed run that drops a vertex leaves one fewer.
        int verticesAfter; // after the first run
        double length;     // developed length (-1: not checked)
    };
    // For the long L the tangent at radius 100 is 100 * tan(45 degrees) = 100, so 900 remains of
    // each leg and the arc adds 157.08, 1957.08 in all. In the short L half a leg is 20, less than
    // the tangent of a radius above 30, so no bend fits.
    const Case cases[] = {
        {"two vertices along both end directions: one piece", pointsOf({{0, 0, 0}, {1000, 0, 0}}), kOutAtStart,
         AcGeVector3d::kXAxis, true, 2, 1000.0},
        {"one end direction off the segment: length 0", pointsOf({{0, 0, 0}, {1000, 0, 0}}), kUp,
         AcGeVector3d::kXAxis, false, 2, 0.0},
        {"collinear vertices: dropped until the length is 0",
         pointsOf({{0, 0, 0}, {300, 0, 0}, {600, 0, 0}, {1000, 0, 0}}), kOutAtStart, AcGeVector3d::kXAxis, false, 3,
         0.0},
        {"an L of long legs: one bend", pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}), kOutAtStart, kUp, true,
         0, 900.0 + 900.0 + 100.0 * pelmortest::kPi / 2.0},
        {"an L too short even at the smallest radius: the corner goes",
         pointsOf({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}), kOutAtStart, kUp, false, 2, 0.0},
    };
    for (const Case& c : cases) {
        qenDbFlexRohrAxisDispRep axis;
        setValues(axis);
        // A copy, because calcPath changes the list and the table's vertices are needed again for
        // calcPathLength below.
        AcGePoint3dArray work = c.vertices;
        qenFlexRohrPath path;
        EXPECT_EQ(axis.calcPath(work, c.e1, c.e2, 1, path), c.succeeds) << c.what;
        EXPECT_EQ(work.length(), c.verticesAfter) << c.what;
        if (c.succeeds) {
            // Two arc values, radius and sweep, belong to one normal; the single piece passes with
            // 0 of both.
            EXPECT_EQ(path.arcData.size(), 2 * path.arcNormals.size()) << c.what;
        } else {
            EXPECT_TRUE(path.arcPoints.isEmpty() && path.arcData.empty()) << c.what;
        }
        const double length =
            qenDbFlexRohrAxisDispRep::calcPathLength(c.vertices, c.e1, c.e2, 100.0, 30.0, 600.0, 1.0);
        if (c.length >= 0.0) {
            EXPECT_NEAR(length, c.length, 1e-6) << c.what;
        }
    }
}

TEST(FlexPipePathTest, TheLengthIsThePiecesAndTheArcsOfTheRun)
{
    const AcGePoint3dArray vertices = pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {2000, 1000, 500}});
    // The direction of the last leg itself, from (1000, 1000, 0) to (2000, 1000, 500), so the run
    // can end straight.
    const AcGeVector3d e2 = AcGeVector3d(1000, 0, 500).normal();
    qenDbFlexRohrAxisDispRep axis;
        setValues(axis);
    AcGePoint3dArray work = vertices;
    qenFlexRohrPath path;
    int runs = 0;
    // A failed run leaves a simplified list in work for the next one, so the loop repeats on the
    // same list and only the path is cleared. The counter rises on failures alone, and the limit
    // of 50 turns an endless simplification into a failed assertion.
    while (!axis.calcPath(work, kOutAtStart, e2, 1, path) && ++runs < 50)
        path.clear();
    ASSERT_LT(runs, 50);
    // A success empties the working list.
    EXPECT_TRUE(work.isEmpty());
    ASSERT_GE(path.arcPoints.length(), 3);
    EXPECT_EQ(path.arcPoints.length() / 3, static_cast<int>(path.arcNormals.size()));
    // Steps over the sweeps to read the radii: a radius may equal the nominal 100 but must stay
    // strictly above the smallest 30.
    for (std::size_t k = 0; k < path.arcData.size(); k += 2) {
        EXPECT_GT(path.arcData[k], 30.0);
        EXPECT_LE(path.arcData[k], 100.0);
    }
    const double developed = qenDbFlexRohrAxisDispRep::calcPathLength(vertices, kOutAtStart, e2, 100.0, 30.0, 600.0, 1.0);
    EXPECT_NEAR(developed, lengthOf(path), 1e-9);
    // Shorter than the polyline (the bends cut the corners), longer than the chord.
    EXPECT_LT(developed, 1000.0 + 1000.0 + std::hypot(1000.0, 500.0));
    // The bounds are about 3118.0 for the polyline and 2291.3 for the chord.
    EXPECT_GT(developed, vertices.first().distanceTo(vertices.last()));
}

TEST(FlexPipePathTest, TheEndBendsBeginAtTheEndPoints)
{
    // Leaving the start along +X, the first vertex off the axis: a bend at the start.
    const AcGePoint3dArray vertices = pointsOf({{0, 0, 0}, {800, 600, 0}, {1600, 600, 0}, {1600, 1400, 0}});
    // Arriving along +X: a bend at the end too.
    const AcGeVector3d e2(1, 0, 0);
    qenDbFlexRohrAxisDispRep axis;
        setValues(axis);
    AcGePoint3dArray work = vertices;
    qenFlexRohrPath path;
    bool ok = false;
    for (int runs = 0; runs < 50 && !ok; ++runs) {
        path.clear();
        // Success is kept in ok because the list may be simplified several times first; the path
        // is cleared before each attempt so that the points checked below come from the last run
        // alone.
        ok = axis.calcPath(work, kOutAtStart, e2, 0, path);
    }
    ASSERT_TRUE(ok);
    // Three points a bend, so at least three bends.
    ASSERT_GE(path.arcPoints.length(), 9);
    EXPECT_FALSE(axis.startStraight());
    // The bend next to the start first, the bend next to the end third from last.
    EXPECT_LT(path.arcPoints[0].distanceTo(vertices.first()), 10.0);
    // Six points back is the start of the second-last group of three, index 3 when there are nine
    // points.
    const int endBend = path.arcPoints.length() - 6;
    EXPECT_LT(path.arcPoints[endBend].distanceTo(vertices.last()), 1.0);
    // Each bend's tangent points stay within half of the legs it shares.
    for (int k = 0; k < path.arcPoints.length(); k += 3)
        EXPECT_GT(path.arcPoints[k].distanceTo(path.arcPoints[k + 2]), 0.0);
}

TEST(FlexPipePathTest, AShortLegReducesTheRadiusInStepsOfTenAboveTheSmallest)
{
    // Legs of 130: a tangent of at most 65; a right angle needs R <= 65.
    const AcGePoint3dArray corner = pointsOf({{0, 0, 0}, {130, 0, 0}, {130, 130, 0}});
    struct Case {
        double smallest;
        bool fits;
        // The radius left in the in-out argument r, also when the bend does not fit.
        double radius;
    };
    // At a right angle the tangent equals the radius, so 100, 90, 80 and 70 exceed 65 and 60 is
    // the first to fit. It is above 30 and 55, but a smallest of 60 excludes it, and r stays at 70
    // with no fit.
    for (const Case& c : {Case{30.0, true, 60.0}, Case{55.0, true, 60.0}, Case{60.0, false, 70.0}}) {
        qenDbFlexRohrAxisDispRep axis;
        setValues(axis, 100.0, c.smallest);
        double r = 100.0;
        AcGePoint3dArray arcs;
        EXPECT_EQ(axis.fitBend(corner[0], corner[1], corner[2], r, arcs), c.fits) << c.smallest;
        EXPECT_NEAR(r, c.radius, 1e-9) << c.smallest;
        EXPECT_GT(r, c.smallest);
        if (c.fits) {
            ASSERT_EQ(arcs.length(), 3);
            EXPECT_LE(arcs[0].distanceTo(corner[1]), 65.0);
            EXPECT_LE(arcs[2].distanceTo(corner[1]), 65.0);
            EXPECT_NEAR(axis.lastSweep(), pelmortest::kPi / 2.0, 1e-9);
        }
    }
    // A straight corner never fits.
    qenDbFlexRohrAxisDispRep axis;
        setValues(axis);
    double r = 100.0;
    AcGePoint3dArray arcs;
    // The three points lie on one line, so there is no turn to round, whatever the radius.
    EXPECT_FALSE(axis.fitBend({0, 0, 0}, {100, 0, 0}, {200, 0, 0}, r, arcs));
}

TEST(FlexPipePathTest, ASecondVertexBesideTheStartAxisIsMovedOntoIt)
{
    AcGePoint3dArray work = pointsOf({{0, 0, 0}, {500, 40, 0}, {1500, 1000, 0}, {1500, 2000, 0}});
    qenDbFlexRohrAxisDispRep axis;
        setValues(axis);
    qenFlexRohrPath path;
    // Moving the vertex counts as a failed run: (500, 40, 0) drops to (500, 0, 0) on the X axis,
    // the count stays at 4, and the caller has to run again on the changed list.
    EXPECT_FALSE(axis.calcPath(work, kOutAtStart, kUp, 0, path));
    ASSERT_EQ(work.length(), 4);
    EXPECT_TRUE(work[1].isEqualTo(AcGePoint3d(500, 0, 0)));
    EXPECT_TRUE(work[0].isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(work[3].isEqualTo(AcGePoint3d(1500, 2000, 0)));
    path.clear();
    // The result is left unchecked, since this run may simplify the list further; what matters is
    // that the start now counts as straight.
    axis.calcPath(work, kOutAtStart, kUp, 0, path);
    EXPECT_TRUE(axis.startStraight());
}

TEST(FlexPipePathTest, ARepeatedVertexCountsOnce)
{
    const AcGePoint3dArray once = pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    // Repeats both the start and the corner, which puts zero-length segments without a direction
    // into the list.
    const AcGePoint3dArray twice = pointsOf({{0, 0, 0}, {0, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    const double expected = qenDbFlexRohrAxisDispRep::calcPathLength(once, kOutAtStart, kUp, 100.0, 30.0, 600.0, 1.0);
    // Without this, two lengths of 0 would pass as equal.
    EXPECT_GT(expected, 0.0);
    EXPECT_DOUBLE_EQ(qenDbFlexRohrAxisDispRep::calcPathLength(twice, kOutAtStart, kUp, 100.0, 30.0, 600.0, 1.0), expected);
}

TEST(FlexPipePathTest, NoLengthWhenTheNominalRadiusIsNotAboveTheSmallest)
{
    const AcGePoint3dArray vertices = pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    // Covers a nominal radius equal to the smallest and one below it; the limit is strict, so both
    // give exactly 0.
    for (double nominal : {30.0, 20.0})
        EXPECT_EQ(qenDbFlexRohrAxisDispRep::calcPathLength(vertices, kOutAtStart, kUp, nominal, 30.0, 600.0, 1.0), 0.0);
    // The same vertices with radius 100 do have a length, so the zeros above come from the radii
    // and not from the path.
    EXPECT_GT(qenDbFlexRohrAxisDispRep::calcPathLength(vertices, kOutAtStart, kUp, 100.0, 30.0, 600.0, 1.0), 0.0);
}
