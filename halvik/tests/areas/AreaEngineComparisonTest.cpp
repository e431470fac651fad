// The areas' boolean operations on the polygon engine against the host regions they replaced:
// on a table of area pairs, each operation must give the same success, the same pieces (in the
// same order) with the same outlines (start point free, sense kept), the same holes and the same
// fixed system as combining the areas' host regions and turning the result back into areas.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenFlaechenUtil.h"

#include "AreaTestSupport.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using areatest::points;
using areatest::rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A op B through host regions: the areas' regions combined by the modeller, B's contour taken
// onto A's plane when the modeller finds the planes a hair apart.
bool viaRegions(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType op, const qenFlaecheMitPunkten& a,
                const qenFlaecheMitPunkten& b, bool outerOnly)
{
    // Emptied first, so that an early return does not leave the pieces of an earlier call behind.
    result.RemoveAll();
    // Outer-only leaves out the holes of A; B still enters with its own.
    std::unique_ptr<AcDbRegion> ra(outerOnly ? qenFlaechenUtil::createRegion(a.getKonturPoints())
                                             : qenFlaechenUtil::createRegion(a));
    std::unique_ptr<AcDbRegion> rb(qenFlaechenUtil::createRegion(b));
    if (!ra || !rb)
        return false;
    // The operation works in place: on success the region of A becomes the result and the region
    // of B is used up. That is why both are built anew before the second attempt below.
    Acad::ErrorStatus es = ra->booleanOper(op, rb.get());
    if (es == Acad::eNonCoplanarGeometry) {
        const AcGePlane& plane = a.getPlane();
        // Taking B onto the plane of A is allowed only for parallel planes less than 0.0001 apart.
        // In the table the pair raised by 0.00005 gets its second attempt, the one raised by 0.001
        // does not, and the crossing planes fail on the direction already.
        if (!plane.isParallelTo(b.getPlane(), AcGeContext::gTol) ||
            std::fabs(plane.signedDistanceTo(b.getOrigin())) >= 0.0001)
            return false;
        // Each contour point goes to its nearest point on the plane of A. Holes of B are not
        // carried over; the raised pairs of the table have none.
        AcGePoint3dArray flat;
        for (const AcGePoint3d& p : b.getKonturPoints())
            flat.append(plane.closestPointTo(p));
        ra.reset(outerOnly ? qenFlaechenUtil::createRegion(a.getKonturPoints()) : qenFlaechenUtil::createRegion(a));
        rb.reset(qenFlaechenUtil::createRegion(flat));
        if (!rb)
            return false;
        es = ra->booleanOper(op, rb.get());
    }
    if (es != Acad::eOk || !qenFlaechenUtil::regionToFlaechen(result, ra.get()))
        return false;
    // The modeller knows neither fixed systems nor holes that were left out, so both are copied
    // from A afterwards. In outer-only mode every piece receives all holes of A, wherever they
    // lie.
    for (INT_PTR i = 0; i < result.GetSize(); ++i) {
        result[i].setFixCoordSys(a.getFixOrigin(), a.getFixXAxis());
        if (outerOnly)
            for (const qenFlaecheMitPunkten* hole : a.getLoecher())
                result[i].addLoch(hole->getKonturPoints());
    }
    return true;
}

// isPointInside as the host's faces answer it: holes first by the flags, then the contour's face.
bool viaFaces(const qenFlaecheMitPunkten& area, const AcGePoint3d& p, bool a, bool b, bool c)
{
    // The region is taken without its holes, because the flags decide below how those count.
    const AcDbRegion* region = area.getRegion(false);
    if (region == nullptr)
        return false;
    // Holes are ignored only when a and c are both true. Otherwise a point inside a hole is
    // outside the area, and c decides about the hole's edge: with c false the edge belongs to the
    // hole and the point is rejected, with c true the edge still belongs to the area. The
    // recursive call passes true for a and c, so holes of holes are not looked at.
    if (!a || !c)
        for (const qenFlaecheMitPunkten* hole : area.getLoecher())
            if (viaFaces(*hole, p, true, !c, true))
                return false;
    AcBrBrep brep;
    if (brep.set(*region) != Acad::eOk)
        return false;
    AcBrBrepFaceTraverser faces;
    faces.setBrep(brep);
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        AcGe::PointContainment where = AcGe::kOutside;
        // A face that cannot be read or asked is passed over; if no other face holds the point,
        // the answer is false.
        if (faces.getFace(face) != Acad::eOk || face.getPointContainment(p, where) != Acad::eOk)
            continue;
        // A point on the contour's edge counts as inside only with b.
        if (where == AcGe::kInside || (where == AcGe::kOnBoundary && b))
            return true;
    }
    return false;
}

// The same closed outline: the same points in the same sense, from any start.
bool sameOutline(const AcGePoint3dArray& p, const AcGePoint3dArray& q, const AcGeTol& tol)
{
    const int n = p.length();
    if (n != q.length())
        return false;
    // Each point of p is tried as the start. For p = A, B, C and q = B, C, A the shift s = 1
    // matches; for q = C, B, A no shift does, so a reversed outline is told apart.
    for (int s = 0; s < n; ++s) {
        bool all = true;
        for (int i = 0; i < n && all; ++i)
            all = p[(s + i) % n].isEqualTo(q[i], tol);
        if (all)
            return true;
    }
    // Two empty outlines never enter the loop and count as equal.
    return n == 0;
}

// The fixed systems are compared with the host's default tolerance and not with tol: they are
// copied from A, not computed, so they should agree exactly.
bool samePiece(const qenFlaecheMitPunkten& p, const qenFlaecheMitPunkten& q, const AcGeTol& tol)
{
    if (!sameOutline(p.getKonturPoints(), q.getKonturPoints(), tol) ||
        p.getLoecher().length() != q.getLoecher().length() || !p.getFixOrigin().isEqualTo(q.getFixOrigin()) ||
        !p.getFixXAxis().isEqualTo(q.getFixXAxis()))
        return false;
    // Holes in any order.
    std::vector<bool> used(q.getLoecher().length(), false);
    // A hole of q can be matched once. Without the marks two equal holes in p could both claim the
    // same hole of q; with them and the equal counts checked above, the holes pair off one to one.
    for (const qenFlaecheMitPunkten* hole : p.getLoecher()) {
        bool found = false;
        for (int k = 0; k < q.getLoecher().length() && !found; ++k)
            if (!used[k] && sameOutline(hole->getKonturPoints(), q.getLoecher()[k]->getKonturPoints(), tol))
                used[k] = found = true;
        if (!found)
            return false;
    }
    return true;
}

// Text for failure messages: one line per piece, the contour first, then its holes.
std::string describe(const qenFlaecheMitPunktenArray& pieces)
{
    std::ostringstream out;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        out << "  piece " << i << ":";
        for (const AcGePoint3d& p : pieces[i].getKonturPoints())
            out << " (" << p.x << "," << p.y << "," << p.z << ")";
        for (const qenFlaecheMitPunkten* hole : pieces[i].getLoecher()) {
            out << " hole";
            for (const AcGePoint3d& p : hole->getKonturPoints())
                out << " (" << p.x << "," << p.y << ")";
        }
        out << "\n";
    }
    return out.str();
}

// A regular polygon, counter-clockwise, with its first corner at the angle phase. For example, n =
// 4 with radius 1 about the origin starts at (1, 0) and goes on to (0, 1).
AcGePoint3dArray polygon(int n, double cx, double cy, double r, double phase = 0.0)
{
    AcGePoint3dArray result;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2.0 * kPi * i / n;
        result.append(AcGePoint3d(cx + r * std::cos(a), cy + r * std::sin(a), 0.0));
    }
    return result;
}

qenFlaecheMitPunkten holed(const AcGePoint3dArray& contour, std::initializer_list<AcGePoint3dArray> holes)
{
    qenFlaecheMitPunkten area(contour);
    for (const AcGePoint3dArray& hole : holes)
        area.addLoch(hole);
    return area;
}

// Takes the area by value, so the caller's own stays where it was; the table uses the same holed
// square both flat and turned.
qenFlaecheMitPunkten moved(qenFlaecheMitPunkten area, const AcGeMatrix3d& xform)
{
    area.transformBy(xform);
    return area;
}

struct Pair {
    const char* name;
    qenFlaecheMitPunkten a, b;
};

std::vector<Pair> table()
{
    // Turned: a plane through the x axis at 35 degrees, then turned 20 degrees about z and moved.
    const AcGeMatrix3d turn = AcGeMatrix3d::translation({5, -3, 7}) *
                              AcGeMatrix3d::rotation(20.0 * kPi / 180.0, AcGeVector3d::kZAxis) *
                              AcGeMatrix3d::rotation(35.0 * kPi / 180.0, AcGeVector3d::kXAxis);
    const qenFlaecheMitPunkten withHole = holed(rect(0, 0, 10, 10), {rect(3, 3, 2, 2)});
    qenFlaecheMitPunkten fixed(rect(0, 0, 6, 4));
    fixed.setFixCoordSys({1, 1, 0}, AcGeVector3d::kYAxis);
    qenFlaecheMitPunkten island = holed(rect(0, 0, 10, 10), {rect(2, 2, 6, 6)});
    // The small square is added to the hole and not to the area, which makes a second level of
    // nesting: an island from 4 to 6 inside a hole from 2 to 8.
    island.getLoecher()[0]->addLoch(rect(4, 4, 2, 2));
    // Five teeth of width 1, 4 apart, the contour starting at the foot of the fourth tooth's gap.
    AcGePoint3dArray longComb = points({{13, 1, 0}, {13, 5, 0}, {12, 5, 0}, {12, 1, 0}, {9, 1, 0}, {9, 5, 0},
                                        {8, 5, 0}, {8, 1, 0}, {5, 1, 0}, {5, 5, 0}, {4, 5, 0}, {4, 1, 0},
                                        {1, 1, 0}, {1, 5, 0}, {0, 5, 0}, {0, 0, 0}, {17, 0, 0}, {17, 5, 0},
                                        {16, 5, 0}, {16, 1, 0}});
    // The names appear in the failure trace. The concave cases exist to give several pieces, so
    // that their order is tested too: in "concave comb" the strip from y = 3 to 4 crosses three
    // teeth, so the intersection has three pieces and the subtraction four, the body and three
    // tips. The long comb does the same with five teeth and a contour that starts at an inner
    // corner.
    std::vector<Pair> pairs = {
        {"convex", qenFlaecheMitPunkten(rect(0, 0, 4, 3)), qenFlaecheMitPunkten(rect(2, 1, 4, 3))},
        {"convex polygons", qenFlaecheMitPunkten(polygon(6, 0, 0, 5)),
         qenFlaecheMitPunkten(polygon(5, 3, 1, 4, 0.3))},
        {"fixed system", fixed, qenFlaecheMitPunkten(rect(3, -1, 6, 3))},
        {"neighbours", qenFlaecheMitPunkten(rect(0, 0, 1, 1)), qenFlaecheMitPunkten(rect(1, 0, 1, 1))},
        {"corner to corner", qenFlaecheMitPunkten(rect(0, 0, 1, 1)), qenFlaecheMitPunkten(rect(1, 1, 1, 1))},
        {"apart", qenFlaecheMitPunkten(rect(0, 0, 1, 1)), qenFlaecheMitPunkten(rect(3, 0, 1, 1))},
        {"inside", qenFlaecheMitPunkten(rect(0, 0, 10, 10)), qenFlaecheMitPunkten(rect(4, 4, 2, 2))},
        {"covered", qenFlaecheMitPunkten(rect(4, 4, 2, 2)), qenFlaecheMitPunkten(rect(0, 0, 10, 10))},
        {"concave split", qenFlaecheMitPunkten(points({{0, 0, 0}, {9, 0, 0}, {9, 6, 0}, {6, 6, 0}, {6, 2, 0},
                                                        {3, 2, 0}, {3, 6, 0}, {0, 6, 0}})),
         qenFlaecheMitPunkten(rect(-1, 1, 11, 0.5))},
        {"concave comb", qenFlaecheMitPunkten(points({{0, 0, 0}, {8, 0, 0}, {8, 5, 0}, {7, 5, 0}, {7, 1, 0},
                                                       {5, 1, 0}, {5, 5, 0}, {3, 5, 0}, {3, 1, 0}, {1, 1, 0},
                                                       {1, 5, 0}, {0, 5, 0}})),
         qenFlaecheMitPunkten(rect(-1, 3, 10, 1))},
        {"long comb from an inner corner", qenFlaecheMitPunkten(longComb), qenFlaecheMitPunkten(rect(-1, 3, 19, 1))},
        {"with holes", withHole, qenFlaecheMitPunkten(rect(4, 4, 8, 2))},
        {"hole against holes", withHole, holed(rect(2, 2, 10, 10), {rect(7, 7, 2, 2)})},
        {"hole filled", withHole, qenFlaecheMitPunkten(rect(2.5, 2.5, 3, 3))},
        {"touching holes", holed(rect(0, 0, 10, 10), {rect(2, 2, 3, 3), rect(5, 2, 3, 3)}),
         qenFlaecheMitPunkten(rect(1, 4, 8, 5))},
        {"hole touching a corner", holed(rect(0, 0, 10, 10), {rect(2, 2, 3, 3), rect(5, 5, 3, 3)}),
         qenFlaecheMitPunkten(rect(-1, -1, 4, 4))},
        {"hole on the contour", holed(rect(0, 0, 10, 10), {rect(0, 3, 2, 2)}), qenFlaecheMitPunkten(rect(1, 1, 4, 4))},
        {"hole of a hole", island, qenFlaecheMitPunkten(rect(1, 1, 4, 4))},
        {"collinear points", qenFlaecheMitPunkten(points({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0},
                                                           {0, 4, 0}})),
         qenFlaecheMitPunkten(points({{2, 2, 0}, {6, 2, 0}, {6, 4, 0}, {6, 6, 0}, {2, 6, 0}}))},
        {"spike", qenFlaecheMitPunkten(points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 8, 0}, {4, 2, 0}, {0, 4, 0}})),
         qenFlaecheMitPunkten(rect(2, 1, 4, 2))},
        {"nearly coincident edges", qenFlaecheMitPunkten(rect(0, 0, 4, 4)),
         qenFlaecheMitPunkten(points({{1, 4 + 1e-9, 0}, {5, 4 + 1e-9, 0}, {5, 1, 0}, {1, 1, 0}}))},
        {"turned plane", moved(withHole, turn), moved(qenFlaecheMitPunkten(rect(4, 4, 8, 2)), turn)},
        {"raised a hair", qenFlaecheMitPunkten(rect(0, 0, 2, 2)), qenFlaecheMitPunkten(rect(1, 1, 2, 2, 0.00005))},
        {"raised too far", qenFlaecheMitPunkten(rect(0, 0, 2, 2)), qenFlaecheMitPunkten(rect(1, 1, 2, 2, 0.001))},
        {"crossing planes", qenFlaecheMitPunkten(rect(0, 0, 2, 2)),
         qenFlaecheMitPunkten(points({{1, 0, -1}, {1, 2, -1}, {1, 2, 1}, {1, 0, 1}}))},
        {"arcs", qenFlaecheMitPunkten(polygon(48, 0, 0, 5)), holed(polygon(32, 4, 0, 3, 0.05), {polygon(16, 4, 0, 1)})},
        {"two points", qenFlaecheMitPunkten(points({{0, 0, 0}, {4, 0, 0}})), qenFlaecheMitPunkten(rect(0, 0, 2, 2))},
    };
    return pairs;
}

}  // namespace

TEST(AreaEngineComparison, BooleansGiveWhatTheHostRegionsGave)
{
    // Wider than the 1e-9 by which the nearly coincident edges differ, so a result may take either
    // of the two edges.
    const AcGeTol tol(1e-8, 1e-8);
    // The operations and their names are matched by index, so the two lists must keep the same
    // order.
    const AcDb::BoolOperType ops[] = {AcDb::kBoolUnite, AcDb::kBoolIntersect, AcDb::kBoolSubtract};
    const char* opNames[] = {"union", "intersection", "subtraction"};
    int compared = 0, failures = 0, engine = 0;
    for (const Pair& pair : table())
        for (int o = 0; o < 3; ++o)
            for (const bool outerOnly : {false, true}) {
                // Without holes in A, outer-only would repeat the run just made.
                if (outerOnly && !pair.a.hasLoecher())
                    continue;
                SCOPED_TRACE(std::string(pair.name) + ", " + opNames[o] + (outerOnly ? ", outer only" : ""));
                qenFlaecheMitPunktenArray expected, got;
                const bool old = viaRegions(expected, ops[o], pair.a, pair.b, outerOnly);
                const bool now =
                    qenFlaechenUtil::booleanOper(got, ops[o], pair.a, pair.b, outerOnly, AcGeContext::gTol);
                ++compared;
                failures += old ? 0 : 1;
                // Counts the runs in which both areas have a planar shape. A is asked with or
                // without its holes, just as the operation uses it.
                engine += pair.a.getPlanarShape(!outerOnly) != nullptr && pair.b.getPlanarShape(true) != nullptr;
                // Success is compared first: when both sides fail there are no pieces to compare.
                // A disagreement here, or in the number of pieces below, ends the whole test,
                // while a differing piece is reported and the loop goes on.
                ASSERT_EQ(now, old) << "regions:\n" << describe(expected) << "engine:\n" << describe(got);
                if (!old)
                    continue;
                ASSERT_EQ(got.GetSize(), expected.GetSize()) << "regions:\n"
                                                             << describe(expected) << "engine:\n"
                                                             << describe(got);
                // The pieces in the modeller's order.
                for (INT_PTR i = 0; i < got.GetSize(); ++i)
                    EXPECT_TRUE(samePiece(got[i], expected[i], tol)) << "piece " << i << "\nregions:\n"
                                                                     << describe(expected) << "engine:\n"
                                                                     << describe(got);
            }
    // These lower limits keep the test from passing without testing much. The 27 pairs with three
    // operations give 81 runs before the outer-only ones are added; a table cut down, or one whose
    // areas no longer get a planar shape, is noticed here.
    EXPECT_GT(failures, 3) << "the table holds operations that fail";
    EXPECT_GT(compared, 80);
    EXPECT_GT(engine, compared * 3 / 4) << "most pairs run on the polygon engine";
}

// Each probe is asked with all eight flag combinations, and the expected answer comes from the
// host's faces through viaFaces, so no result is written down by hand.
TEST(AreaEngineComparison, PointTestsGiveWhatTheHostFacesGave)
{
    const AcGeMatrix3d turn =
        AcGeMatrix3d::translation({1, 2, 3}) * AcGeMatrix3d::rotation(0.6, AcGeVector3d(1, 1, 0).normal());
    const qenFlaecheMitPunkten areas[] = {
        holed(rect(0, 0, 10, 10), {rect(3, 3, 2, 2)}),
        qenFlaecheMitPunkten(points({{0, 0, 0}, {9, 0, 0}, {9, 6, 0}, {6, 6, 0}, {6, 2, 0}, {3, 2, 0}, {3, 6, 0},
                                     {0, 6, 0}})),
        qenFlaecheMitPunkten(polygon(40, 5, 5, 5, 0.1)),
        moved(holed(rect(0, 0, 10, 10), {rect(3, 3, 2, 2)}), turn),
    };
    // Points inside, outside, on edges and corners, a hair off an edge and off the plane.
    std::vector<AcGePoint3d> probes;
    // A grid of 13 by 13 whole-numbered points that reaches one unit beyond the square from 0 to
    // 10. It therefore hits edges and corners exactly, those of the hole from 3 to 5 included.
    for (int i = -1; i <= 11; ++i)
        for (int j = -1; j <= 11; ++j)
            probes.emplace_back(i, j, 0.0);
    // These sit at three small distances on both sides of the lower edge and of the hole's left
    // edge, and above the plane, where the tolerance decides the answer.
    for (const double d : {1e-9, 1e-6, 1e-3})
        probes.insert(probes.end(), {{5, d, 0}, {5, -d, 0}, {3 - d, 4, 0}, {3 + d, 4, 0}, {5, 1, d}, {6, 4, 0}});
    int inside = 0, boundary = 0;
    for (int k = 0; k < 4; ++k) {
        const qenFlaecheMitPunkten& area = areas[k];
        for (const AcGePoint3d& probe : probes) {
            // Only the fourth area was turned, so its probes are moved by the same matrix. The
            // message prints the probe before turning, which makes it easy to find in the grid.
            const AcGePoint3d p = k == 3 ? turn * probe : probe;
            for (const bool a : {true, false})
                for (const bool b : {true, false})
                    for (const bool c : {true, false}) {
                        const bool old = viaFaces(area, p, a, b, c);
                        EXPECT_EQ(area.isPointInside(p, a, b, c), old)
                            << "area " << k << " at (" << probe.x << "," << probe.y << "," << probe.z << ") flags "
                            << a << b << c;
                        inside += old ? 1 : 0;
                        // If flipping b changes the host's answer, the point lies on the contour's
                        // edge. Counting these cases shows that the edge rule was really
                        // exercised.
                        boundary += old != viaFaces(area, p, a, !b, c) ? 1 : 0;
                    }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(boundary, 100) << "the probes hold points on edges";
}
