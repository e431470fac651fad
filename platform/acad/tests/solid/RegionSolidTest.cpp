// Regions from curves and solids extruded from them: areas, normals, volumes, extents, face
// counts of the modeller shape, drawing and filing.
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiRecording.h>

#include "../ent/EntTestSupport.h"

#include <BinTools.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using enttest::EntityTest;
using Owned = std::vector<std::unique_ptr<AcDbEntity>>;

// The regions made from the curves (deleted with the answer).
struct Made {
  // Kept beside the regions so that a test can check both the refusal code and that nothing was
  // handed out.
  Acad::ErrorStatus status;
  Owned regions;
};

// Takes ownership of the curves: they are deleted here whether or not the creation succeeds, so
// callers pass freshly allocated entities and do not touch them afterwards. The regions come back
// as untyped pointers and are put into unique_ptrs at once.
Made regionsFrom(const std::vector<AcDbEntity*>& curves) {
  AcDbVoidPtrArray in, out;
  for (AcDbEntity* curve : curves) in.append(curve);
  Made made{AcDbRegion::createFromCurves(in, out), {}};
  for (int i = 0; i < out.length(); ++i) made.regions.emplace_back(static_cast<AcDbEntity*>(out[i]));
  // The tests measure the regions after this point, so a region that still leaned on its source
  // curves would show up there.
  for (AcDbEntity* curve : curves) delete curve;
  return made;
}

std::vector<AcDbEntity*> polygonLines(const std::vector<AcGePoint3d>& corners) {
  std::vector<AcDbEntity*> lines;
  for (std::size_t i = 0; i < corners.size(); ++i) lines.push_back(new AcDbLine(corners[i], corners[(i + 1) % corners.size()]));
  return lines;
}

// Counterclockwise seen from +Z. The tests below reverse, stretch or shift these corners to get
// their other shapes.
const std::vector<AcGePoint3d> kUnitSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Five corners on the unit circle, 72 degrees apart, starting at (1, 0, 0). The area is 5/2 times
// sin 72 degrees, about 2.378.
std::vector<AcGePoint3d> pentagon() {
  std::vector<AcGePoint3d> corners;
  for (int i = 0; i < 5; ++i) corners.emplace_back(std::cos(i * 2 * M_PI / 5), std::sin(i * 2 * M_PI / 5), 0.0);
  return corners;
}

// The pointer is borrowed from Made, which must outlive it. The at() call throws when too few
// regions were made, so a wrong count ends the test instead of reading past the vector.
AcDbRegion* region(const Made& made, std::size_t i = 0) { return static_cast<AcDbRegion*>(made.regions.at(i).get()); }

// The start value of -1 matches no area a test expects, so a getArea that refuses without writing
// also fails the caller's comparison.
double areaOf(const AcDbRegion* r) {
  double area = -1;
  EXPECT_EQ(r->getArea(area), Acad::eOk);
  return area;
}

// getMassProp fills all its outputs in one call, so the ones nobody asked for land in locals. A
// caller that wants the moments must pass room for three doubles.
double volumeOf(const AcDb3dSolid* solid, AcGePoint3d* centroid = nullptr, AcDbExtents* box = nullptr,
                double* momInertia = nullptr) {
  double volume = 0, mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcGePoint3d c;
  AcDbExtents extents;
  EXPECT_EQ(solid->getMassProp(volume, c, mom, prod, prin, axes, radii, extents), Acad::eOk);
  if (centroid) *centroid = c;
  if (box) *box = extents;
  if (momInertia) std::copy(mom, mom + 3, momInertia);
  return volume;
}

// The modeller shape as the entity files it, read back by the modeller itself.
TopoDS_Shape filedShape(const AcDbEntity* entity) {
  AcDbDwgMemoryFiler filer;
  EXPECT_EQ(entity->dwgOutFields(&filer), Acad::eOk);
  filer.rewind();
  // The record opens with the fields of the AcDbEntity base. The qualified call reads just those
  // into a throwaway point, which leaves the filer standing at the start of the shape data.
  AcDbPoint skip;
  EXPECT_EQ(skip.AcDbEntity::dwgInFields(&filer), Acad::eOk);
  // The shape is filed as a 32-bit byte count followed by that many bytes in the BinTools binary
  // form. The string is sized from the count before the bytes are read into it.
  std::uint32_t count = 0;
  filer.readUInt32(&count);
  std::string bytes(count, '\0');
  filer.readBytes(bytes.data(), bytes.size());
  EXPECT_EQ(filer.filerStatus(), Acad::eOk);
  std::istringstream in(bytes, std::ios::binary);
  TopoDS_Shape shape;
  BinTools::Read(shape, in);
  return shape;
}

// Counts faces after neighbours on the same surface have been merged, so the answer does not
// depend on how the modeller happened to split a flat side. The flags merge edges and faces but
// leave B-splines unjoined.
int unifiedFaceCount(const AcDbEntity* entity) {
  ShapeUpgrade_UnifySameDomain unify(filedShape(entity), true, true, false);
  unify.Build();
  // The indexed map holds a face once even if the shape reaches it by several paths, so Extent is
  // the number of distinct faces.
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(unify.Shape(), TopAbs_FACE, faces);
  return faces.Extent();
}

// Adds nothing of its own; append, saveAndRead and reread, used by the filing test, come from
// EntityTest.
class RegionSolidTest : public EntityTest {};

TEST_F(RegionSolidTest, UnitSquareHasAreaOneNormalZAndScalesByTheSquare) {
  Made made = regionsFrom(polygonLines(kUnitSquare));
  ASSERT_EQ(made.status, Acad::eOk);
  ASSERT_EQ(made.regions.size(), 1u);
  EXPECT_NEAR(areaOf(region(made)), 1.0, 1e-9);
  AcGeVector3d normal;
  ASSERT_EQ(region(made)->getNormal(normal), Acad::eOk);
  EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));
  ASSERT_EQ(region(made)->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
  // A length factor of 2 multiplies the area by 2 squared, so 1 becomes 4.
  EXPECT_NEAR(areaOf(region(made)), 4.0, 1e-9);
  AcDbExtents extents;
  ASSERT_EQ(region(made)->getGeomExtents(extents), Acad::eOk);
  EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(2, 2, 0), AcGeTol(1e-7, 1e-7)));
  // A clockwise square still faces +Z; a non-uniform scale is carried too.
  std::vector<AcGePoint3d> clockwise(kUnitSquare.rbegin(), kUnitSquare.rend());
  Made reversed = regionsFrom(polygonLines(clockwise));
  ASSERT_EQ(reversed.regions.size(), 1u);
  ASSERT_EQ(region(reversed)->getNormal(normal), Acad::eOk);
  EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));
  // A mirror keeps the area and the plane.
  ASSERT_EQ(region(reversed)->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
            Acad::eOk);
  EXPECT_NEAR(areaOf(region(reversed)), 1.0, 1e-9);
  ASSERT_EQ(region(reversed)->getGeomExtents(extents), Acad::eOk);
  // The mirror plane is x = 0, so the square's x range of [0, 1] becomes [-1, 0].
  EXPECT_NEAR(extents.minPoint().x, -1.0, 1e-7);
  ASSERT_EQ(region(reversed)->getNormal(normal), Acad::eOk);
  // The sign is left open because a mirror may turn the normal over; what must hold is that it
  // stays perpendicular to the XY plane.
  EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-12);
  // A new matrix is the identity, so setting one diagonal entry stretches x alone and the area
  // goes from 1 to 1 x 3.
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 3.0;
  ASSERT_EQ(region(reversed)->transformBy(stretch), Acad::eOk);
  EXPECT_NEAR(areaOf(region(reversed)), 3.0, 1e-7);
}

TEST_F(RegionSolidTest, EachKindOfLoopMakesOneRegionWithItsArea) {
  struct Case {
    const char* name;
    // A factory, not a ready list: the curves are allocated when their case runs and go straight
    // to regionsFrom, which deletes them.
    std::function<std::vector<AcDbEntity*>()> curves;
    std::size_t regions;
    // Compared with the first region only. The case that makes two regions uses squares of equal
    // area, so the order of the answer does not matter.
    double firstArea;
  };
  const std::vector<Case> cases{
      {"circle", [] { return std::vector<AcDbEntity*>{new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 2.0)}; }, 1,
       M_PI * 4.0},
      {"closed lightweight polyline",
       [] {
         // Doubling x turns the unit square into a 2 x 1 rectangle of area 2.
         auto* pline = new AcDbPolyline();
         for (unsigned i = 0; i < kUnitSquare.size(); ++i)
           pline->addVertexAt(i, AcGePoint2d(kUnitSquare[i].x * 2, kUnitSquare[i].y));
         // The closing flag supplies the side from the last vertex back to the first; no fifth
         // vertex is added.
         pline->setClosed(true);
         return std::vector<AcDbEntity*>{pline};
       },
       1, 2.0},
      {"closed 3D polyline",
       [] {
         // The old y goes into z, so this loop stands upright in the plane y = 0 and shows that a
         // region need not lie in the XY plane.
         AcGePoint3dArray points;
         for (const AcGePoint3d& p : kUnitSquare) points.append(AcGePoint3d(p.x, 0.0, p.y));
         return std::vector<AcDbEntity*>{new AcDb3dPolyline(AcDb::k3dSimplePoly, points, true)};
       },
       1, 1.0},
      {"half disc of an arc and a line",
       [] {
         // The arc runs from (1, 0, 0) over the top to (-1, 0, 0) and the line is the diameter
         // that shuts it, giving half of a unit disc.
         return std::vector<AcDbEntity*>{new AcDbArc({0, 0, 0}, 1.0, 0.0, M_PI),
                                         new AcDbLine({-1, 0, 0}, {1, 0, 0})};
       },
       1, M_PI / 2.0},
      {"two separate squares out of order",
       [] {
         std::vector<AcDbEntity*> lines = polygonLines(kUnitSquare);
         std::vector<AcGePoint3d> far;
         for (const AcGePoint3d& p : kUnitSquare) far.emplace_back(p.x + 10, p.y, 0);
         std::vector<AcDbEntity*> more = polygonLines(far);
         // After the swap and the append the list reads near, far, near, near, far, far, near,
         // far. Taking the lines in list order would not close a loop, so they have to be joined
         // by their end points.
         std::swap(lines[1], more[2]);
         lines.insert(lines.end(), more.begin(), more.end());
         return lines;
       },
       2, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Made made = regionsFrom(c.curves());
    ASSERT_EQ(made.status, Acad::eOk);
    ASSERT_EQ(made.regions.size(), c.regions);
    EXPECT_NEAR(areaOf(region(made)), c.firstArea, 1e-6);
  }
}

TEST_F(RegionSolidTest, CurvesWithoutAClosedLoopOrOfAnotherKindMakeNoRegion) {
  // Two sides of a square joined at (1, 0, 0), with nothing leading from (1, 1, 0) back to the
  // start.
  EXPECT_EQ(regionsFrom({new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbLine({1, 0, 0}, {1, 1, 0})}).status,
            Acad::eInvalidInput);
  Made other = regionsFrom({new AcDbPoint({0, 0, 0})});
  EXPECT_EQ(other.status, Acad::eInvalidInput);
  EXPECT_TRUE(other.regions.empty());
  AcDbVoidPtrArray in, out;
  // A null entry must be answered with the error code, not followed as a pointer.
  in.append(nullptr);
  EXPECT_EQ(AcDbRegion::createFromCurves(in, out), Acad::eInvalidInput);
  // A skew quadrilateral lies in no plane.
  EXPECT_EQ(regionsFrom(polygonLines({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}})).status, Acad::eInvalidInput);
}

TEST_F(RegionSolidTest, ThinPentagonSolidHasAreaTimesDepthAndSevenFaces) {
  Made made = regionsFrom(polygonLines(pentagon()));
  ASSERT_EQ(made.regions.size(), 1u);
  const double area = areaOf(region(made));
  AcDb3dSolid solid;
  ASSERT_EQ(solid.extrude(region(made), 1e-5), Acad::eOk);
  AcDbExtents extents;
  // The tolerance is relative, one millionth of a volume of about 2.4e-5, because a fixed one
  // suited to unit-sized bodies would say little about a solid this thin.
  EXPECT_NEAR(volumeOf(&solid, nullptr, &extents), area * 1e-5, area * 1e-5 * 1e-6);
  // The extents have to be tight: padding by 1e-7, the modeller's usual precision, would be a
  // hundredth of the thickness and fail here.
  EXPECT_NEAR(extents.maxPoint().z - extents.minPoint().z, 1e-5, 1e-12);
  // Five sides and two caps.
  EXPECT_EQ(unifiedFaceCount(&solid), 7);
  EXPECT_EQ(unifiedFaceCount(region(made)), 1);
}

TEST_F(RegionSolidTest, ExtrusionHeightTaperAndMassProperties) {
  Made made = regionsFrom(polygonLines(kUnitSquare));
  AcDb3dSolid box;
  ASSERT_EQ(box.extrude(region(made), 2.0), Acad::eOk);
  AcGePoint3d centroid;
  double mom[3];
  EXPECT_NEAR(volumeOf(&box, &centroid, nullptr, mom), 2.0, 1e-9);
  EXPECT_TRUE(centroid.isEqualTo(AcGePoint3d(0.5, 0.5, 1.0), AcGeTol(1e-9, 1e-9)));
  // About the world X axis: the integral of y^2 + z^2 over [0,1]x[0,1]x[0,2].
  EXPECT_NEAR(mom[0], 2.0 / 3.0 + 8.0 / 3.0, 1e-9);
  AcDb3dSolid down;
  // A negative height extrudes against the region's normal: the body reaches down to z = -1, yet
  // its volume stays positive.
  ASSERT_EQ(down.extrude(region(made), -1.0), Acad::eOk);
  AcDbExtents extents;
  EXPECT_NEAR(volumeOf(&down, nullptr, &extents), 1.0, 1e-9);
  EXPECT_NEAR(extents.minPoint().z, -1.0, 1e-9);
  // A 2 x 2 square tapered to 1 x 1 at height 1: a frustum of volume (4 + 1 + 2) / 3.
  std::vector<AcGePoint3d> big;
  for (const AcGePoint3d& p : kUnitSquare) big.emplace_back(p.x * 2, p.y * 2, 0);
  Made base = regionsFrom(polygonLines(big));
  AcDb3dSolid frustum;
  // The taper's tangent is 0.5, so at height 1 each side has moved in by 0.5 and the width is 2 -
  // 2 x 0.5 = 1.
  ASSERT_EQ(frustum.extrude(region(base), 1.0, std::atan(0.5)), Acad::eOk);
  EXPECT_NEAR(volumeOf(&frustum, nullptr, &extents), 7.0 / 3.0, 1e-6);
  EXPECT_NEAR(extents.maxPoint().z, 1.0, 1e-6);
  EXPECT_EQ(unifiedFaceCount(&frustum), 6);
}

TEST_F(RegionSolidTest, RefusedExtrusionsKeepTheBody) {
  Made made = regionsFrom(polygonLines(kUnitSquare));
  AcDb3dSolid solid;
  // Gives the solid a body of volume 1, which must still be there after the five refused calls
  // that follow.
  ASSERT_EQ(solid.extrude(region(made), 1.0), Acad::eOk);
  EXPECT_EQ(solid.extrude(nullptr, 1.0), Acad::eInvalidInput);
  EXPECT_EQ(solid.extrude(region(made), 0.0), Acad::eInvalidInput);
  // At a right angle the tangent has no finite value, so no side wall can be built.
  EXPECT_EQ(solid.extrude(region(made), 1.0, M_PI / 2.0), Acad::eInvalidInput);
  // An inward taper that swallows the square.
  EXPECT_EQ(solid.extrude(region(made), 10.0, 1.0), Acad::eInvalidInput);
  // A region that was never given a shape is refused just as a null pointer is.
  AcDbRegion empty;
  EXPECT_EQ(solid.extrude(&empty, 1.0), Acad::eInvalidInput);
  EXPECT_NEAR(volumeOf(&solid), 1.0, 1e-9);
  AcDb3dSolid none;
  double volume = 0, a[3], b[3], c[3], d[3];
  AcGeVector3d axes[3];
  AcGePoint3d centroid;
  AcDbExtents extents;
  // A solid without a body reports the two queries differently: eInvalidInput for the mass
  // properties, eInvalidExtents for the extents.
  EXPECT_EQ(none.getMassProp(volume, centroid, a, b, c, axes, d, extents), Acad::eInvalidInput);
  EXPECT_EQ(none.getGeomExtents(extents), Acad::eInvalidExtents);
}

TEST_F(RegionSolidTest, RegionsAndSolidsSurviveSaveAndRead) {
  Made made = regionsFrom({new AcDbCircle({1, 2, 3}, AcGeVector3d::kZAxis, 1.5)});
  ASSERT_EQ(made.regions.size(), 1u);
  auto* solid = new AcDb3dSolid();
  ASSERT_EQ(solid->extrude(region(made), 4.0), Acad::eOk);
  // Measured before filing as the reference for the copy read back; it should be pi x 1.5 squared
  // x 4, about 28.27.
  const double volume = volumeOf(solid);
  const AcDbObjectId solidId = append(solid);
  // release() takes the region out of Made, which would otherwise delete an entity that now
  // belongs to the database.
  const AcDbObjectId regionId = append(made.regions[0].release());
  const AcDbObjectId readSolid = saveAndRead(solidId);
  AcDbObjectId readRegion;
  // saveAndRead answers for one entity, so the region is looked up in the reread database by its
  // handle, which filing preserves.
  ASSERT_EQ(reread->getAcDbObjectId(readRegion, false, regionId.handle()), Acad::eOk);
  AcDb3dSolid* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, readSolid, AcDb::kForRead), Acad::eOk);
  AcDbExtents extents;
  EXPECT_NEAR(volumeOf(s, nullptr, &extents), volume, 1e-9);
  // Centre (1, 2, 3) and radius 1.5 give x from -0.5 to 2.5 and y from 0.5 to 3.5; the height of 4
  // takes z from 3 to 7.
  EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(-0.5, 0.5, 3), AcGeTol(1e-7, 1e-7)));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(2.5, 3.5, 7), AcGeTol(1e-7, 1e-7)));
  s->close();
  AcDbRegion* r = nullptr;
  ASSERT_EQ(acdbOpenObject(r, readRegion, AcDb::kForRead), Acad::eOk);
  EXPECT_NEAR(areaOf(r), M_PI * 2.25, 1e-9);
  r->close();
}

TEST_F(RegionSolidTest, DamagedShapeRecordIsRefused) {
  // With 16 the count matches the bytes that follow, so the refusal has to come from reading the
  // shape itself. The second count claims far more bytes than were written and must be refused as
  // well.
  for (std::uint32_t count : {16u, 0xFFFFFFFFu}) {
    AcDbDwgMemoryFiler filer;
    AcDbPoint base;
    // Valid base fields come first so that reading gets as far as the count.
    ASSERT_EQ(base.AcDbEntity::dwgOutFields(&filer), Acad::eOk);
    filer.writeUInt32(count);
    // Fifteen characters and the terminating zero fill the sixteen bytes exactly.
    const char garbage[16] = "not a shape....";
    filer.writeBytes(garbage, sizeof garbage);
    filer.rewind();
    AcDb3dSolid solid;
    EXPECT_EQ(solid.dwgInFields(&filer), Acad::eFilerError) << count;
    EXPECT_TRUE(solid.isNull());
  }
}

TEST_F(RegionSolidTest, DrawsTheEdgesOfTheShape) {
  Made disc = regionsFrom({new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 2.0)});
  AcGiRecording recording;
  recording.draw(region(disc));
  // The rim has to arrive as a true circle with its radius, not as a chain of short segments.
  ASSERT_EQ(recording.primitives(AcGiRecordedPrimitive::kCircle).size(), 1u);
  EXPECT_DOUBLE_EQ(recording.primitives(AcGiRecordedPrimitive::kCircle)[0]->radius, 2.0);
  Made square = regionsFrom(polygonLines(kUnitSquare));
  AcDb3dSolid cube;
  ASSERT_EQ(cube.extrude(region(square), 1.0), Acad::eOk);
  recording.clear();
  recording.draw(&cube);
  // A cube has 12 edges, each shared by two faces, so drawing them face by face would give 24.
  EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 12u);
}

}  // namespace

// In the hidden, shaded and rendered forms a solid draws one shell of triangles per face: a
// cube's six faces of two triangles each, the four outer edges of a face visible, its
// diagonal a silhouette, every triangle facing out.
TEST_F(RegionSolidTest, ShadedFormsDrawAShellPerFace) {
  Made square = regionsFrom(polygonLines(kUnitSquare));
  AcDb3dSolid cube;
  ASSERT_EQ(cube.extrude(region(square), 1.0), Acad::eOk);
  for (AcGiRegenType type : {kAcGiHideOrShadeCommand, kAcGiRenderCommand}) {
    AcGiRecording recording;
    recording.setRegenType(type);
    recording.draw(&cube);
    const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
    ASSERT_EQ(shells.size(), 6u) << type;
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kPolyline).empty());
    for (const AcGiRecordedPrimitive* shell : shells) {
      // A face list holds a vertex count before the indices of each face: two triangles take 2 x
      // (1 + 3) = 8 entries.
      ASSERT_EQ(shell->faceList.size(), 8u);
      ASSERT_TRUE(shell->edgeData.has_value());
      const std::vector<std::uint8_t>& visibility = shell->edgeData->visibility;
      // Three edges for each of the two triangles. The diagonal belongs to both, so it is counted
      // twice: four visible entries and two silhouettes.
      ASSERT_EQ(visibility.size(), 6u);
      EXPECT_EQ(std::count(visibility.begin(), visibility.end(), kAcGiVisible), 4);
      EXPECT_EQ(std::count(visibility.begin(), visibility.end(), kAcGiSilhouette), 2);
      for (std::size_t t = 0; t < 2; ++t) {
        // The + 1 steps over the count of 3; the second triangle's vertices are at entries 5, 6
        // and 7.
        const AcGePoint3d& a = shell->points[shell->faceList[t * 4 + 1]];
        const AcGePoint3d& b = shell->points[shell->faceList[t * 4 + 2]];
        const AcGePoint3d& c = shell->points[shell->faceList[t * 4 + 3]];
        const AcGeVector3d normal = (b - a).crossProduct(c - a);
        // The first three terms give the triangle's centroid, and the cube's centre is taken from
        // it. As the cube is convex, a normal with a positive component along this vector faces
        // out.
        const AcGeVector3d outward = a + (b - a) / 3.0 + (c - a) / 3.0 - AcGePoint3d(0.5, 0.5, 0.5);
        EXPECT_GT(normal.dotProduct(outward), 0.0);
      }
    }
  }
  // The counterpart: the standard display of the same cube must give no shells.
  AcGiRecording standard;
  standard.setRegenType(kAcGiStandardDisplay);
  standard.draw(&cube);
  EXPECT_TRUE(standard.primitives(AcGiRecordedPrimitive::kShell).empty());
}

namespace {

// The shells of a shaded draw, as comparable values.
std::vector<std::pair<std::vector<std::int32_t>, std::vector<double>>> shadedShells(AcDb3dSolid& solid, double deviation) {
  AcGiRecording recording;
  recording.setRegenType(kAcGiHideOrShadeCommand);
  recording.setDeviation(deviation);
  recording.draw(&solid);
  // The pairs hold plain numbers and compare exactly, without a tolerance, so a mesh that differs
  // in a single coordinate, index or edge flag counts as different.
  std::vector<std::pair<std::vector<std::int32_t>, std::vector<double>>> shells;
  for (const AcGiRecordedPrimitive* shell : recording.primitives(AcGiRecordedPrimitive::kShell)) {
    std::vector<double> values;
    for (const AcGePoint3d& p : shell->points) values.insert(values.end(), {p.x, p.y, p.z});
    if (shell->edgeData.has_value())
      for (std::uint8_t v : shell->edgeData->visibility) values.push_back(v);
    shells.emplace_back(shell->faceList, values);
  }
  return shells;
}

}  // namespace

// A solid drawn again draws the triangles its first draw made (the mesh kept on the solid), and
// a finer deviation than the kept mesh's meshes it again as a fresh solid would be meshed.
TEST_F(RegionSolidTest, ShadedDrawsAgainGiveTheFirstDrawsTriangles) {
  // One flat-faced solid and three curved ones: with ObjectARX's argument order of height, x
  // radius, y radius and top radius, case 2 is a cone cut off at radius 0.5 and the default a cone
  // that ends in a point.
  const auto make = [](int kind, AcDb3dSolid& solid) {
    switch (kind) {
      case 0: return solid.createBox(3.0, 2.0, 1.0);
      case 1: return solid.createSphere(2.0);
      case 2: return solid.createFrustum(4.0, 1.0, 1.0, 0.5);
      default: return solid.createFrustum(2.0, 2.0, 2.0, 0.0);
    }
  };
  for (int kind = 0; kind < 4; ++kind) {
    // The first is drawn again and again, the second once at the same deviation, and the third
    // once at the finer one, so the last two show what a solid with no earlier mesh gives.
    AcDb3dSolid kept, fresh, fine;
    ASSERT_EQ(make(kind, kept), Acad::eOk);
    ASSERT_EQ(make(kind, fresh), Acad::eOk);
    ASSERT_EQ(make(kind, fine), Acad::eOk);
    const auto first = shadedShells(kept, 0.2);
    ASSERT_FALSE(first.empty()) << kind;
    EXPECT_EQ(shadedShells(kept, 0.2), first) << kind;
    EXPECT_EQ(shadedShells(kept, 0.5), first) << kind;  // a coarser draw keeps the finer mesh
    EXPECT_EQ(shadedShells(fresh, 0.2), first) << kind;
    // This must stay the last comparison: the finer mesh replaces the kept one, and later draws of
    // this solid would no longer match the first.
    EXPECT_EQ(shadedShells(kept, 0.05), shadedShells(fine, 0.05)) << kind;
  }
}
