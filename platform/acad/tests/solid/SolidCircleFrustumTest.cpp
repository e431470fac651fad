// Circles swept or lofted straight along their normal are made as cylinders and cones: on a table
// of placements and radii the bodies must hold the volume, the box and the faces, edges and
// vertices of the general sweep (face and prism) and loft (pipe shell along the line) they replace.
// Discs swept along arcs come out of the pipe turned outwards, whichever way the disc faces.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbSweepOptions.h>

#include "../../src/solid/OcctShape.h"
#include "../ent/EntTestSupport.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <string>

namespace {

using enttest::EntityTest;

gp_Pnt pnt(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

// A full circle gives one closed edge, and so a wire of one edge with a single vertex. The normal
// need not be a unit vector, since gp_Dir normalises it, but it must not be zero.
TopoDS_Wire circleWire(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius) {
  const gp_Circ circle(gp_Ax2(pnt(centre), gp_Dir(normal.x, normal.y, normal.z)), radius);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
}

// The face of the circle (about the normal) swept along the vector, as the general sweep makes it.
TopoDS_Shape sweptFace(const AcGePoint3d& centre, const AcGeVector3d& normal, const AcGeVector3d& along,
                       double radius) {
  // The true restricts the face to a plane, which a circle's wire always has.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(circleWire(centre, normal, radius), true).Face();
  // The true makes the prism from a copy of the face. The vector carries both direction and
  // length, so it need not follow the normal.
  return BRepPrimAPI_MakePrism(face, gp_Vec(along.x, along.y, along.z), true).Shape();
}

// The two circles lofted along the line between the centres, as the general loft makes it.
TopoDS_Shape pipeShell(const AcGePoint3d& c1, const AcGePoint3d& c2, double r1, double r2) {
  // Points from c1 to c2, so the centres must differ; both circles are set square to this line.
  const AcGeVector3d n = (c2 - c1).normal();
  BRepOffsetAPI_MakePipeShell pipe(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(pnt(c1), pnt(c2)).Edge()).Wire());
  // Selects the corrected Frenet frame, which stays defined on a straight spine where the
  // curvature is zero.
  pipe.SetMode(false);
  // The two flags turn off moving the profile to touch the spine and rotating it square to it; the
  // circles are already in place.
  pipe.Add(circleWire(c1, n, r1), false, false);
  pipe.Add(circleWire(c2, n, r2), false, false);
  pipe.Build();
  // MakeSolid closes the shell with the end sections and may only be called once the build is
  // done, hence the order around &&.
  EXPECT_TRUE(pipe.IsDone() && pipe.MakeSolid());
  return pipe.Shape();
}

// What two bodies are compared by. It holds no orientation, so a body and its inside-out twin
// measure the same.
struct Measures {
  double volume = 0.0;
  Bnd_Box box;
  int faces = 0, edges = 0, vertices = 0;
};

Measures measure(const TopoDS_Shape& shape) {
  Measures m;
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // The mass is negative when the faces point inwards. The sign is dropped because this comparison
  // is about size only.
  m.volume = std::fabs(props.Mass());
  // The optimal box is computed from the geometry, with triangulation and shape tolerances left
  // out; otherwise two equal bodies could differ by their tolerances.
  BRepBndLib::AddOptimal(shape, m.box, false, false);
  // The maps hold each subshape once, even when two faces share it. A cylinder therefore counts 3
  // faces, 3 edges (two circles and the seam) and 2 vertices.
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  m.faces = faces.Extent();
  m.edges = edges.Extent();
  m.vertices = vertices.Extent();
  return m;
}

// The volume tolerance is relative to old, while the box tolerance grows with size, a length
// typical of the body. A size of 35 allows each bound to differ by 3.5e-5. The counts must match
// exactly.
void expectSame(const Measures& got, const Measures& old, double size, double volumeTol) {
  EXPECT_NEAR(got.volume, old.volume, volumeTol * old.volume);
  double a[6], b[6];
  got.box.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
  old.box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 1e-6 * size) << "box bound " << k;
  EXPECT_EQ(got.faces, old.faces);
  EXPECT_EQ(got.edges, old.edges);
  EXPECT_EQ(got.vertices, old.vertices);
}

const TopoDS_Shape& shapeOf(const AcDb3dSolid& solid) {
  // The cast is unchecked, so the solid must hold an OcctShape body. The reference points into
  // that body and must not be used after the solid is changed or gone.
  return static_cast<const qenacad::solid::OcctShape*>(solid.body())->shape;
}

// The axis may have any length but zero, as the tests normalise it. The loft goes from r1 at the
// centre to r2 at the far end; the sweep uses each radius for a cylinder of its own.
struct Case {
  AcGePoint3d centre;
  AcGeVector3d axis;
  double r1, r2, length;
};

// The rows mix narrowing and widening cones, slanted axes, a flat body (length 0.5, radius 3), a
// needle (length 1000, radius 0.25) and a centre far from the origin. No row has equal radii, so
// every loft is a true cone.
const Case kCases[] = {
    {{0, 0, 0}, {0, 0, 1}, 10, 6, 25},
    {{100, -50, 3}, {1, 0, 0}, 57.15, 30.15, 80},
    {{-7, 2, 9}, {0, -1, 0}, 3, 3.5, 0.5},
    {{12, 34, 56}, {1, 2, -3}, 70, 110, 20},
    {{1e5, 2e5, 0}, {-0.3, 0.9, 0.1}, 0.25, 0.1, 1000},
    {{0, 0, 0}, {1, 1, 1}, 65, 57.15, 30},
};

class SolidCircleFrustum : public EntityTest {};

}  // namespace

TEST_F(SolidCircleFrustum, SweptCirclesGiveTheBodiesOfTheGeneralSweep) {
  for (const Case& c : kCases)
    for (const double radius : {c.r1, c.r2}) {
      SCOPED_TRACE("centre " + std::to_string(c.centre.x) + ", radius " + std::to_string(radius));
      // The path runs exactly along the circle's normal, the condition for the cylinder case.
      const AcGeVector3d along = c.axis.normal() * c.length;
      AcDbCircle circle(c.centre, c.axis.normal(), radius);
      AcDbLine path(c.centre, c.centre + along);
      AcDbSweepOptions options;
      AcDb3dSolid solid;
      ASSERT_EQ(solid.createSweptSolid(&circle, &path, options), Acad::eOk);
      expectSame(measure(shapeOf(solid)), measure(sweptFace(c.centre, c.axis.normal(), along, radius)), c.length + radius, 1e-9);
    }
}

TEST_F(SolidCircleFrustum, LoftedCirclesGiveTheBodiesOfTheGeneralLoft) {
  for (const Case& c : kCases) {
    SCOPED_TRACE("centre " + std::to_string(c.centre.x) + ", radii " + std::to_string(c.r1) + " " +
                 std::to_string(c.r2));
    // Both circles share the normal that points from the first centre to the second.
    const AcGeVector3d n = c.axis.normal();
    const AcGePoint3d end = c.centre + n * c.length;
    AcDbCircle first(c.centre, n, c.r1), second(end, n, c.r2);
    AcDbLine path(c.centre, end);
    // The arrays hold plain pointers to the circles on the stack, which outlive the call. guides
    // stays empty.
    AcArray<AcDbEntity*> sections, guides;
    sections.append(&first);
    sections.append(&second);
    AcDbLoftOptions options;
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createLoftedSolid(sections, guides, &path, options), Acad::eOk);
    // The general loft's lateral face approximates the cone.
    expectSame(measure(shapeOf(solid)), measure(pipeShell(c.centre, end, c.r1, c.r2)), c.length + c.r1 + c.r2, 1e-6);
  }
}

TEST_F(SolidCircleFrustum, CirclesSweptAgainstOrAcrossTheirNormalTakeTheGeneralWay) {
  AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 5);
  AcDbSweepOptions sweep;
  // Swept against the normal, or slanted: still the prism of the face.
  for (const AcGeVector3d& along : {AcGeVector3d(0, 0, -10), AcGeVector3d(3, 0, 10)}) {
    AcDbLine path(AcGePoint3d(0, 0, 0), AcGePoint3d::kOrigin + along);
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createSweptSolid(&circle, &path, sweep), Acad::eOk);
    // For the slanted path only the part along the normal adds volume: a disc of radius 5 moved by
    // (3, 0, 10) holds 25 pi x 10, the same as a straight sweep of height 10.
    expectSame(measure(shapeOf(solid)), measure(sweptFace(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), along, 5)), 20, 1e-9);
  }
}

TEST_F(SolidCircleFrustum, DiscsSweptAlongArcsHoldTheirVolumeOutwards) {
  const struct {
    AcGeVector3d normal;  // the arc's
    // Angles are in radians. disc is the disc's radius and stays below the arc's radius in each
    // row, so the tube doesn't reach the arc's axis and the volume formula holds.
    double radius, start, end, disc;
    bool reversed;  // the disc faces back along the arc
  } cases[] = {
      {{0, 0, 1}, 150, -M_PI / 2, 0, 57.15, false}, {{0, 0, 1}, 150, -M_PI / 2, 0, 57.15, true},
      {{0, 0, -1}, 40, 0.3, 2.1, 10, false},        {{1, 2, 3}, 300, 1.0, 1.5, 80, true},
      {{0, 1, 0}, 25, 0, M_PI, 12.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("arc radius " + std::to_string(c.radius) + (c.reversed ? ", disc reversed" : ""));
    AcDbArc path(AcGePoint3d(5, -3, 2), c.normal.normal(), c.radius, c.start, c.end);
    AcGePoint3d start;
    ASSERT_EQ(path.getStartPoint(start), Acad::eOk);
    // The arc runs counter-clockwise about its normal.
    const AcGeVector3d tangent = c.normal.normal().crossProduct(start - path.center());
    // In the first row the start lies at (0, -150, 0) from the centre, and Z crossed with that
    // gives (150, 0, 0): the path sets off along +X. The product is as long as the radius, so it
    // is normalised.
    AcDbCircle circle(start, c.reversed ? -tangent.normal() : tangent.normal(), c.disc);
    AcDbVoidPtrArray curves, regions;
    curves.append(&circle);
    ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    ASSERT_EQ(regions.length(), 1);
    // The region handed out in the array belongs to the caller; the circle stays on the stack.
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    AcDb3dSolid solid;
    ASSERT_EQ(solid.extrudeAlongPath(region.get(), &path), Acad::eOk);
    GProp_GProps props;
    BRepGProp::VolumeProperties(shapeOf(solid), props);
    // Disc area times the length of the arc its centre follows. In the last row that is pi x
    // 156.25 x 25 x pi, about 38553.
    const double expected = M_PI * c.disc * c.disc * c.radius * (c.end - c.start);
    // The mass is compared with its sign, unlike in measure, so a body turned inside out fails
    // here even if its size is right.
    EXPECT_NEAR(props.Mass(), expected, 1e-6 * expected);
  }
}
