// Solids exploded into regions and surfaces, a solid cut by a planar surface, regions projected
// onto a plane and their stretch points.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSurface.h>
#include <acad/AcGePlane.h>

#include "../ent/EntTestSupport.h"

#include <memory>
#include <vector>

namespace {

// Builds the rectangle parallel to XY with a as its corner. Positive dx and dy run the sides
// counter-clockwise seen from +Z. The caller owns the region returned.
std::unique_ptr<AcDbRegion> rectangle(const AcGePoint3d& a, double dx, double dy) {
  AcDbVoidPtrArray curves, regions;
  const AcGePoint3d c[4] = {a, a + AcGeVector3d(dx, 0, 0), a + AcGeVector3d(dx, dy, 0), a + AcGeVector3d(0, dy, 0)};
  // The lines are only input for createFromCurves and are deleted once it has run.
  for (int i = 0; i < 4; ++i) curves.append(new AcDbLine(c[i], c[(i + 1) % 4]));
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  for (int i = 0; i < curves.length(); ++i) delete static_cast<AcDbEntity*>(curves[i]);
  // Keeps the first region for the caller and deletes any others. For a plain rectangle there are
  // none.
  for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbEntity*>(regions[i]);
  return std::unique_ptr<AcDbRegion>(static_cast<AcDbRegion*>(regions[0]));
}

std::unique_ptr<AcDb3dSolid> box(const AcGePoint3d& a, double dx, double dy, double dz) {
  auto solid = std::make_unique<AcDb3dSolid>();
  // The temporary region lives until the end of this statement, long enough for extrude. The tests
  // count on the body rising from a.z to a.z + dz.
  EXPECT_EQ(solid->extrude(rectangle(a, dx, dy).get(), dz), Acad::eOk);
  return solid;
}

double volumeOf(const AcDb3dSolid& solid) {
  double volume = 0, mi[3], pi[3], pm[3], rg[3];
  AcGePoint3d centroid;
  AcGeVector3d axes[3];
  AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, centroid, mi, pi, pm, axes, rg, extents), Acad::eOk);
  return volume;
}

// all owns every piece; regions and surfaces are plain pointers into it, sorted by kind, and are
// valid only as long as all is.
struct Exploded {
  std::vector<std::unique_ptr<AcDbEntity>> all;
  std::vector<AcDbRegion*> regions;
  std::vector<AcDbSurface*> surfaces;
};

Exploded explode(const AcDbEntity& entity) {
  AcDbVoidPtrArray set;
  EXPECT_EQ(entity.explode(set), Acad::eOk);
  Exploded pieces;
  for (int i = 0; i < set.length(); ++i) {
    auto* e = static_cast<AcDbEntity*>(set[i]);
    // Ownership is taken before the casts. cast gives null for another class, so a piece of
    // neither kind is still kept and freed through all.
    pieces.all.emplace_back(e);
    if (auto* r = AcDbRegion::cast(e)) pieces.regions.push_back(r);
    if (auto* s = AcDbSurface::cast(e)) pieces.surfaces.push_back(s);
  }
  return pieces;
}

// The region of the exploded solid whose normal is the one given.
AcDbRegion* faceLooking(const Exploded& pieces, const AcGeVector3d& direction) {
  for (AcDbRegion* r : pieces.regions) {
    AcGeVector3d n;
    // The match respects the sign, so opposite faces of a box are told apart. direction must have
    // unit length, like the normals it is compared with.
    if (r->getNormal(n) == Acad::eOk && n.isEqualTo(direction)) return r;
  }
  return nullptr;
}

}  // namespace

TEST(SolidSliceExplode, ABoxExplodesIntoSixRegionsLookingOutwardsACylinderAlsoIntoASurface) {
  const auto solid = box(AcGePoint3d(0, 0, 0), 10, 20, 30);
  const Exploded pieces = explode(*solid);
  ASSERT_EQ(pieces.regions.size(), 6u);
  EXPECT_TRUE(pieces.surfaces.empty());
  AcDbRegion* bottom = faceLooking(pieces, AcGeVector3d(0, 0, -1));
  AcDbRegion* top = faceLooking(pieces, AcGeVector3d(0, 0, 1));
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, nullptr);
  AcDbExtents e;
  ASSERT_EQ(top->getGeomExtents(e), Acad::eOk);
  EXPECT_NEAR(e.minPoint().z, 30.0, 1e-9);
  double area = 0;
  ASSERT_EQ(bottom->getArea(area), Acad::eOk);
  // The bottom is the 10 x 20 rectangle, and its normal points down, out of the box.
  EXPECT_NEAR(area, 200.0, 1e-6);
  EXPECT_NE(faceLooking(pieces, AcGeVector3d(-1, 0, 0)), nullptr);

  AcDb3dSolid cylinder;
  ASSERT_EQ(cylinder.createFrustum(10, 2, 2, 2), Acad::eOk);
  const Exploded round = explode(cylinder);
  // The two flat ends become regions; the round side can't be one and comes out as a surface.
  EXPECT_EQ(round.regions.size(), 2u);
  EXPECT_EQ(round.surfaces.size(), 1u);
  AcDb3dSolid empty;
  AcDbVoidPtrArray none;
  EXPECT_EQ(empty.explode(none), Acad::eInvalidInput);
}

TEST(SolidSliceExplode, ASurfaceCutHandsOutTheSideItsNormalPointsTo) {
  // A slab from z = 6 to 8 over a room from 0 to 10: its downward face cuts the room.
  const auto slab = box(AcGePoint3d(-5, -5, 6), 20, 20, 2);
  const Exploded pieces = explode(*slab);
  AcDbRegion* underside = faceLooking(pieces, AcGeVector3d(0, 0, -1));
  ASSERT_NE(underside, nullptr);
  AcDbSurface* surface = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(underside, surface), Acad::eOk);
  // The new surface belongs to the caller, as does the solid that getSlice hands out below.
  std::unique_ptr<AcDbSurface> owned(surface);

  auto room = box(AcGePoint3d(0, 0, 0), 10, 10, 10);
  AcDb3dSolid* below = nullptr;
  // The surface's normal points down, so below receives the part under z = 6 while room is reduced
  // to the rest. The slab spans -5 to 15 in x and y, so its face reaches past the room on all
  // sides.
  ASSERT_EQ(room->getSlice(surface, true, below), Acad::eOk);
  std::unique_ptr<AcDb3dSolid> lower(below);
  ASSERT_NE(lower, nullptr);
  // 10 x 10 x 6 below the cut leaves 10 x 10 x 4 = 400 above it.
  EXPECT_NEAR(volumeOf(*lower), 600.0, 1e-6);
  AcDbExtents e;
  ASSERT_EQ(lower->getGeomExtents(e), Acad::eOk);
  EXPECT_NEAR(e.maxPoint().z, 6.0, 1e-9);
  EXPECT_NEAR(volumeOf(*room), 400.0, 1e-6);

  // A surface that does not reach across the body leaves it whole and fails.
  auto small = rectangle(AcGePoint3d(4, 4, 5), 2, 2);
  // The patch covers only 4 to 6 in x and y of a body that spans 0 to 10.
  AcDbSurface* patch = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(small.get(), patch), Acad::eOk);
  std::unique_ptr<AcDbSurface> ownedPatch(patch);
  auto whole = box(AcGePoint3d(0, 0, 0), 10, 10, 10);
  AcDb3dSolid* none = nullptr;
  EXPECT_EQ(whole->getSlice(patch, true, none), Acad::eInvalidInput);
  // The out pointer stays null on failure, so there is nothing to free.
  EXPECT_EQ(none, nullptr);
  EXPECT_NEAR(volumeOf(*whole), 1000.0, 1e-6);
  EXPECT_EQ(whole->getSlice(static_cast<const AcDbSurface*>(nullptr), true, none), Acad::eInvalidInput);
}

TEST(SolidSliceExplode, ARegionProjectsOntoAPlaneAndItsStretchPointsAreItsCorners) {
  // Lies 0.0005 above z = 0, and so is not in one plane with the regions it is to be combined
  // with. The projection moves it by that gap and keeps its area of 100.
  auto lifted = rectangle(AcGePoint3d(0, 0, 0.0005), 10, 10);
  AcDbRegion* projected = nullptr;
  ASSERT_EQ(lifted->projectOnToPlane(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1)), projected), Acad::eOk);
  std::unique_ptr<AcDbRegion> flat(projected);
  AcDbExtents e;
  ASSERT_EQ(flat->getGeomExtents(e), Acad::eOk);
  EXPECT_NEAR(e.minPoint().z, 0.0, 1e-12);
  EXPECT_NEAR(e.maxPoint().z, 0.0, 1e-12);
  double area = 0;
  ASSERT_EQ(flat->getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
  AcGePoint3dArray corners;
  ASSERT_EQ(flat->getStretchPoints(corners), Acad::eOk);
  EXPECT_EQ(corners.length(), 4);

  // Now coplanar with a region of z = 0: their intersection works.
  auto other = rectangle(AcGePoint3d(5, 5, 0), 10, 10);
  EXPECT_EQ(flat->booleanOper(AcDb::kBoolIntersect, other.get()), Acad::eOk);
  ASSERT_EQ(flat->getArea(area), Acad::eOk);
  // The squares 0 to 10 and 5 to 15 overlap in 5 x 5. booleanOper changes flat itself, so the next
  // intersection starts from this remainder.
  EXPECT_NEAR(area, 25.0, 1e-9);
  // Disjoint ones leave no region, and so no stretch points.
  auto far = rectangle(AcGePoint3d(50, 50, 0), 1, 1);
  // An empty intersection still counts as success, so callers can't tell it from the status.
  EXPECT_EQ(flat->booleanOper(AcDb::kBoolIntersect, far.get()), Acad::eOk);
  AcGePoint3dArray none;
  flat->getStretchPoints(none);
  EXPECT_EQ(none.length(), 0);

  // The plane is square to the region, which would project onto a line without area. projected
  // still holds the pointer that flat owns, and nothing reads it afterwards.
  EXPECT_EQ(lifted->projectOnToPlane(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)), projected),
            Acad::eInvalidInput);
}
