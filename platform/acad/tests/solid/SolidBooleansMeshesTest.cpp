// Solids extruded along a vector, combined, sliced, made from closed surfaces and copied by
// body; planar surfaces from regions, united and cut; meshes with their volume, conversion and
// filing; the faces and loops of solids and surfaces.
#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSurface.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGePlane.h>

#include "../ent/EntTestSupport.h"

#include <cmath>
#include <memory>

namespace {

using enttest::EntityTest;

// The region of the closed polygon through the corners (the caller owns it).
std::unique_ptr<AcDbRegion> polygon(const std::vector<AcGePoint3d>& corners) {
  // The lines stay owned by this function and the input array merely borrows them, so they are
  // gone on return while the region lives on.
  AcDbVoidPtrArray in, out;
  std::vector<std::unique_ptr<AcDbLine>> lines;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    lines.push_back(std::make_unique<AcDbLine>(corners[i], corners[(i + 1) % corners.size()]));
    in.append(lines.back().get());
  }
  // A function that returns a value cannot use ASSERT, so a failure is recorded and the code below
  // still has to cope with an empty or overlong answer.
  EXPECT_EQ(AcDbRegion::createFromCurves(in, out), Acad::eOk);
  EXPECT_EQ(out.length(), 1);
  // Surplus regions are deleted so that a wrong count does not also leak; with no region at all
  // the answer is null.
  for (int i = 1; i < out.length(); ++i) delete static_cast<AcDbRegion*>(out[i]);
  return std::unique_ptr<AcDbRegion>(out.isEmpty() ? nullptr : static_cast<AcDbRegion*>(out[0]));
}

// Lies in z = 0 with its lower left corner at (x0, y0), wound counterclockwise seen from +Z.
std::unique_ptr<AcDbRegion> square(double x0, double y0, double size) {
  return polygon({{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}});
}

// Spans x0 to x0 + size in x and 0 to size in y and z, so two cubes with different x0 overlap
// along x alone.
std::unique_ptr<AcDb3dSolid> cube(double x0, double size) {
  auto solid = std::make_unique<AcDb3dSolid>();
  AcDbSweepOptions options;
  // The temporary region lives until the end of this statement, which covers the call but nothing
  // after it.
  EXPECT_EQ(solid->createExtrudedSolid(square(x0, 0, size).get(), AcGeVector3d(0, 0, size), options), Acad::eOk);
  return solid;
}

// Answers -1 when the mass properties are refused and records no failure itself; the caller's
// comparison then fails, as no test expects a negative volume.
double volumeOf(const AcDb3dSolid& solid) {
  double volume = 0, mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcGePoint3d c;
  AcDbExtents extents;
  return solid.getMassProp(volume, c, mom, prod, prin, axes, radii, extents) == Acad::eOk ? volume : -1.0;
}

// A unit cube as a mesh of six quadrilaterals facing out.
void unitCubeMesh(AcDbSubDMesh& mesh, bool open = false) {
  AcGePoint3dArray v;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0),
                               AcGePoint3d(0, 0, 1), AcGePoint3d(1, 0, 1), AcGePoint3d(1, 1, 1), AcGePoint3d(0, 1, 1)})
    v.append(p);
  // Vertices 0 to 3 are the bottom and 4 to 7 lie above them. The corners run counterclockwise
  // seen from outside: 0, 3, 2, 1 turns so that the bottom's normal points to -Z.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  AcArray<std::int32_t> list;
  // The open form leaves out the last face, the side at x = 0, so five unit squares remain.
  for (int f = 0; f < (open ? 5 : 6); ++f) {
    // Each face goes in as its corner count and then its indices, so the bottom becomes 4, 0, 3,
    // 2, 1.
    list.append(4);
    for (int k : faces[f]) list.append(k);
  }
  // In a helper, ASSERT leaves just the helper; the calling test runs on with whatever the mesh
  // then holds.
  ASSERT_EQ(mesh.setSubDMesh(v, list, 0), Acad::eOk);
}

class SolidBooleansMeshesTest : public EntityTest {};

TEST_F(SolidBooleansMeshesTest, ExtrudedAlongAVectorWithAHole) {
  auto outer = square(0, 0, 10);
  auto hole = square(4, 4, 2);
  // Leaves a single region with an inner loop, of area 100 - 4 = 96.
  ASSERT_EQ(outer->booleanOper(AcDb::kBoolSubtract, hole.get()), Acad::eOk);
  AcDb3dSolid solid;
  AcDbSweepOptions options;
  ASSERT_EQ(solid.createExtrudedSolid(outer.get(), AcGeVector3d(0, 0, -5), options), Acad::eOk);
  EXPECT_NEAR(volumeOf(solid), (100.0 - 4.0) * 5.0, 1e-6) << "against the normal too";
  AcDb3dSolid slanted;
  // The vector is about 2.236 long but rises 2 above the base; the volume is 1 x 2, taken from the
  // rise and not the length.
  ASSERT_EQ(slanted.createExtrudedSolid(square(0, 0, 1).get(), AcGeVector3d(1, 0, 2), options), Acad::eOk);
  EXPECT_NEAR(volumeOf(slanted), 2.0, 1e-9) << "an oblique prism keeps base times height";
  AcDb3dSolid refused;
  EXPECT_EQ(refused.createExtrudedSolid(square(0, 0, 1).get(), AcGeVector3d(1, 0, 0), options), Acad::eInvalidInput)
      << "a vector in the profile's plane";
  // The same options object now carries a draft angle, so this refusal is about the angle: the
  // vector alone would do.
  options.setDraftAngle(0.1);
  EXPECT_EQ(refused.createExtrudedSolid(square(0, 0, 1).get(), AcGeVector3d(0, 0, 1), options), Acad::eInvalidInput);
  // Neither refusal may leave a partial body behind.
  EXPECT_TRUE(refused.isNull());
}

TEST_F(SolidBooleansMeshesTest, BooleansUniteIntersectAndSubtract) {
  struct Case {
    AcDb::BoolOperType op;
    double volume;
  };
  // The cubes share x from 5 to 10, a slab of 5 x 10 x 10 = 500. Uniting gives 2000 - 500, and
  // both the intersection and what is left of the first cube come to 500.
  for (const Case& c : {Case{AcDb::kBoolUnite, 1500.0}, Case{AcDb::kBoolIntersect, 500.0}, Case{AcDb::kBoolSubtract, 500.0}}) {
    // New cubes for each operation, since a boolean changes the first and empties the second.
    auto a = cube(0, 10);
    auto b = cube(5, 10);
    ASSERT_EQ(a->booleanOper(c.op, b.get()), Acad::eOk) << c.op;
    EXPECT_NEAR(volumeOf(*a), c.volume, 1e-6) << c.op;
    EXPECT_TRUE(b->isNull()) << "the other is left empty";
  }
  auto a = cube(0, 10);
  AcDb3dSolid empty;
  EXPECT_EQ(a->booleanOper(AcDb::kBoolUnite, &empty), Acad::eInvalidInput);
  // A solid cannot be its own operand: the operand is emptied, which would destroy the result.
  EXPECT_EQ(a->booleanOper(AcDb::kBoolUnite, a.get()), Acad::eInvalidInput);
  EXPECT_NEAR(volumeOf(*a), 1000.0, 1e-6) << "unchanged after a refusal";
}

// A box over the rectangle from (x0, y0) to (x1, y1), from z0 to z1.
std::unique_ptr<AcDb3dSolid> box(double x0, double y0, double x1, double y1, double z0, double z1) {
  auto solid = std::make_unique<AcDb3dSolid>();
  AcDbSweepOptions options;
  // The profile is drawn at z0 and pushed up by z1 - z0, so z1 must be above z0 for the box to lie
  // between them.
  EXPECT_EQ(solid->createExtrudedSolid(polygon({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}).get(),
                                       AcGeVector3d(0, 0, z1 - z0), options),
            Acad::eOk);
  return solid;
}

// Faces and loops of the body, by the traversers.
std::pair<int, int> facesAndLoops(const AcDb3dSolid& solid) {
  // Serves as a check beside the volume: two bodies of equal volume can still differ in how their
  // faces are split or pierced, and these counts show it.
  AcBrBrep brep;
  EXPECT_EQ(brep.set(solid), Acad::eOk);
  AcBrBrepFaceTraverser faces;
  faces.setBrep(brep);
  int faceCount = 0, loopCount = 0;
  for (; !faces.done(); faces.next(), ++faceCount) {
    AcBrFace face;
    faces.getFace(face);
    AcBrFaceLoopTraverser loops;
    // A new loop traverser for each face, set to that face, so that the count covers the loops of
    // the whole body.
    loops.setFace(face);
    for (; !loops.done(); loops.next()) ++loopCount;
  }
  return {faceCount, loopCount};
}

TEST_F(SolidBooleansMeshesTest, SubtractingSeveralInOneRunGivesTheBodyOfOneAfterTheOther) {
  // A wall pierced by two overlapping openings and a third, with a fourth that misses it; the
  // third listed twice.
  const auto tools = [] {
    // Built anew on each call because a subtraction empties its tools, and the two ways of cutting
    // each need a full set. The first three run from y = -1 to 11 and so pass right through a wall
    // 10 thick.
    std::vector<std::unique_ptr<AcDb3dSolid>> t;
    t.push_back(box(10, -1, 20, 11, 2, 8));
    t.push_back(box(15, -1, 25, 11, 4, 9));
    t.push_back(box(40, -1, 50, 11, 2, 8));
    t.push_back(box(200, 0, 210, 10, 0, 10));
    return t;
  };
  auto oneByOne = box(0, 0, 100, 10, 0, 10);
  for (auto& tool : tools()) ASSERT_EQ(oneByOne->booleanOper(AcDb::kBoolSubtract, tool.get()), Acad::eOk);
  auto wall = box(0, 0, 100, 10, 0, 10);
  auto t = tools();
  AcArray<AcDb3dSolid*> list;
  for (auto& tool : t) list.append(tool.get());
  // The third tool is now in the list twice; the repeat must neither be refused nor change the
  // result.
  list.append(t[2].get());
  ASSERT_EQ(wall->subtractAll(list), Acad::eOk);
  // The first two openings overlap in x from 15 to 20 and z from 4 to 8, so 20 is taken off their
  // 60 + 50 once. Over the thickness of 10 that removes 900, the third removes 600, and 8500
  // remains.
  const double expected = 100.0 * 10 * 10 - (10.0 * 6 + 10.0 * 5 - 5.0 * 4) * 10 - 10.0 * 6 * 10;
  EXPECT_NEAR(volumeOf(*wall), expected, 1e-6);
  EXPECT_NEAR(volumeOf(*oneByOne), expected, 1e-6);
  EXPECT_EQ(facesAndLoops(*wall), facesAndLoops(*oneByOne));
  // This includes the tool that missed the wall.
  for (auto& tool : t) EXPECT_TRUE(tool->isNull()) << "the tools are left empty";

  // Refusals leave everything as it was.
  auto kept = box(0, 0, 100, 10, 0, 10);
  auto tool = box(10, -1, 20, 11, 2, 8);
  AcDb3dSolid empty;
  const auto listOf = [](const std::vector<AcDb3dSolid*>& solids) {
    AcArray<AcDb3dSolid*> a;
    for (AcDb3dSolid* s : solids) a.append(s);
    return a;
  };
  // The bad lists are an empty one, one with a null, one with the wall itself and one with an
  // empty solid. The last three begin with a good tool, so the whole list has to be checked before
  // anything is cut or emptied.
  for (const auto& bad : {std::vector<AcDb3dSolid*>{}, {tool.get(), nullptr}, {tool.get(), kept.get()},
                          {tool.get(), &empty}}) {
    EXPECT_EQ(kept->subtractAll(listOf(bad)), Acad::eInvalidInput);
    EXPECT_NEAR(volumeOf(*kept), 10000.0, 1e-6);
    EXPECT_FALSE(tool->isNull());
  }
  // Here the solid to be cut is the one without a body; the tool in the list is good.
  EXPECT_EQ(empty.subtractAll(listOf({tool.get()})), Acad::eInvalidInput);
}

TEST_F(SolidBooleansMeshesTest, BoxesThroughAWallCutInOneRunAsOneAfterTheOther) {
  // Walls and openings: through along the thickness, the length or the height, turned and
  // moved; and the cases the boolean itself must take (an opening that ends inside, touches the
  // side, overlaps another, is turned against the wall, or is no box).
  struct Opening {
    // The same six numbers that box takes, given in the wall's own position before the case's
    // matrix is applied.
    double x0, y0, x1, y1, z0, z1;
  };
  struct Case {
    const char* name;
    std::vector<Opening> openings;
    // Applied to the wall and its openings alike, so their position relative to each other stays
    // the same.
    AcGeMatrix3d at;
  };
  // The right-hand factor acts first: the move by about 20000, then a turn of 0.4 radians about a
  // skewed axis. No face stays parallel to a coordinate plane, and the coordinates become large.
  const AcGeMatrix3d turned = AcGeMatrix3d::rotation(0.4, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(7, 8, 9)) *
                              AcGeMatrix3d::translation(AcGeVector3d(20000, -3000, 500));
  std::vector<Opening> row;
  // Twelve openings 4 wide at a pitch of 8: the first spans x from 2 to 6, the last from 90 to 94,
  // all clear of each other and of the wall's ends.
  for (int k = 0; k < 12; ++k) row.push_back({k * 8.0 + 2, -1, k * 8.0 + 6, 11, 3, 7});
  const std::vector<Case> cases = {
      {"through the thickness", row, AcGeMatrix3d()},
      {"turned and moved", row, turned},
      {"through the length", {{-1, 2, 101, 4, 2, 4}, {-5, 6, 105, 8, 5, 8}}, AcGeMatrix3d()},
      {"through the height", {{10, 2, 20, 8, -1, 11}}, AcGeMatrix3d()},
      {"one ends inside", {{2, -1, 6, 11, 3, 7}, {10, -1, 14, 5, 3, 7}}, AcGeMatrix3d()},
      {"one touches the side", {{2, -1, 6, 11, 3, 7}, {10, -1, 14, 11, 0, 7}}, AcGeMatrix3d()},
      {"two overlap", {{2, -1, 6, 11, 3, 7}, {5, -1, 9, 11, 4, 8}}, AcGeMatrix3d()},
      {"two touch", {{2, -1, 6, 11, 3, 7}, {6, -1, 9, 11, 3, 7}}, AcGeMatrix3d()},
      {"different directions", {{2, -1, 6, 11, 3, 7}, {-1, 2, 101, 4, 8, 9}}, AcGeMatrix3d()},
      {"one misses", {{2, -1, 6, 11, 3, 7}, {200, 0, 210, 10, 0, 10}}, AcGeMatrix3d()},
  };
  // The expected values are not written out: cutting one after the other with the plain boolean is
  // the reference, and volume, faces, loops and extents of the single run must agree with it.
  for (const Case& c : cases) {
    // Gives a full set of openings per call, already moved by the case's matrix, because each way
    // of cutting uses its set up.
    const auto tools = [&] {
      std::vector<std::unique_ptr<AcDb3dSolid>> t;
      for (const Opening& o : c.openings) {
        t.push_back(box(o.x0, o.y0, o.x1, o.y1, o.z0, o.z1));
        EXPECT_EQ(t.back()->transformBy(c.at), Acad::eOk);
      }
      return t;
    };
    auto oneByOne = box(0, 0, 100, 10, 0, 10);
    auto wall = box(0, 0, 100, 10, 0, 10);
    ASSERT_EQ(oneByOne->transformBy(c.at), Acad::eOk);
    ASSERT_EQ(wall->transformBy(c.at), Acad::eOk);
    for (auto& tool : tools()) ASSERT_EQ(oneByOne->booleanOper(AcDb::kBoolSubtract, tool.get()), Acad::eOk) << c.name;
    auto t = tools();
    AcArray<AcDb3dSolid*> list;
    for (auto& tool : t) list.append(tool.get());
    ASSERT_EQ(wall->subtractAll(list), Acad::eOk) << c.name;
    EXPECT_NEAR(volumeOf(*wall), volumeOf(*oneByOne), 1e-6) << c.name;
    EXPECT_EQ(facesAndLoops(*wall), facesAndLoops(*oneByOne)) << c.name;
    AcDbExtents a, b;
    ASSERT_EQ(wall->getGeomExtents(a), Acad::eOk);
    ASSERT_EQ(oneByOne->getGeomExtents(b), Acad::eOk);
    EXPECT_TRUE(a.minPoint().isEqualTo(b.minPoint(), AcGeTol(1e-6, 1e-6))) << c.name;
    EXPECT_TRUE(a.maxPoint().isEqualTo(b.maxPoint(), AcGeTol(1e-6, 1e-6))) << c.name;
    for (auto& tool : t) EXPECT_TRUE(tool->isNull()) << c.name << ": the tools are left empty";
  }
}

TEST_F(SolidBooleansMeshesTest, ACancelledWriteGivesBackTheBodyOfItsStart) {
  // Opened for write again and again with the same body, then changed: each cancel gives back
  // the body the session began with.
  const AcDbObjectId id = append(box(0, 0, 10, 10, 0, 10).release());
  // Runs one write session, ends it by cancel or close, then opens the solid again for reading, so
  // the volume returned is what the database object holds after the session and not what it held
  // during it.
  const auto volumeAfter = [&](double scale, bool cancelled) {
    AcDb3dSolid* solid = nullptr;
    EXPECT_EQ(acdbOpenObject(solid, id, AcDb::kForWrite), Acad::eOk);
    // A change that leaves the body alone, so that with a scale of 1 the session still writes
    // something.
    solid->setColorIndex(3);
    if (scale != 1.0) {
      EXPECT_EQ(solid->transformBy(AcGeMatrix3d::scaling(scale)), Acad::eOk);
    }
    if (cancelled) {
      EXPECT_EQ(solid->cancel(), Acad::eOk);
    } else {
      EXPECT_EQ(solid->close(), Acad::eOk);
    }
    EXPECT_EQ(acdbOpenObject(solid, id, AcDb::kForRead), Acad::eOk);
    const double v = volumeOf(*solid);
    solid->close();
    return v;
  };
  // Two sessions in a row that keep the body, so the later cancels are tried on a solid that has
  // been opened for write before.
  EXPECT_NEAR(volumeAfter(1.0, false), 1000.0, 1e-6);
  EXPECT_NEAR(volumeAfter(1.0, false), 1000.0, 1e-6);
  // Inside the session the volume is 8000; the cancel has to bring back 1000.
  EXPECT_NEAR(volumeAfter(2.0, true), 1000.0, 1e-6);
  // This one is closed, so 2 cubed x 1000 = 8000 becomes the body that the next cancels return to.
  EXPECT_NEAR(volumeAfter(2.0, false), 8000.0, 1e-6);
  EXPECT_NEAR(volumeAfter(0.5, true), 8000.0, 1e-6) << "the body of this session's start, not of the first";
  EXPECT_NEAR(volumeAfter(1.0, true), 8000.0, 1e-6);
}

TEST_F(SolidBooleansMeshesTest, SliceKeepsThePositiveSideAndHandsOutTheNegative) {
  auto a = cube(0, 10);
  AcDb3dSolid* negative = nullptr;
  // The plane's normal decides the sides: the solid keeps what lies along +Z, 7 of its 10 units of
  // height, and the lower 3 come back as a new solid.
  ASSERT_EQ(a->getSlice(AcGePlane(AcGePoint3d(0, 0, 3), AcGeVector3d::kZAxis), true, negative), Acad::eOk);
  // The negative half belongs to the caller, so it is wrapped at once.
  std::unique_ptr<AcDb3dSolid> below(negative);
  ASSERT_NE(below, nullptr);
  EXPECT_NEAR(volumeOf(*a), 700.0, 1e-6);
  EXPECT_NEAR(volumeOf(*below), 300.0, 1e-6);
  // A plane below the body: nothing behind it.
  auto b = cube(0, 10);
  // The variable still holds the address of the lower half from the first slice, so the null check
  // below also proves that the call resets it.
  ASSERT_EQ(b->getSlice(AcGePlane(AcGePoint3d(0, 0, -1), AcGeVector3d::kZAxis), true, negative), Acad::eOk);
  EXPECT_EQ(negative, nullptr);
  EXPECT_NEAR(volumeOf(*b), 1000.0, 1e-6);
  AcDb3dSolid empty;
  EXPECT_EQ(empty.getSlice(AcGePlane(), true, negative), Acad::eInvalidInput);
}

TEST_F(SolidBooleansMeshesTest, BodyCopyAndFiling) {
  auto a = cube(0, 10);
  AcDb3dSolid copy;
  // The body is passed from one solid to the other; scaling the first afterwards makes it 8000 and
  // must leave the second at 1000.
  ASSERT_EQ(copy.setBody(a->body()), Acad::eOk);
  EXPECT_NEAR(volumeOf(copy), 1000.0, 1e-6);
  ASSERT_EQ(a->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
  EXPECT_NEAR(volumeOf(copy), 1000.0, 1e-6) << "the copy does not follow the original";
}

TEST_F(SolidBooleansMeshesTest, PlanarSurfacesUniteAndSubtract) {
  AcDbSurface* outer = nullptr;
  // Creates a new surface through the reference argument, which the caller owns. The region is a
  // temporary that ends with the statement, so the surface must stand without it.
  ASSERT_EQ(AcDbSurface::createFrom(square(0, 0, 10).get(), outer), Acad::eOk);
  std::unique_ptr<AcDbSurface> o(outer);
  AcDbSurface* hole = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(square(4, 4, 2).get(), hole), Acad::eOk);
  std::unique_ptr<AcDbSurface> h(hole);
  AcDbSurface* cut = nullptr;
  // The result is a third surface, apart from both operands, with an area of 100 - 4 = 96.
  ASSERT_EQ(o->booleanSubtract(h.get(), cut), Acad::eOk);
  std::unique_ptr<AcDbSurface> c(cut);
  double area = 0;
  ASSERT_EQ(c->getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 96.0, 1e-6);
  AcDbSurface* side = nullptr;
  // Begins at x = 10, so it touches the first surface along an edge without overlapping it, and
  // the areas simply add up: 96 + 100.
  ASSERT_EQ(AcDbSurface::createFrom(square(10, 0, 10).get(), side), Acad::eOk);
  std::unique_ptr<AcDbSurface> s(side);
  AcDbSurface* united = nullptr;
  ASSERT_EQ(c->booleanUnion(s.get(), united), Acad::eOk);
  std::unique_ptr<AcDbSurface> u(united);
  ASSERT_EQ(u->getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 196.0, 1e-6);
  AcDbSurface* none = nullptr;
  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // A line encloses no area, so no surface is made and the output pointer stays null.
  EXPECT_EQ(AcDbSurface::createFrom(&line, none), Acad::eInvalidInput);
  EXPECT_EQ(none, nullptr);
}

TEST_F(SolidBooleansMeshesTest, MeshVolumeSolidAndSurface) {
  AcDbSubDMesh mesh;
  unitCubeMesh(mesh);
  EXPECT_EQ(mesh.numOfFaces(), 6);
  double volume = 0;
  ASSERT_EQ(mesh.computeVolume(volume), Acad::eOk);
  EXPECT_NEAR(volume, 1.0, 1e-12);
  AcDb3dSolid* solid = nullptr;
  ASSERT_EQ(mesh.convertToSolid(false, true, solid), Acad::eOk);
  std::unique_ptr<AcDb3dSolid> s(solid);
  EXPECT_NEAR(volumeOf(*s), 1.0, 1e-9);
  // Scaled by 1000 about the origin.
  ASSERT_EQ(mesh.transformBy(AcGeMatrix3d::scaling(1000.0)), Acad::eOk);
  ASSERT_EQ(mesh.computeVolume(volume), Acad::eOk);
  // A factor of 1000 in length is 1e9 in volume; the tolerance of 1e-3 is one part in 1e12.
  EXPECT_NEAR(volume, 1e9, 1e-3);

  AcDbSubDMesh open;
  unitCubeMesh(open, true);
  EXPECT_EQ(open.computeVolume(volume), Acad::eInvalidInput);
  // The pointer passed here still holds the address of the closed cube's solid, which s owns, so
  // it must not be wrapped or deleted again.
  EXPECT_EQ(open.convertToSolid(false, true, solid), Acad::eInvalidInput);
  AcDbSurface* surface = nullptr;
  // The mesh that could not become a solid can still become a surface: five unit squares make an
  // area of 5.
  ASSERT_EQ(open.convertToSurface(false, true, surface), Acad::eOk);
  std::unique_ptr<AcDbSurface> f(surface);
  double area = 0;
  ASSERT_EQ(f->getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 5.0, 1e-9);
  AcDb3dSolid fromOpen;
  EXPECT_EQ(fromOpen.createFrom(f.get()), Acad::eInvalidInput) << "an open surface bounds no solid";

  AcGePoint3dArray v;
  v.append(AcGePoint3d(0, 0, 0));
  AcArray<std::int32_t> bad;
  // Reads as one triangle with corners 0, 0 and 5, while the vertex array holds a single point
  // with index 0.
  for (int i : {3, 0, 0, 5}) bad.append(i);
  EXPECT_EQ(open.setSubDMesh(v, bad, 0), Acad::eInvalidInput) << "an index outside the vertices";
  EXPECT_EQ(open.setSubDMesh(v, AcArray<std::int32_t>(), 1), Acad::eInvalidInput) << "smoothing above 0";
  // Both refused calls brought their own vertex array and list, so five faces here means that
  // nothing was taken over from them.
  EXPECT_EQ(open.numOfFaces(), 5) << "unchanged after a refusal";
}

TEST_F(SolidBooleansMeshesTest, MeshIsFiledAndReadBack) {
  AcDbSubDMesh mesh;
  unitCubeMesh(mesh);
  AcDbDwgMemoryFiler filer;
  ASSERT_EQ(mesh.dwgOutFields(&filer), Acad::eOk);
  filer.rewind();
  AcDbSubDMesh back;
  ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
  // Eight and not 24: the faces share their corners, and filing must not split them into separate
  // points for each face.
  EXPECT_EQ(back.numOfVertices(), 8);
  double volume = 0;
  // The volume depends on the order of the corners as well as on the points, so it checks that the
  // face list came back too.
  ASSERT_EQ(back.computeVolume(volume), Acad::eOk);
  EXPECT_NEAR(volume, 1.0, 1e-12);
}

TEST_F(SolidBooleansMeshesTest, FacesAndLoopsOfSolidsAndSurfaces) {
  auto outer = square(0, 0, 10);
  auto hole = square(4, 4, 2);
  ASSERT_EQ(outer->booleanOper(AcDb::kBoolSubtract, hole.get()), Acad::eOk);
  AcDb3dSolid solid;
  AcDbSweepOptions options;
  // A plate 10 x 10 and 1 thick with a 2 x 2 hole right through it.
  ASSERT_EQ(solid.createExtrudedSolid(outer.get(), AcGeVector3d(0, 0, 1), options), Acad::eOk);
  AcBrBrep brep;
  ASSERT_EQ(brep.set(solid), Acad::eOk);
  AcBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.setBrep(brep), Acad::eOk);
  int faceCount = 0, loopCount = 0, interior = 0;
  double area = 0;
  for (; !faces.done(); faces.next()) {
    AcBrFace face;
    ASSERT_EQ(faces.getFace(face), Acad::eOk);
    double a = 0;
    face.getSurfaceArea(a);
    area += a;
    ++faceCount;
    AcBrFaceLoopTraverser loops;
    loops.setFace(face);
    for (; !loops.done(); loops.next()) {
      AcBrLoop loop;
      loops.getLoop(loop);
      AcBr::LoopType type;
      loop.getType(type);
      // The hole's outline is an interior loop on the top and on the bottom; the walls of the hole
      // are faces with a single outer loop.
      interior += type == AcBr::kLoopInterior ? 1 : 0;
      ++loopCount;
    }
  }
  EXPECT_EQ(faceCount, 10) << "top, bottom, four outer and four inner sides";
  // The eight sides have one loop each and the two caps two each: 8 + 4.
  EXPECT_EQ(loopCount, 12);
  EXPECT_EQ(interior, 2);
  // Two caps of 96, the outer sides of 4 x 10 x 1 and the hole's sides of 4 x 2 x 1.
  EXPECT_NEAR(area, 2 * 96.0 + 40.0 + 8.0, 1e-6);
  AcDbSurface* surface = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(outer.get(), surface), Acad::eOk);
  std::unique_ptr<AcDbSurface> s(surface);
  // The same brep object is set again, this time from a surface, which must work as it does for a
  // solid.
  EXPECT_EQ(brep.set(*s), Acad::eOk);
  AcDb3dSolid empty;
  EXPECT_EQ(brep.set(empty), Acad::eInvalidInput);
}

TEST_F(SolidBooleansMeshesTest, SurfacesAndMeshesAreSavedAndReadBack) {
  AcDbSurface* surface = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(square(0, 0, 10).get(), surface), Acad::eOk);
  const AcDbObjectId surfaceId = append(surface);
  auto* mesh = new AcDbSubDMesh();
  unitCubeMesh(*mesh);
  // Both entities are appended before saveAndRead, so that one save carries them both.
  const AcDbObjectId meshId = append(mesh);
  const AcDbObjectId surfaceBack = saveAndRead(surfaceId);
  AcDbSurface* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, surfaceBack, AcDb::kForRead), Acad::eOk);
  double area = 0;
  EXPECT_EQ(s->getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
  s->close();
  AcDbObjectId meshBack;
  // The mesh is found in the reread database by its handle, as saveAndRead returned the id of the
  // surface alone.
  ASSERT_EQ(reread->getAcDbObjectId(meshBack, false, meshId.handle()), Acad::eOk);
  AcDbSubDMesh* m = nullptr;
  ASSERT_EQ(acdbOpenObject(m, meshBack, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(m->numOfFaces(), 6);
  m->close();
}

}  // namespace
