// B-reps set from a full sub-entity path, loop vertices in order, and bodies holding a surface's
// faces.
#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBody.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSubentId.h>
#include <acad/AcDbSurface.h>

#include "../ent/EntTestSupport.h"

#include <memory>

namespace {

using enttest::EntityTest;

// Builds the square in the plane z = 0 with its corners anticlockwise seen from +Z; i = 3 wraps
// round to c[0] and closes it. The lines serve only as input and are deleted here, as is any
// region after the first, which the caller owns.
std::unique_ptr<AcDbRegion> square(double size) {
  AcDbVoidPtrArray curves, regions;
  const AcGePoint3d c[4] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
  for (int i = 0; i < 4; ++i) curves.append(new AcDbLine(c[i], c[(i + 1) % 4]));
  EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  for (int i = 0; i < curves.length(); ++i) delete static_cast<AcDbEntity*>(curves[i]);
  for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbEntity*>(regions[i]);
  return std::unique_ptr<AcDbRegion>(static_cast<AcDbRegion*>(regions[0]));
}

// Per face: the outer loop's Newell normal against the direction from the solid's middle.
void expectOutwardLoops(const AcBrBrep& brep, const AcGePoint3d& middle, int faces) {
  AcBrBrepFaceTraverser ft;
  // A failed ASSERT returns from this helper alone, so the calling test still goes on to its next
  // check.
  ASSERT_EQ(ft.setBrep(brep), Acad::eOk);
  int n = 0;
  for (; !ft.done(); ft.next(), ++n) {
    AcBrFace face;
    ASSERT_EQ(ft.getFace(face), Acad::eOk);
    AcBrFaceLoopTraverser lt;
    ASSERT_EQ(lt.setFace(face), Acad::eOk);
    AcBrLoop loop;
    ASSERT_EQ(lt.getLoop(loop), Acad::eOk);
    AcBrLoopVertexTraverser vt;
    ASSERT_EQ(vt.setLoop(loop), Acad::eOk);
    std::vector<AcGePoint3d> points;
    for (; !vt.done(); vt.next()) {
      AcBrVertex v;
      ASSERT_EQ(vt.getVertex(v), Acad::eOk);
      AcGePoint3d p;
      ASSERT_EQ(v.getPoint(p), Acad::eOk);
      points.push_back(p);
    }
    // The mean below divides by 4.0, so the helper suits only faces with four corners, such as
    // those of a box.
    ASSERT_EQ(points.size(), 4u);
    AcGeVector3d newell(0, 0, 0);
    AcGePoint3d centre;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const AcGePoint3d& a = points[i];
      const AcGePoint3d& b = points[(i + 1) % points.size()];
      // Summed over a closed loop this gives twice the face's area along its normal, by the
      // right-hand rule: 8 for a side of 2.
      newell += AcGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      centre += a.asVector() / 4.0;
      // The last point is compared with the first as well, so a traverser that repeats its start
      // vertex at the end fails here.
      EXPECT_FALSE(a.isEqualTo(b)) << "each vertex once";
    }
    // For the top of a box from 0 to 2, the centre minus the middle is (0, 0, 1) and the sum is
    // (0, 0, 8), giving 8; a loop run the other way gives -8.
    EXPECT_GT(newell.dotProduct(centre - middle), 0.0) << "face " << n;
  }
  EXPECT_EQ(n, faces);
}

TEST_F(EntityTest, ABrepFromAPathFollowsItsReferencesAndRunsItsOuterLoopsOutwards) {
  auto* solid = new AcDb3dSolid();
  std::unique_ptr<AcDbRegion> base = square(2.0);
  ASSERT_EQ(solid->extrude(base.get(), 2.0), Acad::eOk);
  const AcDbObjectId block = makeBlock(L"Box", {solid});
  AcDbObjectId inside;
  {
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, block, AcDb::kForRead), Acad::eOk);
    // The solid is the only entity put in the block, so the front id is its id.
    inside = record->entityIds().front();
    record->close();
  }
  auto* ref = new AcDbBlockReference(AcGePoint3d(10, 0, 0), block);
  const AcDbObjectId refId = append(ref);

  AcBrBrep own;
  // A path of the solid alone ignores the reference, so the points stay in the block's own
  // coordinates, about (1, 1, 1).
  ASSERT_EQ(own.setSubentPath(AcDbFullSubentPath(inside, kNullSubentId)), Acad::eOk);
  expectOutwardLoops(own, AcGePoint3d(1, 1, 1), 6);

  AcDbObjectIdArray path;
  // The path runs from the outermost container inwards: the reference first, then the solid inside
  // its block.
  path.append(refId);
  path.append(inside);
  AcBrBrep placed;
  ASSERT_EQ(placed.setSubentPath(AcDbFullSubentPath(path, kNullSubentId)), Acad::eOk);
  // The reference's offset of 10 along X moves the expected middle from (1, 1, 1) to (11, 1, 1).
  expectOutwardLoops(placed, AcGePoint3d(11, 1, 1), 6);

  AcBrBrep none;
  EXPECT_EQ(none.setSubentPath(AcDbFullSubentPath(inside, AcDbSubentId(AcDb::kFaceSubentType, 1))),
            Acad::eNotImplementedYet);
  EXPECT_EQ(none.setSubentPath(AcDbFullSubentPath()), Acad::eInvalidInput);
  // Neither refused path leaves anything behind in the B-rep.
  EXPECT_TRUE(none.isNull());
}

TEST_F(EntityTest, ABodyHoldsTheFacesOfASurface) {
  std::unique_ptr<AcDbRegion> base = square(3.0);
  AcDbSurface* surface = nullptr;
  ASSERT_EQ(AcDbSurface::createFrom(base.get(), surface), Acad::eOk);
  // Takes ownership at once, so that a failed ASSERT further down still deletes the surface.
  std::unique_ptr<AcDbSurface> owned(surface);
  AcDbBody body;
  ASSERT_EQ(body.setASMBody(surface->ASMBodyCopy()), Acad::eOk);
  EXPECT_FALSE(body.isNull());
  AcBrBrep brep;
  ASSERT_EQ(brep.set(body), Acad::eOk);
  AcBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.setBrep(brep), Acad::eOk);
  AcBrFace face;
  ASSERT_EQ(faces.getFace(face), Acad::eOk);
  double area = 0.0;
  ASSERT_EQ(face.getSurfaceArea(area), Acad::eOk);
  // The face keeps the area of the 3 by 3 square it came from.
  EXPECT_NEAR(area, 9.0, 1e-9);
  AcDbExtents extents;
  ASSERT_EQ(body.getGeomExtents(extents), Acad::eOk);
  EXPECT_NEAR(extents.maxPoint().x, 3.0, 1e-6);

  AcDbBody empty;
  // A null ASM body is accepted and leaves the body empty; the refusal comes only when a B-rep is
  // set from it.
  EXPECT_EQ(empty.setASMBody(nullptr), Acad::eOk);
  EXPECT_TRUE(empty.isNull());
  AcBrBrep nothing;
  EXPECT_EQ(nothing.set(empty), Acad::eInvalidInput);
}

}  // namespace
