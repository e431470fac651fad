// Region booleans, area properties, clones and scaling, loops that double back or cross,
// networks of lines, the planted coordinate limit and the boundary traversers.
#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Regions = std::vector<std::unique_ptr<AcDbRegion>>;

// Returns the status instead of checking it, because several tests expect a refusal. The input
// lines are deleted whatever the outcome. New regions are added to those already in the vector, so
// a caller that counts them must start from an empty one.
Acad::ErrorStatus fromSegments(const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& segments, Regions& regions) {
  AcDbVoidPtrArray in, out;
  for (const auto& [a, b] : segments) in.append(new AcDbLine(a, b));
  const Acad::ErrorStatus es = AcDbRegion::createFromCurves(in, out);
  for (void* p : in) delete static_cast<AcDbLine*>(p);
  for (void* p : out) regions.emplace_back(static_cast<AcDbRegion*>(p));
  return es;
}

// Joins each corner to the next and the last back to the first. Corners pass through unchecked, so
// spikes, crossings and NaN reach createFromCurves as given.
std::vector<std::pair<AcGePoint3d, AcGePoint3d>> polygon(const std::vector<AcGePoint3d>& corners) {
  std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
  for (std::size_t i = 0; i < corners.size(); ++i) lines.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
  return lines;
}

// The status is dropped; a failure shows as a null pointer. A nonzero z lifts the whole square out
// of the ground plane.
std::unique_ptr<AcDbRegion> square(double x, double y, double size, double z = 0.0) {
  Regions regions;
  fromSegments(polygon({{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}}), regions);
  return regions.empty() ? nullptr : std::move(regions.front());
}

double areaOf(const AcDbRegion& region) {
  // If getArea fails without writing a value, -1 remains, which matches no expected area.
  double area = -1.0;
  region.getArea(area);
  return area;
}

int faceCount(const AcDbRegion& region) {
  AcBrBrep brep;
  // A region without geometry is refused by set, so it counts as zero faces.
  if (brep.set(region) != Acad::eOk) return 0;
  AcBrBrepFaceTraverser faces;
  faces.setBrep(brep);
  int count = 0;
  for (; !faces.done(); faces.next()) ++count;
  return count;
}

class RegionOperations : public ::testing::Test {
protected:
  // Runs even when an ASSERT has ended the test early, so a planted limit cannot carry over into
  // the next test.
  void TearDown() override { AcDbFaultInjection::reset(); }
};

}  // namespace

TEST_F(RegionOperations, BooleansOfOverlappingSquares) {
  struct Case {
    AcDb::BoolOperType op;
    double area;
    int faces;
  };
  // Two squares of area 4 overlap in a unit square: the union is 4 + 4 - 1 = 7, the intersection 1
  // and the difference 4 - 1 = 3.
  for (const Case& c : {Case{AcDb::kBoolUnite, 7.0, 1}, Case{AcDb::kBoolIntersect, 1.0, 1},
                        Case{AcDb::kBoolSubtract, 3.0, 1}}) {
    // Both squares are built anew for each case, since the operation rewrites the first and
    // empties the second.
    auto a = square(0, 0, 2);
    auto b = square(1, 1, 2);
    ASSERT_EQ(a->booleanOper(c.op, b.get()), Acad::eOk) << c.op;
    EXPECT_NEAR(areaOf(*a), c.area, 1e-9) << c.op;
    EXPECT_EQ(faceCount(*a), c.faces) << c.op;
    EXPECT_TRUE(b->isNull()) << "the other region is used up";
  }
}

TEST_F(RegionOperations, UnionOfEdgeNeighboursIsOneFaceOfCornerNeighboursTwo) {
  auto a = square(0, 0, 1);
  auto b = square(1, 0, 1);
  ASSERT_EQ(a->booleanOper(AcDb::kBoolUnite, b.get()), Acad::eOk);
  // The shared edge at x = 1 disappears and leaves one 2 by 1 face.
  EXPECT_EQ(faceCount(*a), 1);
  auto c = square(0, 0, 1);
  auto d = square(1, 1, 1);
  ASSERT_EQ(c->booleanOper(AcDb::kBoolUnite, d.get()), Acad::eOk);
  // The squares touch only at (1, 1), and a single point does not join them into one face.
  EXPECT_EQ(faceCount(*c), 2);
  EXPECT_NEAR(areaOf(*c), 2.0, 1e-9);
}

TEST_F(RegionOperations, SubtractingAnInnerSquareLeavesAHole) {
  auto a = square(0, 0, 10);
  auto b = square(4, 4, 2);
  ASSERT_EQ(a->booleanOper(AcDb::kBoolSubtract, b.get()), Acad::eOk);
  // The hole takes 2 * 2 from 10 * 10.
  EXPECT_NEAR(areaOf(*a), 96.0, 1e-9);
  AcBrBrep brep;
  ASSERT_EQ(brep.set(*a), Acad::eOk);
  AcBrBrepFaceTraverser faces;
  faces.setBrep(brep);
  AcBrFace face;
  // A traverser stands on its first item as soon as it is set, so the only face is read without
  // calling next.
  ASSERT_EQ(faces.getFace(face), Acad::eOk);
  AcBrFaceLoopTraverser loops;
  loops.setFace(face);
  std::vector<AcBr::LoopType> types;
  for (; !loops.done(); loops.next()) {
    AcBrLoop loop;
    AcBr::LoopType type;
    loops.getLoop(loop);
    loop.getType(type);
    types.push_back(type);
    int edges = 0;
    AcBrLoopEdgeTraverser walk;
    walk.setLoop(loop);
    for (; !walk.done(); walk.next()) {
      AcBrEdge edge;
      AcBrVertex v1, v2;
      AcGePoint3d p1, p2;
      ASSERT_EQ(walk.getEdge(edge), Acad::eOk);
      ASSERT_EQ(edge.getVertex1(v1), Acad::eOk);
      ASSERT_EQ(edge.getVertex2(v2), Acad::eOk);
      v1.getPoint(p1);
      v2.getPoint(p2);
      // The edge length shows that each loop carries the right edges: 10 on the outside, 2 round
      // the hole.
      EXPECT_NEAR(p1.distanceTo(p2), type == AcBr::kLoopExterior ? 10.0 : 2.0, 1e-9);
      ++edges;
    }
    EXPECT_EQ(edges, 4);
  }
  // The outer loop must come first; code that reads only the first loop of a face depends on this.
  EXPECT_EQ(types, (std::vector<AcBr::LoopType>{AcBr::kLoopExterior, AcBr::kLoopInterior}));

  struct Probe {
    AcGePoint3d point;
    AcGe::PointContainment where;
  };
  // The hole counts as outside and its edge as boundary: (5, 5) lies within it and (4, 5) on its
  // side. The point (1, 1, 1) would be inside if dropped onto the plane, but it is off the plane
  // and so outside.
  for (const Probe& p : {Probe{{1, 1, 0}, AcGe::kInside}, Probe{{5, 5, 0}, AcGe::kOutside},
                         Probe{{4, 5, 0}, AcGe::kOnBoundary}, Probe{{0, 5, 0}, AcGe::kOnBoundary},
                         Probe{{1, 1, 1}, AcGe::kOutside}, Probe{{20, 1, 0}, AcGe::kOutside}}) {
    AcGe::PointContainment where;
    ASSERT_EQ(face.getPointContainment(p.point, where), Acad::eOk);
    EXPECT_EQ(where, p.where) << p.point.x << "," << p.point.y << "," << p.point.z;
  }
}

TEST_F(RegionOperations, NonCoplanarRegionsAnswer152AndStayUnchanged) {
  auto a = square(0, 0, 2);
  // The second square is parallel but lies 0.00005 higher, which is already too far to count as
  // the same plane.
  auto b = square(1, 1, 2, 0.00005);
  EXPECT_EQ(a->booleanOper(AcDb::kBoolIntersect, b.get()), Acad::eNonCoplanarGeometry);
  EXPECT_EQ(static_cast<int>(Acad::eNonCoplanarGeometry), 152);
  EXPECT_NEAR(areaOf(*a), 4.0, 1e-9);
  // A refused operation must not use up the other region, as a successful one does.
  EXPECT_FALSE(b->isNull());
  EXPECT_EQ(a->booleanOper(AcDb::kBoolUnite, nullptr), Acad::eInvalidInput);
}

TEST_F(RegionOperations, DisjointIntersectionIsEmpty) {
  auto a = square(0, 0, 1);
  auto b = square(5, 5, 1);
  ASSERT_EQ(a->booleanOper(AcDb::kBoolIntersect, b.get()), Acad::eOk);
  // An empty result is a success: the status is eOk and the region is left null, so callers have
  // to test isNull.
  EXPECT_TRUE(a->isNull());
}

TEST_F(RegionOperations, AreaPropertiesInAGivenPlaneSystem) {
  auto a = square(2, 3, 2);
  double perimeter, area, moments[2], product, principal[2], radii[2];
  AcGePoint2d centroid, low, high;
  AcGeVector2d axes[2];
  // The origin is the square's lower left corner, so in this system it covers 0 to 2 on both axes
  // and its centroid is (1, 1).
  ASSERT_EQ(a->getAreaProp({2, 3, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, perimeter, area, centroid, moments,
                           product, principal, axes, radii, low, high),
            Acad::eOk);
  EXPECT_NEAR(perimeter, 8.0, 1e-9);
  EXPECT_NEAR(area, 4.0, 1e-9);
  EXPECT_NEAR(centroid.x, 1.0, 1e-9);
  EXPECT_NEAR(centroid.y, 1.0, 1e-9);
  // The square [0,2]^2 about the system's axes: integral of y^2 is 2 * 8 / 3.
  EXPECT_NEAR(moments[0], 16.0 / 3.0, 1e-9);
  EXPECT_NEAR(moments[1], 16.0 / 3.0, 1e-9);
  // The integral of x * y over the square splits into 2 * 2 = 4.
  EXPECT_NEAR(product, 4.0, 1e-9);
  // Principal moments are taken about the centroid, not the given origin: 16/3 less area times
  // distance squared, 4 * 1, leaves 4/3.
  EXPECT_NEAR(principal[0], 4.0 / 3.0, 1e-9);
  EXPECT_NEAR(low.x, 0.0, 1e-9);
  EXPECT_NEAR(high.y, 2.0, 1e-9);

  // A turned system: X along world Y, Y along world -X.
  ASSERT_EQ(a->getAreaProp({0, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, perimeter, area, centroid, moments,
                           product, principal, axes, radii, low, high),
            Acad::eOk);
  // The world centroid is (3, 4). Its part along world Y is 4, and its part along world -X is -3.
  EXPECT_NEAR(centroid.x, 4.0, 1e-9);
  EXPECT_NEAR(centroid.y, -3.0, 1e-9);
  EXPECT_EQ(a->getAreaProp({0, 0, 0}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, perimeter, area, centroid, moments,
                           product, principal, axes, radii, low, high),
            Acad::eInvalidInput)
      << "axes out of the region's plane";
}

TEST_F(RegionOperations, CloneIsIndependentAndScalingScalesTheArea) {
  auto a = square(0, 0, 1);
  // clone hands back a new object that the caller owns.
  std::unique_ptr<AcDbRegion> copy(static_cast<AcDbRegion*>(a->clone()));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->transformBy(AcGeMatrix3d::scaling(1000.0)), Acad::eOk);
  // Lengths grow by 1000 and the area by its square, a million; the tolerance is widened to suit.
  EXPECT_NEAR(areaOf(*copy), 1e6, 1e-3);
  EXPECT_NEAR(areaOf(*a), 1.0, 1e-12);
}

TEST_F(RegionOperations, LoopsThatDoubleBackOrCrossThemselvesAreRefused) {
  Regions regions;
  // A square with a spike out of its top edge and back.
  EXPECT_EQ(fromSegments(polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}, {2, 8, 0}, {2, 4, 0}, {0, 4, 0}}),
                         regions),
            Acad::eInvalidInput);
  // A bow tie.
  EXPECT_EQ(fromSegments(polygon({{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}}), regions), Acad::eInvalidInput);
  // Neither refused outline has added a region.
  EXPECT_TRUE(regions.empty());
  // A corner that is not a number.
  EXPECT_EQ(fromSegments(polygon({{0, 0, 0}, {4, 0, 0}, {std::nan(""), 4, 0}}), regions), Acad::eInvalidInput);
  // The same square without the spike is fine.
  EXPECT_EQ(fromSegments(polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}}), regions), Acad::eOk);
  // The count of one also covers the refused NaN corner, since the vector is never cleared. The
  // extra corner at (2, 4) lies in the middle of a straight edge and is accepted.
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_NEAR(areaOf(*regions[0]), 16.0, 1e-9);
}

TEST_F(RegionOperations, NetworkGivesOuterBoundaryFirstThenEachFace) {
  // A 10 x 4 rectangle (split where the cut meets it) and a cut from (3,0) to (3,4).
  Regions regions;
  // The corners at (3, 0) and (3, 4) split the long sides, so the cut added below joins them end
  // to end.
  auto lines = polygon({{0, 0, 0}, {3, 0, 0}, {10, 0, 0}, {10, 4, 0}, {3, 4, 0}, {0, 4, 0}});
  lines.emplace_back(AcGePoint3d(3, 0, 0), AcGePoint3d(3, 4, 0));
  ASSERT_EQ(fromSegments(lines, regions), Acad::eOk);
  // One region for the whole outline and one for each of the two faces within it.
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_NEAR(areaOf(*regions[0]), 40.0, 1e-9);
  std::vector<double> pieces{areaOf(*regions[1]), areaOf(*regions[2])};
  // Only the outline's place in front is relied on; the pieces may come in either order, so they
  // are sorted. They measure 3 * 4 and 7 * 4.
  std::sort(pieces.begin(), pieces.end());
  EXPECT_NEAR(pieces[0], 12.0, 1e-9);
  EXPECT_NEAR(pieces[1], 28.0, 1e-9);

  // A cut that crosses the plain rectangle and sticks out on both sides.
  regions.clear();
  lines = polygon({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
  // The cut reaches from y = -1 to y = 5, so it crosses the long sides away from their corners and
  // overhangs by 1 at each end.
  lines.emplace_back(AcGePoint3d(5, -1, 0), AcGePoint3d(5, 5, 0));
  ASSERT_EQ(fromSegments(lines, regions), Acad::eOk);
  ASSERT_EQ(regions.size(), 3u);
  // The overhanging ends enclose nothing, so the two pieces together still make up the full 10 *
  // 4.
  EXPECT_NEAR(areaOf(*regions[1]) + areaOf(*regions[2]), 40.0, 1e-9);
  AcGeVector3d normal;
  regions[1]->getNormal(normal);
  // A face found in the network faces +Z, like the anticlockwise outline.
  EXPECT_NEAR(normal.z, 1.0, 1e-12);
}

TEST_F(RegionOperations, PlantedLimitFailsFarOffCurvesOnly) {
  // The limit lies between the two triangles that follow, one near 2e7 and one near 2e4.
  AcDbFaultInjection::failRegionsBeyond(1e7);
  Regions regions;
  EXPECT_EQ(fromSegments(polygon({{2e7, 0, 0}, {2e7 + 10, 0, 0}, {2e7 + 10, 10, 0}}), regions), Acad::eInvalidInput);
  EXPECT_EQ(fromSegments(polygon({{2e4, 0, 0}, {2e4 + 10, 0, 0}, {2e4 + 10, 10, 0}}), regions), Acad::eOk);
  AcDbFaultInjection::reset();
  // With the limit lifted the same far triangle is accepted, which shows that the planted limit
  // refused it and not its coordinates.
  EXPECT_EQ(fromSegments(polygon({{2e7, 0, 0}, {2e7 + 10, 0, 0}, {2e7 + 10, 10, 0}}), regions), Acad::eOk);
}

TEST_F(RegionOperations, TraversersOfNothingAreDone) {
  AcBrBrep brep;
  EXPECT_TRUE(brep.isNull());
  AcDbRegion empty;
  EXPECT_EQ(brep.set(empty), Acad::eInvalidInput);
  AcBrBrepFaceTraverser faces;
  // A traverser that was never set is done at once, so the usual loop over it runs zero times.
  EXPECT_TRUE(faces.done());
  AcBrFace face;
  EXPECT_EQ(faces.getFace(face), Acad::eNotApplicable);
  AcGe::PointContainment where;
  // A face that was never filled answers with a status too, and the containment value is not to be
  // read.
  EXPECT_EQ(face.getPointContainment(AcGePoint3d(), where), Acad::eNotApplicable);
}
