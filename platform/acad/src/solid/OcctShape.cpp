/*
 * Moves OpenCASCADE bodies between the drawing side and the modeller: it transforms, measures,
 * files, draws and combines TopoDS_Shape values. Modeller failures are turned into an error
 * status, a null shape or a skipped edge. writeShape and readShape form a pair and must agree on
 * the layout, a count followed by that many bytes; writeShape also keeps one body per thread
 * between calls. For cuts, throughHolesCut builds one special case directly with the help of boxOf
 * and rectangleWire, while booleanOf runs the general modeller operation.
 */
#include "OcctShape.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLib.hxx>
#include <TopExp_Explorer.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace qenacad::solid {

namespace {

// Larger forms are taken as damage rather than allocated.
constexpr std::uint32_t kMaxShapeBytes = 256u * 1024u * 1024u;

AcGePoint3d toPoint(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
AcGeVector3d toVector(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

}  // namespace

// The shape is replaced only after a builder reports success, so a refused matrix or a failed
// build leaves the caller's body as it was. A null shape accepts any matrix and stays null.
Acad::ErrorStatus transformShape(TopoDS_Shape& shape, const AcGeMatrix3d& xform) {
  if (shape.IsNull()) return Acad::eOk;
  if (xform.isPerspective() || xform.isSingular()) return Acad::eCannotScaleNonUniformly;
  const auto& m = xform.entry;
  try {
    // A similarity keeps planes, lines and circles what they are, and boxOf and drawEdges look for
    // those types. The general transform further down turns the geometry into B-splines, so it is
    // kept for matrices that gp_Trsf cannot hold.
    if (xform.isUniScaledOrtho()) {
      gp_Trsf trsf;
      // Three rows of four with the translation last in each. The fourth row carries nothing once
      // perspective is ruled out.
      trsf.SetValues(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1],
                     m[2][2], m[2][3]);
      // The last argument asks for copied geometry, so other handles sharing the old TShape do not
      // move with this one.
      BRepBuilderAPI_Transform apply(shape, trsf, true);
      if (!apply.IsDone()) return Acad::eCannotScaleNonUniformly;
      shape = apply.Shape();
      return Acad::eOk;
    }
    gp_GTrsf gtrsf;
    for (int row = 0; row < 3; ++row) {
      // gp_GTrsf counts from 1: entry [0][2] goes to (1, 3), and the x translation [0][3] goes to
      // (1, 4) below.
      for (int column = 0; column < 3; ++column) gtrsf.SetValue(row + 1, column + 1, m[row][column]);
      gtrsf.SetValue(row + 1, 4, m[row][3]);
    }
    BRepBuilderAPI_GTransform apply(shape, gtrsf, true);
    if (!apply.IsDone()) return Acad::eCannotScaleNonUniformly;
    shape = apply.Shape();
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eCannotScaleNonUniformly;
  }
}

Acad::ErrorStatus shapeExtents(const TopoDS_Shape& shape, AcDbExtents& extents) {
  // Reset first, so that a failure below does not leave the caller with the extents of an earlier
  // shape.
  extents = AcDbExtents();
  if (shape.IsNull()) return Acad::eInvalidExtents;
  Bnd_Box box;
  try {
    // Neither the triangulation nor the tolerances of the shape enter the box, so it does not
    // change with meshing and is not widened by edge or vertex tolerances.
    BRepBndLib::AddOptimal(shape, box, false, false);
  } catch (const Standard_Failure&) {
    return Acad::eInvalidExtents;
  }
  // Bnd_Box::Get throws on a void box, and the call below stands outside the try block.
  if (box.IsVoid()) return Acad::eInvalidExtents;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  extents.set(AcGePoint3d(x0, y0, z0), AcGePoint3d(x1, y1, z1));
  return Acad::eOk;
}

// The binary form is built in memory before anything is filed, so a modeller failure leaves
// neither a count nor part of a body in the filer.
Acad::ErrorStatus writeShape(AcDbDwgFiler* filer, const TopoDS_Shape& shape) {
  // An object opened for write again and again is kept for undo each time: the binary form of
  // the body last kept, while the body is the same shape, is not made again.
  thread_local TopoDS_Shape lastKept;
  thread_local std::string lastBytes;
  const bool undo = filer->filerType() == AcDb::kUndoFiler;
  // IsEqual compares TShape, location and orientation, not geometry: it is cheap, but a body
  // edited in place under the same TShape counts as unchanged. Holding lastKept also keeps that
  // TShape alive, so its address cannot come back for another body.
  if (undo && !shape.IsNull() && shape.IsEqual(lastKept)) {
    filer->writeUInt32(static_cast<std::uint32_t>(lastBytes.size()));
    filer->writeBytes(lastBytes.data(), lastBytes.size());
    return filer->filerStatus();
  }
  std::string bytes;
  if (!shape.IsNull()) {
    std::ostringstream out(std::ios::binary);
    try {
      // Triangles and normals are left out, since they can be made again from the geometry.
      BinTools::Write(shape, out, false, false, BinTools_FormatVersion_CURRENT);
    } catch (const Standard_Failure&) {
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
    bytes = out.str();
    // The shape and its bytes are replaced together. Filing to anything but undo leaves them
    // alone, so a save between two undo records does not lose the match.
    if (undo) {
      lastKept = shape;
      lastBytes = bytes;
    }
  }
  filer->writeUInt32(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty()) filer->writeBytes(bytes.data(), bytes.size());
  return filer->filerStatus();
}

Acad::ErrorStatus readShape(AcDbDwgFiler* filer, TopoDS_Shape& shape) {
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  // The count decides an allocation below, so the status is checked before the value is used.
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  if (count > kMaxShapeBytes) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  // Zero bytes is how writeShape files a null shape, so this is a valid answer and not damage.
  if (count == 0) {
    shape.Nullify();
    return Acad::eOk;
  }
  std::string bytes(count, '\0');
  filer->readBytes(bytes.data(), bytes.size());
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  TopoDS_Shape read;
  try {
    std::istringstream in(bytes, std::ios::binary);
    BinTools::Read(read, in);
  } catch (const Standard_Failure&) {
    // A throw may leave the shape partly filled. Emptying it sends this case through the same null
    // test as a form that yields nothing without throwing.
    read.Nullify();
  } catch (const std::exception&) {
    read.Nullify();
  }
  if (read.IsNull()) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  shape = read;
  return Acad::eOk;
}

void drawEdges(const TopoDS_Shape& shape, AcGiGeometry& geometry, double deviation) {
  if (shape.IsNull()) return;
  // The map takes an edge and its reversed use as the same, so an edge shared by two faces is
  // entered once. Its indexes run from 1 to Extent.
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    // A degenerated edge, such as the one at the pole of a sphere, has no curve in space to draw.
    if (BRep_Tool::Degenerated(edge)) continue;
    try {
      BRepAdaptor_Curve curve(edge);
      const double first = curve.FirstParameter();
      const double last = curve.LastParameter();
      bool stop = false;
      if (curve.GetType() == GeomAbs_Line) {
        const AcGePoint3d points[2] = {toPoint(curve.Value(first)), toPoint(curve.Value(last))};
        stop = geometry.polyline(2, points);
      } else if (curve.GetType() == GeomAbs_Circle) {
        const gp_Circ circle = curve.Circle();
        const AcGePoint3d center = toPoint(circle.Location());
        // The edge runs along the adaptor's axis (the edge orientation is folded into it).
        const gp_Ax1 axis = circle.Axis();
        AcGeVector3d normal = toVector(axis.Direction());
        const AcGePoint3d start = toPoint(curve.Value(first));
        // Parameters on a circle are angles in radians, so their difference is the sweep: 0 to
        // pi/2 gives about 1.5708 and an arc, 0 to 2 pi gives a full circle.
        const double sweep = last - first;
        if (std::abs(sweep - 2.0 * M_PI) < 1e-9) {
          stop = geometry.circle(center, circle.Radius(), normal);
        } else {
          stop = geometry.circularArc(center, circle.Radius(), normal, start - center, sweep);
        }
      } else {
        // Points are set by two limits, a turn of 0.1 radian and the distance between chord and
        // curve. A deviation of zero or less falls back to 0.01.
        GCPnts_TangentialDeflection sampler(curve, 0.1, deviation > 0.0 ? deviation : 0.01);
        std::vector<AcGePoint3d> points;
        for (int k = 1; k <= sampler.NbPoints(); ++k) points.push_back(toPoint(sampler.Value(k)));
        if (points.size() >= 2) stop = geometry.polyline(static_cast<std::uint32_t>(points.size()), points.data());
      }
      if (stop) return;
    } catch (const Standard_Failure&) {
      // An edge the modeller cannot evaluate is passed over, and the remaining edges are still
      // drawn.
      continue;
    }
  }
}

void drawShape(const TopoDS_Shape& shape, AcGiWorldDraw& mode) {
  // Asked once, at the world origin, and used for the whole shape.
  const double deviation = mode.deviation(kAcGiMaxDevForCurve, AcGePoint3d());
  if (mode.regenType() == kAcGiHideOrShadeCommand || mode.regenType() == kAcGiRenderCommand)
    drawFaceShells(shape, mode.geometry(), deviation);
  else
    drawEdges(shape, mode.geometry(), deviation);
}

namespace {

// A rectangular box: three perpendicular face directions and its extent along each.
struct BoxFrame {
  gp_Dir axes[3];
  // Extents are dot products of the corners with the axes, so they are measured from the world
  // origin: a box from x = 2 to x = 5 has 2 and 5 along +x, but -5 and -2 along -x. Two boxes
  // compare only in the same axes.
  double lo[3];
  double hi[3];
};

// The box of a single solid of six planar faces, two along each of three perpendicular
// directions, whose eight vertices are its corners; with axes given, those directions must be
// theirs and the extents are taken along them.
std::optional<BoxFrame> boxOf(const TopoDS_Shape& shape, const gp_Dir* axes) {
  TopTools_IndexedMapOfShape solids, faces, vertices;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  // Shared faces and vertices count once in these maps. The counts turn away most other bodies
  // cheaply: one chamfered edge already makes seven faces.
  if (solids.Extent() != 1 || faces.Extent() != 6 || vertices.Extent() != 8) return std::nullopt;
  // A limit on the cosine: normals within about 1.4e-6 radian of each other count as one
  // direction.
  constexpr double kParallel = 1.0 - 1e-12;
  BoxFrame box;
  int found = 0;
  if (axes != nullptr) {
    for (int k = 0; k < 3; ++k) box.axes[k] = axes[k];
    found = 3;
  }
  int perAxis[3] = {0, 0, 0};
  for (int i = 1; i <= faces.Extent(); ++i) {
    const BRepAdaptor_Surface surface(TopoDS::Face(faces(i)), false);
    if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
    // This is the plane's own normal, without the face's orientation. Opposite faces may give n or
    // -n, which is why the tests below take absolute values.
    const gp_Dir n = surface.Plane().Axis().Direction();
    int k = 0;
    while (k < found && std::abs(n.Dot(box.axes[k])) < kParallel) ++k;
    if (k == found) {
      // Once three directions are known, found here or given by the caller, a face along a fourth
      // means the shape is not a box in this frame.
      if (found == 3) return std::nullopt;
      for (int j = 0; j < found; ++j)
        if (std::abs(n.Dot(box.axes[j])) > 1e-12) return std::nullopt;
      box.axes[found++] = n;
    }
    ++perAxis[k];
  }
  if (found != 3 || perAxis[0] != 2 || perAxis[1] != 2 || perAxis[2] != 2) return std::nullopt;
  for (int k = 0; k < 3; ++k) {
    box.lo[k] = std::numeric_limits<double>::max();
    box.hi[k] = -std::numeric_limits<double>::max();
  }
  std::vector<gp_XYZ> corners;
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const gp_XYZ p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ();
    corners.push_back(p);
    for (int k = 0; k < 3; ++k) {
      const double t = p.Dot(box.axes[k].XYZ());
      box.lo[k] = std::min(box.lo[k], t);
      box.hi[k] = std::max(box.hi[k], t);
    }
  }
  // Every vertex a corner: at one end of each extent.
  for (const gp_XYZ& p : corners)
    for (int k = 0; k < 3; ++k) {
      const double t = p.Dot(box.axes[k].XYZ());
      // The tolerance grows with the coordinates, because rounding does: an extent reaching 5000
      // allows 5e-6, and anything up to 1 allows 1e-9.
      const double size = std::max({1.0, std::abs(box.lo[k]), std::abs(box.hi[k])});
      if (std::abs(t - box.lo[k]) > 1e-9 * size && std::abs(t - box.hi[k]) > 1e-9 * size) return std::nullopt;
    }
  return box;
}

TopoDS_Wire rectangleWire(const gp_XYZ& origin, const gp_XYZ& u, const gp_XYZ& v, double u0, double u1, double v0,
                          double v1, bool turning) {
  // The corners run counter-clockwise seen against u x v; without turning they are added
  // backwards, which makes the wire a hole. Close adds the fourth side.
  BRepBuilderAPI_MakePolygon polygon;
  const gp_XYZ corners[4] = {origin + u * u0 + v * v0, origin + u * u1 + v * v0, origin + u * u1 + v * v1,
                             origin + u * u0 + v * v1};
  if (turning)
    for (int k = 0; k < 4; ++k) polygon.Add(gp_Pnt(corners[k]));
  else
    for (int k = 3; k >= 0; --k) polygon.Add(gp_Pnt(corners[k]));
  polygon.Close();
  return polygon.Wire();
}

}  // namespace

TopoDS_Shape throughHolesCut(const TopoDS_Shape& a, const TopTools_ListOfShape& tools) {
  try {
    // With no tool, through would stay -1 and be used as an index into the frame below.
    if (tools.IsEmpty()) return {};
    const std::optional<BoxFrame> wall = boxOf(a, nullptr);
    if (!wall) return {};
    // A right-handed frame along the wall's directions; extents along it.
    const gp_Dir u0 = wall->axes[0], u1 = wall->axes[1], u2 = u0.Crossed(u1);
    // The third direction found may point against u0 x u1. The box is therefore measured again
    // along this frame, since a flipped axis swaps and negates its lo and hi.
    const gp_Dir frame[3] = {u0, u1, u2};
    const std::optional<BoxFrame> box = boxOf(a, frame);
    if (!box) return {};
    double size = 1.0;
    for (int k = 0; k < 3; ++k) size = std::max({size, std::abs(box->lo[k]), std::abs(box->hi[k])});
    // For sizes up to 1000 this is 1e-6; at 5000 it is 5e-6.
    const double margin = std::max(1e-6, 1e-9 * size);
    struct Hole {
      double lo[2], hi[2];
    };
    std::vector<Hole> holes;
    int through = -1;
    for (const TopoDS_Shape& tool : tools) {
      const std::optional<BoxFrame> t = boxOf(tool, frame);
      if (!t) return {};
      int k = -1;
      for (int j = 0; j < 3 && k < 0; ++j)
        if (t->lo[j] < box->lo[j] - margin && t->hi[j] > box->hi[j] + margin) k = j;
      // The tool must stick out at both ends: for a wall from 0 to 0.2, one from -0.1 to 0.3
      // passes through, while one from 0 to 0.3 does not. A second tool along another axis is
      // refused as well.
      if (k < 0 || (through >= 0 && k != through)) return {};
      through = k;
      Hole hole{};
      for (int side = 0; side < 2; ++side) {
        // The two directions after k in cyclic order: k = 1 gives 2 and 0. The same order picks u
        // and v below, so side 0 is u and side 1 is v.
        const int j = (k + 1 + side) % 3;
        if (!(t->lo[j] > box->lo[j] + margin && t->hi[j] < box->hi[j] - margin)) return {};
        hole.lo[side] = t->lo[j];
        hole.hi[side] = t->hi[j];
      }
      holes.push_back(hole);
    }
    // Apart from each other.
    std::sort(holes.begin(), holes.end(), [](const Hole& p, const Hole& q) { return p.lo[0] < q.lo[0]; });
    // Sorted by their start along u, so the inner loop can stop at the first hole starting beyond
    // this one. With u ranges 1 to 2, 1.5 to 3 and 5 to 6, the first is compared with the second
    // and stops at the third.
    for (std::size_t i = 0; i < holes.size(); ++i)
      for (std::size_t j = i + 1; j < holes.size() && holes[j].lo[0] <= holes[i].hi[0] + margin; ++j)
        if (holes[j].lo[1] <= holes[i].hi[1] + margin && holes[i].lo[1] <= holes[j].hi[1] + margin) return {};

    const int k = through;
    const gp_XYZ w = frame[k].XYZ(), u = frame[(k + 1) % 3].XYZ(), v = frame[(k + 2) % 3].XYZ();
    // Only the w part is needed, since the u and v extents are already measured from the world
    // origin.
    const gp_XYZ origin = w * box->lo[k];
    const double uLo = box->lo[(k + 1) % 3], uHi = box->hi[(k + 1) % 3];
    const double vLo = box->lo[(k + 2) % 3], vHi = box->hi[(k + 2) % 3];
    // Turning about w (u x v = w): the outer loop counter-clockwise, the holes clockwise.
    const gp_Pln plane{gp_Ax3(gp_Pnt(origin), gp_Dir(w), gp_Dir(u))};
    BRepBuilderAPI_MakeFace make(plane, rectangleWire(origin, u, v, uLo, uHi, vLo, vHi, true), true);
    if (!make.IsDone()) return {};
    // Kept alongside the face as an independent check: a 10 by 3 wall with a 1 by 2 hole leaves
    // 28, and a depth of 0.2 makes the expected volume 5.6.
    double expectedArea = (uHi - uLo) * (vHi - vLo);
    for (const Hole& hole : holes) {
      make.Add(rectangleWire(origin, u, v, hole.lo[0], hole.hi[0], hole.lo[1], hole.hi[1], false));
      expectedArea -= (hole.hi[0] - hole.lo[0]) * (hole.hi[1] - hole.lo[1]);
    }
    if (!make.IsDone()) return {};
    const TopoDS_Face face = make.Face();
    // The edges' curves in the plane, stored once: the prism's caps share them, and every later
    // question about the body's faces would project the edges again.
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
      BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    const double depth = box->hi[k] - box->lo[k];
    BRepPrimAPI_MakePrism prism(face, gp_Vec(w * depth), true);
    if (!prism.IsDone()) return {};
    const TopoDS_Shape result = prism.Shape();
    // The body must be the one meant: outwards, of the volume left.
    GProp_GProps props;
    BRepGProp::VolumeProperties(result, props);
    const double expected = expectedArea * depth;
    // The volume is signed, so a body turned inside out fails here too. Null covers both unfit
    // shapes and a failed build, and the caller cannot tell them apart.
    if (!(expected > 0.0) || std::abs(props.Mass() - expected) > 1e-9 * expected) return {};
    return result;
  } catch (const Standard_Failure&) {
    return {};
  }
}

TopoDS_Shape booleanOf(AcDb::BoolOperType operation, const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopTools_ListOfShape tools;
  tools.Append(b);
  return booleanOf(operation, a, tools);
}

TopoDS_Shape booleanOf(AcDb::BoolOperType operation, const TopoDS_Shape& a, const TopTools_ListOfShape& tools) {
  TopTools_ListOfShape arguments;
  arguments.Append(a);
  const auto run = [&](BRepAlgoAPI_BooleanOperation&& op) -> TopoDS_Shape {
    op.SetArguments(arguments);
    op.SetTools(tools);
    // Copies of a TopoDS_Shape share their sub-shapes, so the operation must not alter its inputs,
    // for instance by raising tolerances.
    op.SetNonDestructive(true);
    op.Build();
    if (!op.IsDone() || op.HasErrors()) return {};
    // The cut itself stands when the unification gives up (it does for some torus seams).
    try {
      // The flags unify edges and faces but do not join B-splines.
      ShapeUpgrade_UnifySameDomain unify(op.Shape(), true, true, false);
      unify.Build();
      return unify.Shape();
    } catch (const Standard_Failure&) {
      return op.Shape();
    }
  };
  try {
    if (operation == AcDb::kBoolUnite) return run(BRepAlgoAPI_Fuse());
    if (operation == AcDb::kBoolIntersect) return run(BRepAlgoAPI_Common());
    if (operation == AcDb::kBoolSubtract) return run(BRepAlgoAPI_Cut());
  } catch (const Standard_Failure&) {
  }
  // Reached after a modeller exception and for an operation that is none of the three.
  return {};
}

}  // namespace qenacad::solid
