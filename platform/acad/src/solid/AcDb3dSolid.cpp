/*
 * Builds, edits and measures solid bodies with the Open CASCADE kernel. A creation method checks
 * its arguments, builds into a local shape and turns a kernel exception or an unusable result into
 * eInvalidInput. Only then does it call assertWriteEnabled() and replace mShape->shape, so a
 * failed creation keeps the old body. File-local helpers make faces from closed curves, pick the
 * solids out of a kernel result and turn them outwards. The boolean methods also empty the solids
 * they consume.
 */
#include <acad/AcDb3dSolid.h>

#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSurface.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "../db/FaultInjection.h"
#include "../ent/EntStartup.h"
#include "OcctShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <acad/AcDbCurve.h>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Ax2.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(AcDb3dSolid, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, 3DSOLID,
                        ObjectDBX Classes)

using qenacad::solid::OcctShape;

namespace {

// The volume is signed: a body whose faces point inwards gives a negative value, which callers use
// to detect and correct its orientation.
double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

// The tube of a torus that closes on its axis (both radii equal) stops short of the axis by a
// ten-millionth of the radius: the modeller cannot cut the true apex through a meridian plane
// reliably (the cut leaves the whole torus turned inside out, or nothing).
constexpr double kHornTubeShortfall = 1e-7;

// The region's face swept straight along the vector.
TopoDS_Shape prism(const TopoDS_Face& face, const gp_Vec& sweep) {
  // The last argument makes the kernel copy the face, so the prism does not share its topology
  // with the source entity.
  BRepPrimAPI_MakePrism make(face, sweep, true);
  return make.IsDone() ? make.Shape() : TopoDS_Shape();
}

// The face's outer loop joined by ruled faces to the loop offset inwards by inset and moved
// along the vector.
TopoDS_Shape taperedPrism(const TopoDS_Face& face, const gp_Vec& sweep, double inset) {
  const TopoDS_Wire bottom = BRepTools::OuterWire(face);
  BRepOffsetAPI_MakeOffset offset(face, GeomAbs_Intersection);
  offset.Perform(-inset);
  if (!offset.IsDone()) return {};
  TopExp_Explorer wires(offset.Shape(), TopAbs_WIRE);
  // No wire is left when the inset is larger than the loop can take.
  if (!wires.More()) return {};
  const TopoDS_Wire shrunk = TopoDS::Wire(wires.Current());
  wires.Next();
  if (wires.More()) return {};  // the loop fell apart
  gp_Trsf lift;
  lift.SetTranslation(sweep);
  const TopoDS_Wire top = TopoDS::Wire(BRepBuilderAPI_Transform(shrunk, lift, true).Shape());
  // The first flag asks for a closed solid with end caps, the second for straight ruled faces
  // between the two loops.
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(bottom);
  loft.AddWire(top);
  // The two loops are joined as they stand, without the kernel changing their start points or
  // splitting their edges.
  loft.CheckCompatibility(false);
  loft.Build();
  return loft.IsDone() ? loft.Shape() : TopoDS_Shape();
}

bool hasSolid(const TopoDS_Shape& shape) {
  // Looks inside compounds too, so a kernel result that merely wraps a solid passes.
  return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_SOLID).More();
}

// The solids of the shape as one compound (the shape itself when it is one solid); null for none.
TopoDS_Shape solidsOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return {};
  if (shape.ShapeType() == TopAbs_SOLID) return shape;
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  int count = 0;
  TopoDS_Shape single;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++count) {
    builder.Add(compound, it.Current());
    // Holds the last solid seen, but is used only when the count is 1; a compound around one solid
    // is thereby unwrapped.
    single = it.Current();
  }
  if (count == 0) return {};
  return count == 1 ? single : TopoDS_Shape(compound);
}

// The planar face of a closed curve; null for another entity, an open curve or one off a plane.
TopoDS_Shape closedCurveFace(const AcDbEntity* entity) {
  TopoDS_Wire wire;
  bool closed = false;
  if (entity == nullptr || !qenacad::solid::curveWire(entity, wire, closed) || !closed) return {};
  try {
    // The flag allows a plane only, so a wire that does not lie in one gives no face and not a
    // curved one.
    BRepBuilderAPI_MakeFace face(wire, true);
    return face.IsDone() ? TopoDS_Shape(face.Face()) : TopoDS_Shape();
  } catch (const Standard_Failure&) {
    return {};
  }
}

// A closed solid of positive volume from the shape; null when it is none.
TopoDS_Shape positiveSolid(const TopoDS_Shape& shape) {
  if (!hasSolid(shape)) return {};
  TopoDS_Shape body = solidsOf(shape);
  const double volume = volumeOf(body);
  // Written as a negated comparison so that NaN is refused along with zero.
  if (!(std::abs(volume) > 0.0) || !std::isfinite(volume)) return {};
  // Reversing flips the sign of the volume: a body measured at -8 is stored as one of 8.
  if (volume < 0.0) body.Reverse();
  return body;
}

// The circle's centre, radius and unit normal, when the entity is a circle.
bool circleOf(const AcDbEntity* entity, AcGePoint3d& centre, double& radius, AcGeVector3d& normal) {
  const auto* circle = AcDbCircle::cast(entity);
  // The outputs are written only after these checks pass, so a false result leaves the caller's
  // values alone.
  if (circle == nullptr || !(circle->radius() > 0.0) || circle->normal().isZeroLength()) return false;
  centre = circle->center();
  radius = circle->radius();
  normal = circle->normal().normal();
  return true;
}

// The direction runs along the unit normal, the same way.
bool alongNormal(const AcGeVector3d& direction, const AcGeVector3d& normal) {
  const double length = direction.length();
  // Compares the cosine of the angle with 1, so a deviation up to about 1.4e-6 radians passes. The
  // opposite direction has a cosine of -1 and fails.
  return length > 0.0 && std::isfinite(length) && direction.dotProduct(normal) / length > 1.0 - 1e-12;
}

// The frustum (a cylinder for equal radii) from the circle of r1 about base along axis (its
// circles' own placement) over height to the circle of r2: the body a circle swept, or two
// circles lofted, straight along their normal give, made as the primitive.
TopoDS_Shape circleFrustum(const AcGePoint3d& base, const AcGeVector3d& axis, double r1, double r2, double height) {
  const gp_Ax2 placement(gp_Pnt(base.x, base.y, base.z), gp_Dir(axis.x, axis.y, axis.z));
  // A cone needs two different radii, so equal ones go to the cylinder maker.
  if (r1 == r2) return BRepPrimAPI_MakeCylinder(placement, r1, height).Shape();
  return BRepPrimAPI_MakeCone(placement, r1, r2, height).Shape();
}

}  // namespace

// Turns each section into a closed wire, then takes one of three routes: a frustum primitive for
// two circles joined by a straight path, a pipe shell along another path, or a loft through the
// wires in array order. One unusable section fails the whole call.
Acad::ErrorStatus AcDb3dSolid::createLoftedSolid(AcArray<AcDbEntity*>& crossSections,
                                                 AcArray<AcDbEntity*>& guideCurves, AcDbEntity* pathCurve,
                                                 AcDbLoftOptions& loftOptions) {
  // A loft needs two sections or more, and guide curves and a path exclude each other.
  if (plantedSolidCreationFault() || crossSections.length() < 2 || (!guideCurves.isEmpty() && pathCurve != nullptr))
    return Acad::eInvalidInput;
  std::vector<TopoDS_Wire> wires;
  for (AcDbEntity* section : crossSections) {
    TopoDS_Wire wire;
    bool closed = false;
    if (const auto* region = AcDbRegion::cast(section)) {
      // A region's section is the outer loop of its one face.
      TopExp_Explorer faces(region->mShape->shape, TopAbs_FACE);
      // A region must hold exactly one face, since the face supplies the single wire for this
      // section.
      if (!faces.More()) return Acad::eInvalidInput;
      const TopoDS_Face face = TopoDS::Face(faces.Current());
      faces.Next();
      if (faces.More()) return Acad::eInvalidInput;
      wire = BRepTools::OuterWire(face);
      if (wire.IsNull()) return Acad::eInvalidInput;
    } else if (!qenacad::solid::curveWire(section, wire, closed) || !closed) {
      return Acad::eInvalidInput;
    }
    wires.push_back(wire);
  }
  // Guides join the first section to the last: each starts on one and ends on the other.
  const bool guided = !guideCurves.isEmpty();
  for (AcDbEntity* guide : guideCurves) {
    const auto* curve = AcDbCurve::cast(guide);
    AcGePoint3d start, end;
    if (curve == nullptr || curve->getStartPoint(start) != Acad::eOk || curve->getEndPoint(end) != Acad::eOk)
      return Acad::eInvalidInput;
    // Accepts a point anywhere on the wire, within 1e-6, and not just at its vertices.
    const auto onWire = [](const TopoDS_Wire& wire, const AcGePoint3d& p) {
      BRepExtrema_DistShapeShape d(wire, BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex());
      return d.IsDone() && d.Value() <= 1e-6;
    };
    try {
      // A guide may be drawn in either direction between the first and the last section.
      if (!((onWire(wires.front(), start) && onWire(wires.back(), end)) ||
            (onWire(wires.front(), end) && onWire(wires.back(), start))))
        return Acad::eInvalidInput;
    } catch (const Standard_Failure&) {
      return Acad::eInvalidInput;
    }
  }
  TopoDS_Shape body;
  try {
    // Two circles about one axis lofted along the straight line between their centres.
    AcGePoint3d c1, c2;
    double r1 = 0.0, r2 = 0.0;
    AcGeVector3d n1, n2;
    const auto* line = AcDbLine::cast(pathCurve);
    if (line != nullptr && crossSections.length() == 2 && circleOf(crossSections[0], c1, r1, n1) &&
        circleOf(crossSections[1], c2, r2, n2)) {
      const AcGeVector3d along = c2 - c1;
      const AcGeTol tol(1e-9, 1e-9);
      // The line must run from the first centre to the second and along both normals. Circles of
      // radius 3 and 2 with centres 10 apart then give a frustum 10 high; a line drawn the other
      // way goes on to the pipe shell below.
      if (line->startPoint().isEqualTo(c1, tol) && line->endPoint().isEqualTo(c2, tol) && alongNormal(along, n1) &&
          alongNormal(along, n2)) {
        body = circleFrustum(c1, n1, r1, r2, along.length());
        if (!hasSolid(body)) return Acad::eInvalidInput;
        assertWriteEnabled();
        mShape->shape = body;
        return Acad::eOk;
      }
    }
    if (pathCurve != nullptr) {
      TopoDS_Wire spine;
      bool closed = false;
      // Only an open path is accepted; the resulting shell is closed into a solid with its end
      // sections as caps.
      if (!qenacad::solid::curveWire(pathCurve, spine, closed) || closed) return Acad::eInvalidInput;
      BRepOffsetAPI_MakePipeShell pipe(spine);
      pipe.SetMode(false);  // corrected Frenet frame: the sections keep their turn along the path
      // The two flags leave the sections where they were drawn: they are neither moved to touch
      // the path nor turned square to it.
      for (const TopoDS_Wire& wire : wires) pipe.Add(wire, false, false);
      pipe.Build();
      if (!pipe.IsDone() || !pipe.MakeSolid()) return Acad::eInvalidInput;
      body = positiveSolid(pipe.Shape());
    } else {
      // A ruled loft has straight faces between neighbouring sections; otherwise smooth surfaces
      // pass through the sections. Guides force the ruled form.
      BRepOffsetAPI_ThruSections loft(true, loftOptions.ruled() || guided);
      for (const TopoDS_Wire& wire : wires) loft.AddWire(wire);
      // Compatible wires are aligned first: each runs the same way from a matching start.
      loft.CheckCompatibility(true);
      loft.Build();
      if (!loft.IsDone()) return Acad::eInvalidInput;
      body = positiveSolid(loft.Shape());
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  // Also catches a build that finished without a solid or with no measurable volume, for which
  // positiveSolid() returns null.
  if (body.IsNull()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// The holder is allocated here and the methods below replace only the shape inside it, so they use
// mShape unchecked. A new solid starts with a null shape.
AcDb3dSolid::AcDb3dSolid() : mShape(std::make_unique<OcctShape>()) {}
AcDb3dSolid::~AcDb3dSolid() = default;

bool AcDb3dSolid::isNull() const {
  assertReadEnabled();
  return mShape->shape.IsNull();
}

Acad::ErrorStatus AcDb3dSolid::extrude(const AcDbRegion* region, double height, double taperAngle) {
  // A negative height is allowed and extrudes against the region's normal.
  if (region == nullptr || region->isNull() || height == 0.0 || !std::isfinite(height)) return Acad::eInvalidInput;
  // At a quarter turn the tangent below has no finite value. The negated comparison also refuses
  // NaN.
  if (!(std::abs(taperAngle) < M_PI / 2.0)) return Acad::eInvalidInput;
  AcGeVector3d normal;
  if (region->getNormal(normal) != Acad::eOk) return Acad::eInvalidInput;
  TopExp_Explorer faces(region->mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const TopoDS_Face face = TopoDS::Face(faces.Current());
  const gp_Vec sweep(normal.x * height, normal.y * height, normal.z * height);
  TopoDS_Shape body;
  try {
    // With a negative height the sweep runs against the face's normal, so the face is reversed
    // first. The prism then needs no volume check, unlike the tapered body below.
    if (taperAngle == 0.0) {
      // Swept along the face's normal, the prism faces outwards.
      body = prism(height > 0.0 ? face : TopoDS::Face(face.Reversed()), sweep);
      if (body.IsNull()) return Acad::eInvalidInput;
    } else {
      // The far loop moves in by height times the tangent: a height of 10 and a taper of 0.1
      // radians give about 1.003. A negative taper widens the body. Taking the absolute height
      // keeps that meaning for both directions.
      body = taperedPrism(face, sweep, std::abs(height) * std::tan(taperAngle));
      if (body.IsNull()) return Acad::eInvalidInput;
      const double volume = volumeOf(body);
      if (std::abs(volume) <= 0.0 || !std::isfinite(volume)) return Acad::eInvalidInput;
      // The loft can come out facing inwards, so its orientation is corrected by the sign of its
      // volume.
      if (volume < 0.0) body.Reverse();
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Reports volume properties with density 1, so volume stands for mass. Moments, products and radii
// of gyration refer to the world axes, while the principal moments and axes refer to the centroid.
Acad::ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                           double prodInertia[3], double prinMoments[3], AcGeVector3d prinAxes[3],
                                           double radiiGyration[3], AcDbExtents& extents) const {
  assertReadEnabled();
  // Set before the checks, so a failed call reports a volume of zero; the other outputs are not
  // touched in that case.
  volume = 0.0;
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  GProp_GProps props;
  try {
    BRepGProp::VolumeProperties(mShape->shape, props);
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  volume = props.Mass();
  const gp_Pnt c = props.CentreOfMass();
  centroid.set(c.X(), c.Y(), c.Z());
  // The inertia tensor about the centroid, carried to the world axes (parallel axes).
  const gp_Mat central = props.MatrixOfInertia();
  const double d[3] = {c.X(), c.Y(), c.Z()};
  const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double world[3][3];
  // For a unit cube centred at (2,0,0) the central moments are 1/6. The x moment gains 4 - 4 = 0
  // and stays 1/6, while the y moment gains 4 - 0 and becomes 4 + 1/6.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) world[i][j] = central(i + 1, j + 1) + volume * ((i == j ? d2 : 0.0) - d[i] * d[j]);
  for (int i = 0; i < 3; ++i) momInertia[i] = world[i][i];
  // The tensor holds the products with a minus sign, so it is turned round here. Unit mass at
  // (0,2,3) has -6 in world[1][2] and gives 6. The order is yz, zx, xy.
  prodInertia[0] = -world[1][2];
  prodInertia[1] = -world[2][0];
  prodInertia[2] = -world[0][1];
  const GProp_PrincipalProps principal = props.PrincipalProperties();
  principal.Moments(prinMoments[0], prinMoments[1], prinMoments[2]);
  const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                          principal.ThirdAxisOfInertia()};
  for (int i = 0; i < 3; ++i) prinAxes[i].set(axes[i].X(), axes[i].Y(), axes[i].Z());
  // The radius is the square root of moment over volume; a volume that is not positive gives 0 and
  // avoids the division.
  for (int i = 0; i < 3; ++i) radiiGyration[i] = volume > 0.0 ? std::sqrt(std::abs(momInertia[i]) / volume) : 0.0;
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

Acad::ErrorStatus AcDb3dSolid::subTransformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The transform works on a second handle, which is stored only on success, so a refused matrix
  // leaves the body as it was.
  TopoDS_Shape moved = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(moved, xform);
  if (es == Acad::eOk) mShape->shape = moved;
  return es;
}

Acad::ErrorStatus AcDb3dSolid::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return qenacad::solid::shapeExtents(mShape->shape, extents);
}

bool AcDb3dSolid::subWorldDraw(AcGiWorldDraw* mode) {
  // With nothing to draw into, the call still reports that drawing is complete.
  if (mode == nullptr) return true;
  assertReadEnabled();
  qenacad::solid::drawShape(mShape->shape, *mode);
  return true;
}

Acad::ErrorStatus AcDb3dSolid::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The entity's own fields come first and the shape after them. dwgInFields() reads in the same
  // order, so a change to one needs the matching change in the other.
  const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::writeShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDb3dSolid::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base fields must be consumed first, or the filer would not stand at the shape data.
  const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::solid::readShape(filer, mShape->shape);
}

Acad::ErrorStatus AcDb3dSolid::createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& direction,
                                                   AcDbSweepOptions& sweepOptions) {
  // Draft and twist are refused, so a caller does not get a plain prism in place of the shape
  // asked for.
  if (sweepEntity == nullptr || sweepOptions.draftAngle() != 0.0 || sweepOptions.twistAngle() != 0.0)
    return Acad::eInvalidInput;
  if (direction.isZeroLength()) return Acad::eInvalidInput;
  if (plantedSolidCreationFault()) return Acad::eInvalidInput;
  const TopoDS_Shape* profile = nullptr;
  // Declared out here because profile may point to it and is used until the end of the method.
  TopoDS_Shape curveFace;
  // A region or surface supplies its own faces; another entity must be a closed planar curve,
  // whose face is made on the spot.
  if (const auto* region = AcDbRegion::cast(sweepEntity)) profile = &region->mShape->shape;
  else if (const auto* surface = AcDbSurface::cast(sweepEntity)) profile = &surface->mShape->shape;
  else if ((curveFace = closedCurveFace(sweepEntity)).IsNull()) return Acad::eInvalidInput;
  else profile = &curveFace;
  if (profile == nullptr || profile->IsNull()) return Acad::eInvalidInput;
  TopExp_Explorer faces(*profile, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const gp_Vec sweep(direction.x, direction.y, direction.z);
  TopoDS_Shape body;
  try {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    int count = 0;
    // Each face gives a prism of its own. They are gathered in a compound and are not fused, even
    // where they touch.
    for (; faces.More(); faces.Next(), ++count) {
      const TopoDS_Face face = TopoDS::Face(faces.Current());
      TopoDS_Shape piece = prism(face, sweep);
      if (piece.IsNull()) return Acad::eInvalidInput;
      const double volume = volumeOf(piece);
      if (!(std::abs(volume) > 0.0) || !std::isfinite(volume)) return Acad::eInvalidInput;  // sweep in the plane
      // A negative volume means the direction runs against the face's normal. Sweeping the
      // reversed face gives the same body facing outwards.
      if (volume < 0.0) piece = prism(TopoDS::Face(face.Reversed()), sweep);
      if (piece.IsNull()) return Acad::eInvalidInput;
      builder.Add(compound, piece);
      body = piece;
    }
    // A single prism is stored bare; the compound is used only for several faces.
    if (count > 1) body = compound;
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Builds a cylinder or cone about the z axis, centred on the origin: a height of 10 reaches from z
// = -5 to z = 5. A top radius of 0 gives a pointed cone.
Acad::ErrorStatus AcDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius) {
  // Only circular sections are supported, so the two base radii must be equal. The negated
  // comparisons refuse NaN as well.
  if (!(height > 0.0) || !(xRadius > 0.0) || xRadius != yRadius || !(topXRadius >= 0.0) || !std::isfinite(height) ||
      !std::isfinite(xRadius) || !std::isfinite(topXRadius))
    return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    const gp_Ax2 axis(gp_Pnt(0.0, 0.0, -height / 2.0), gp_Dir(0.0, 0.0, 1.0));
    // Equal radii make a cylinder, which the cone maker does not accept.
    if (topXRadius == xRadius) body = BRepPrimAPI_MakeCylinder(axis, xRadius, height).Shape();
    else body = BRepPrimAPI_MakeCone(axis, xRadius, topXRadius, height).Shape();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (!hasSolid(body)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::createTorus(double majorRadius, double minorRadius) {
  // A tube wider than the ring would cut through itself, while equal radii are allowed. The minor
  // radius needs no finiteness check, as it cannot exceed the finite major radius.
  if (!(majorRadius > 0.0) || !(minorRadius > 0.0) || minorRadius > majorRadius || !std::isfinite(majorRadius))
    return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    const gp_Ax2 axis(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(0.0, 0.0, 1.0));
    // With both radii 5 the tube becomes 4.9999995; for a thinner tube the given radius is used
    // unchanged.
    const double tube = minorRadius == majorRadius ? minorRadius * (1.0 - kHornTubeShortfall) : minorRadius;
    body = BRepPrimAPI_MakeTorus(axis, majorRadius, tube).Shape();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (!hasSolid(body)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::createBox(double xLen, double yLen, double zLen) {
  if (!(xLen > 0.0) || !(yLen > 0.0) || !(zLen > 0.0) || !std::isfinite(xLen) || !std::isfinite(yLen) ||
      !std::isfinite(zLen))
    return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    // The corner lies half of each length below the origin: a box of 4 by 6 by 2 spans -2 to 2, -3
    // to 3 and -1 to 1.
    body = BRepPrimAPI_MakeBox(gp_Pnt(-xLen / 2.0, -yLen / 2.0, -zLen / 2.0), xLen, yLen, zLen).Shape();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (!hasSolid(body)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::createSphere(double radius) {
  // Zero, negative, NaN and infinite radii are refused before the kernel sees them.
  if (!(radius > 0.0) || !std::isfinite(radius)) return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    body = BRepPrimAPI_MakeSphere(gp_Pnt(0.0, 0.0, 0.0), radius).Shape();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (!hasSolid(body)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Moves the faces outwards for a positive distance and inwards for a negative one. The body is
// replaced only when the result is a solid of positive volume.
Acad::ErrorStatus AcDb3dSolid::offsetBody(double offsetDistance) {
  if (isNull() || !std::isfinite(offsetDistance)) return Acad::eInvalidInput;
  // Nothing changes, so the call succeeds without asking for write access.
  if (offsetDistance == 0.0) return Acad::eOk;
  TopoDS_Shape body;
  try {
    if (offsetDistance < 0.0) {
      // A ball of the offset's radius must still fit into the body, so into its bounding box.
      Bnd_Box bounds;
      BRepBndLib::Add(mShape->shape, bounds);
      double x0, y0, z0, x1, y1, z1;
      bounds.Get(x0, y0, z0, x1, y1, z1);
      // With a shortest side of 4, an offset of -3 needs room for 6 and is refused, while -1 needs
      // 2 and goes on. The box only rules out hopeless cases; the checks after the kernel call
      // decide the rest.
      if (-2.0 * offsetDistance >= std::min({x1 - x0, y1 - y0, z1 - z0})) return Acad::eInvalidInput;
    }
    BRepOffsetAPI_MakeOffsetShape maker;
    // The intersection join extends neighbouring faces until they meet, so edges stay sharp and
    // are not rounded.
    maker.PerformByJoin(mShape->shape, offsetDistance, 1.0e-7, BRepOffset_Skin, Standard_False, Standard_False,
                        GeomAbs_Intersection);
    if (!maker.IsDone()) return Acad::eInvalidInput;
    body = maker.Shape();
    // The kernel may return a bare shell, which has to become a solid before hasSolid() and the
    // volume check can accept it.
    if (body.ShapeType() == TopAbs_SHELL) body = BRepBuilderAPI_MakeSolid(TopoDS::Shell(body)).Solid();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (!hasSolid(body)) return Acad::eInvalidInput;
  GProp_GProps props;
  BRepGProp::VolumeProperties(body, props);
  // An inside-out result is refused here and not reversed as in positiveSolid(), since an inward
  // offset that has passed through itself can look like that.
  if (!(props.Mass() > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Makes a single edge from the path and pipes the region's first face along it. Paths other than
// lines and arcs are refused, and so is a taper.
Acad::ErrorStatus AcDb3dSolid::extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle) {
  if (region == nullptr || region->isNull() || path == nullptr || taperAngle != 0.0) return Acad::eInvalidInput;
  TopExp_Explorer faces(region->mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const TopoDS_Face face = TopoDS::Face(faces.Current());
  TopoDS_Shape body;
  try {
    TopoDS_Edge edge;
    if (const auto* line = AcDbLine::cast(path)) {
      const AcGePoint3d a = line->startPoint();
      const AcGePoint3d b = line->endPoint();
      // A line without length has no direction to sweep along and gives no edge.
      if (a.isEqualTo(b)) return Acad::eInvalidInput;
      edge = BRepBuilderAPI_MakeEdge(gp_Pnt(a.x, a.y, a.z), gp_Pnt(b.x, b.y, b.z)).Edge();
    } else if (const auto* arc = AcDbArc::cast(path)) {
      // Through its start, middle and end point, so that the arc's own angle convention holds.
      double t0 = 0.0, t1 = 0.0;
      AcGePoint3d a, m, b;
      if (!(arc->radius() > 0.0) || arc->getStartParam(t0) != Acad::eOk || arc->getEndParam(t1) != Acad::eOk ||
          arc->getStartPoint(a) != Acad::eOk || arc->getPointAtParam((t0 + t1) / 2.0, m) != Acad::eOk ||
          arc->getEndPoint(b) != Acad::eOk)
        return Acad::eInvalidInput;
      GC_MakeArcOfCircle make(gp_Pnt(a.x, a.y, a.z), gp_Pnt(m.x, m.y, m.z), gp_Pnt(b.x, b.y, b.z));
      // No circle passes through points that coincide or lie on one line, so a degenerate arc ends
      // here.
      if (!make.IsDone()) return Acad::eInvalidInput;
      edge = BRepBuilderAPI_MakeEdge(make.Value()).Edge();
    } else {
      return Acad::eInvalidInput;
    }
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edge).Wire();
    BRepOffsetAPI_MakePipe pipe(wire, face);
    pipe.Build();
    if (!pipe.IsDone()) return Acad::eInvalidInput;
    // The pipe turns its solid outwards itself (it classifies a point at infinity).
    body = solidsOf(pipe.Shape());
    if (body.IsNull()) return Acad::eInvalidInput;
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Closes a surface into a solid: the faces are sewn together, must form one closed shell, and that
// shell is filled and turned outwards. The source surface is not modified.
Acad::ErrorStatus AcDb3dSolid::createFrom(const AcDbEntity* fromEntity) {
  const auto* surface = AcDbSurface::cast(fromEntity);
  if (surface == nullptr || surface->mShape->shape.IsNull()) return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    // Edges up to 1e-6 apart are joined, so faces that only touch become neighbours in one shell.
    BRepBuilderAPI_Sewing sewing(1e-6);
    for (TopExp_Explorer faces(surface->mShape->shape, TopAbs_FACE); faces.More(); faces.Next())
      sewing.Add(faces.Current());
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    TopExp_Explorer shells(sewn, TopAbs_SHELL);
    if (!shells.More()) return Acad::eInvalidInput;
    const TopoDS_Shell shell = TopoDS::Shell(shells.Current());
    shells.Next();
    // A second shell or an open edge means the faces do not bound one volume, so there is nothing
    // definite to fill.
    if (shells.More() || !BRep_Tool::IsClosed(shell)) return Acad::eInvalidInput;
    BRepBuilderAPI_MakeSolid make(shell);
    if (!make.IsDone()) return Acad::eInvalidInput;
    body = make.Solid();
    const double volume = volumeOf(body);
    if (!(std::abs(volume) > 0.0) || !std::isfinite(volume)) return Acad::eInvalidInput;
    if (volume < 0.0) body.Reverse();
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// The face of a closed profile: a region's or planar surface's first face, or the face a closed
// planar curve bounds; null otherwise.
static TopoDS_Shape profileFaceOf(const AcDbEntity* entity, const TopoDS_Shape* regionShape) {
  // A region or surface without faces gives null here; it does not fall back to being read as a
  // curve.
  if (regionShape != nullptr) {
    TopExp_Explorer faces(*regionShape, TopAbs_FACE);
    return faces.More() ? faces.Current() : TopoDS_Shape();
  }
  return closedCurveFace(entity);
}

// Takes the simplest build that fits: a cylinder for a circle along its normal, a prism for
// another straight sweep, and a pipe for a curved open path. Draft and twist are refused.
Acad::ErrorStatus AcDb3dSolid::createSweptSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity,
                                                AcDbSweepOptions& sweepOptions) {
  if (sweepEntity == nullptr || pathEntity == nullptr || sweepOptions.draftAngle() != 0.0 ||
      sweepOptions.twistAngle() != 0.0 || plantedSolidCreationFault())
    return Acad::eInvalidInput;
  const TopoDS_Shape* own = nullptr;
  if (const auto* region = AcDbRegion::cast(sweepEntity)) own = &region->mShape->shape;
  else if (const auto* surface = AcDbSurface::cast(sweepEntity)) own = &surface->mShape->shape;
  TopoDS_Shape body;
  try {
    // A circle swept along a line that runs along its normal: the cylinder itself.
    AcGePoint3d centre;
    double radius = 0.0;
    AcGeVector3d normal;
    if (const auto* line = AcDbLine::cast(pathEntity); line != nullptr && circleOf(sweepEntity, centre, radius, normal)) {
      const AcGeVector3d along = line->endPoint() - line->startPoint();
      // Only the line's direction and length count, not its position: a circle at the origin swept
      // along a line from (5,5,0) to (5,5,10) gives a cylinder at the origin, 10 high. A line that
      // runs against the normal goes on to the prism below.
      if (alongNormal(along, normal)) {
        body = circleFrustum(centre, normal, radius, radius, along.length());
        if (!hasSolid(body)) return Acad::eInvalidInput;
        assertWriteEnabled();
        mShape->shape = body;
        return Acad::eOk;
      }
    }
    const TopoDS_Shape face = profileFaceOf(sweepEntity, own);
    TopoDS_Wire spine;
    bool closed = false;
    if (face.IsNull() || !qenacad::solid::curveWire(pathEntity, spine, closed) || closed) return Acad::eInvalidInput;
    // Along a line the profile only moves: the prism is the same body, made directly.
    const auto* line = AcDbLine::cast(pathEntity);
    if (line != nullptr) {
      const AcGeVector3d along = line->endPoint() - line->startPoint();
      // Without length there is no sweep, and the prism would have no volume.
      if (along.isZeroLength()) return Acad::eInvalidInput;
      const gp_Vec sweep(along.x, along.y, along.z);
      const BRepAdaptor_Surface surface(TopoDS::Face(face), false);
      if (surface.GetType() == GeomAbs_Plane) {
        // A planar face swept along its outward normal gives the outward prism: no volume needed.
        gp_Dir n = surface.Plane().Axis().Direction();
        // The plane's axis does not take the face's orientation into account, so the flip is
        // applied by hand to get the outward normal.
        if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
        // The sign tells which way the sweep leaves the face. With a normal of +z and a sweep of
        // (0,0,-4) the value is -4, so the reversed face is swept; zero means a sweep within the
        // plane, which has no volume.
        const double side = n.XYZ().Dot(sweep.XYZ());
        if (side == 0.0) return Acad::eInvalidInput;
        body = prism(TopoDS::Face(side > 0.0 ? face : face.Reversed()), sweep);
      } else {
        // A curved face has no single normal to compare with the sweep, so the orientation is
        // corrected afterwards from the volume.
        body = positiveSolid(prism(TopoDS::Face(face), sweep));
      }
    } else {
      BRepOffsetAPI_MakePipe pipe(spine, face);
      pipe.Build();
      if (!pipe.IsDone()) return Acad::eInvalidInput;
      body = positiveSolid(pipe.Shape());
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (body.IsNull()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Revolves the profile's face about the axis, starting at startAngle. Negative angles turn the
// other way, and more than a full turn is refused apart from a rounding allowance of 1e-12.
Acad::ErrorStatus AcDb3dSolid::createRevolvedSolid(AcDbEntity* revEntity, const AcGePoint3d& axisPoint,
                                                   const AcGeVector3d& axisDir, double revAngle, double startAngle,
                                                   AcDbRevolveOptions&) {
  constexpr double kFullTurn = 2.0 * M_PI;
  if (revEntity == nullptr || axisDir.isZeroLength() || !std::isfinite(revAngle) || !std::isfinite(startAngle) ||
      revAngle == 0.0 || std::abs(revAngle) > kFullTurn + 1e-12 || plantedSolidCreationFault())
    return Acad::eInvalidInput;
  const TopoDS_Shape* own = nullptr;
  if (const auto* region = AcDbRegion::cast(revEntity)) own = &region->mShape->shape;
  else if (const auto* surface = AcDbSurface::cast(revEntity)) own = &surface->mShape->shape;
  TopoDS_Shape body;
  try {
    TopoDS_Shape face = profileFaceOf(revEntity, own);
    if (face.IsNull()) return Acad::eInvalidInput;
    const AcGeVector3d d = axisDir.normal();
    const gp_Ax1 axis(gp_Pnt(axisPoint.x, axisPoint.y, axisPoint.z), gp_Dir(d.x, d.y, d.z));
    // Turning the profile first makes the body begin at the start angle: a start of 90 degrees and
    // a turn of 180 cover 90 to 270.
    if (startAngle != 0.0) {
      gp_Trsf turn;
      turn.SetRotation(axis, startAngle);
      face = BRepBuilderAPI_Transform(face, turn, true).Shape();
    }
    // A turn within 1e-12 of full uses the maker without an angle, so the body closes on itself
    // and rounding leaves no sliver. The sign then survives only in the reversed axis.
    const bool full = std::abs(std::abs(revAngle) - kFullTurn) <= 1e-12;
    const std::unique_ptr<BRepPrimAPI_MakeRevol> revol =
        full ? std::make_unique<BRepPrimAPI_MakeRevol>(face, revAngle > 0.0 ? axis : axis.Reversed(), true)
             : std::make_unique<BRepPrimAPI_MakeRevol>(face, axis, revAngle, true);
    if (!revol->IsDone()) return Acad::eInvalidInput;
    body = positiveSolid(revol->Shape());
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (body.IsNull()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

// Combines this solid with the operand and stores the result here. On success the operand is
// emptied, and on a reported error both bodies are as before. A solid cannot be combined with
// itself, because emptying the operand would destroy the result.
Acad::ErrorStatus AcDb3dSolid::booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid) {
  if (solid == nullptr || solid == this || plantedSolidBooleanFault()) return Acad::eInvalidInput;
  assertReadEnabled();
  // These refer to the live shapes and are not copies, so they must not be read as operands after
  // the assignments below.
  const TopoDS_Shape& a = mShape->shape;
  const TopoDS_Shape& b = solid->mShape->shape;
  if (a.IsNull() || b.IsNull()) return Acad::eInvalidInput;
  const TopoDS_Shape result = qenacad::solid::booleanOf(operation, a, b);
  if (result.IsNull()) return Acad::eInvalidInput;
  // A union must keep a solid; an intersection or a cut may leave nothing.
  TopoDS_Shape solids = solidsOf(result);
  if (operation == AcDb::kBoolUnite && solids.IsNull()) return Acad::eInvalidInput;
  // Write access is asserted on both solids before either is changed.
  assertWriteEnabled();
  solid->assertWriteEnabled();
  mShape->shape = solids;
  solid->mShape->shape.Nullify();
  return Acad::eOk;
}

// Cuts a list of solids from this one in a single step and then empties them. A null, empty or
// self entry fails the whole call before anything changes.
Acad::ErrorStatus AcDb3dSolid::subtractAll(const AcArray<AcDb3dSolid*>& solids) {
  if (solids.isEmpty()) return Acad::eInvalidInput;
  assertReadEnabled();
  const TopoDS_Shape& a = mShape->shape;
  if (a.IsNull()) return Acad::eInvalidInput;
  TopTools_ListOfShape tools;
  std::vector<AcDb3dSolid*> taken;
  for (AcDb3dSolid* solid : solids) {
    if (solid == nullptr || solid == this || solid->mShape->shape.IsNull()) return Acad::eInvalidInput;
    // A solid listed twice is cut once and emptied once.
    if (std::find(taken.begin(), taken.end(), solid) != taken.end()) continue;
    taken.push_back(solid);
    tools.Append(solid->mShape->shape);
  }
  // Boxes through a box are holes of its cross-section: no boolean needed.
  TopoDS_Shape result = qenacad::solid::throughHolesCut(a, tools);
  // A null result means the shortcut did not apply, so the general boolean takes the full tool
  // list at once.
  if (result.IsNull()) result = qenacad::solid::booleanOf(AcDb::kBoolSubtract, a, tools);
  if (result.IsNull()) return Acad::eInvalidInput;
  assertWriteEnabled();
  for (AcDb3dSolid* solid : taken) solid->assertWriteEnabled();
  // If the cut leaves nothing, this solid ends up with a null shape and the call still succeeds.
  mShape->shape = solidsOf(result);
  for (AcDb3dSolid* solid : taken) solid->mShape->shape.Nullify();
  return Acad::eOk;
}

// Cuts the body with the plane and keeps the part on the side its normal points to. The other part
// is returned as a new solid only if asked for.
Acad::ErrorStatus AcDb3dSolid::getSlice(const AcGePlane& plane, bool getNegHalfToo, AcDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  assertReadEnabled();
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  const AcGePoint3d o = plane.pointOnPlane();
  AcGeVector3d n = plane.normal();
  if (n.isZeroLength()) return Acad::eInvalidInput;
  n.normalize();
  TopoDS_Shape positive, negative;
  try {
    const gp_Pln pln(gp_Pnt(o.x, o.y, o.z), gp_Dir(n.x, n.y, n.z));
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(pln).Face();
    // A half-space is defined by a face and a point on its filled side, so one point is taken a
    // unit ahead of the plane and one a unit behind.
    const gp_Pnt ahead(o.x + n.x, o.y + n.y, o.z + n.z), behind(o.x - n.x, o.y - n.y, o.z - n.z);
    const TopoDS_Shape front = BRepPrimAPI_MakeHalfSpace(face, ahead).Solid();
    const TopoDS_Shape back = BRepPrimAPI_MakeHalfSpace(face, behind).Solid();
    const TopoDS_Shape kept = qenacad::solid::booleanOf(AcDb::kBoolIntersect, mShape->shape, front);
    const TopoDS_Shape cut = qenacad::solid::booleanOf(AcDb::kBoolIntersect, mShape->shape, back);
    // A null shape counts as a failed boolean. A result that is merely empty passes and becomes
    // null in solidsOf().
    if (kept.IsNull() || cut.IsNull()) return Acad::eInvalidInput;
    positive = solidsOf(kept);
    negative = solidsOf(cut);
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  assertWriteEnabled();
  // When the whole body lies behind the plane, nothing is kept and this solid becomes empty.
  mShape->shape = positive;
  // The caller receives ownership of the new solid. The pointer stays null when the plane leaves
  // no solid on that side.
  if (getNegHalfToo && hasSolid(negative)) {
    negHalfSolid = new AcDb3dSolid();
    negHalfSolid->mShape->shape = negative;
  }
  return Acad::eOk;
}

// Hands out the shape holder itself, still owned by this solid, so the pointer must not be used
// after the solid is destroyed. It has the form setBody() expects.
const void* AcDb3dSolid::body() const {
  assertReadEnabled();
  return mShape.get();
}

Acad::ErrorStatus AcDb3dSolid::setBody(const void* modelerBody) {
  assertWriteEnabled();
  // A null pointer empties the solid. Otherwise the argument must point to an OcctShape, because
  // the cast cannot check it; only its shape is taken over, and the caller keeps the holder.
  if (modelerBody == nullptr) mShape->shape.Nullify();
  else mShape->shape = static_cast<const OcctShape*>(modelerBody)->shape;
  return Acad::eOk;
}

// Revolves the region's first face about an axis, after checking that the face does not reach
// across it. The sign of the angle is carried by the axis direction, so the kernel gets a positive
// angle.
Acad::ErrorStatus AcDb3dSolid::revolve(const AcDbRegion* region, const AcGePoint3d& axisPoint,
                                       const AcGeVector3d& axisDir, double angleOfRevolution) {
  if (region == nullptr || region->isNull() || axisDir.isZeroLength() || !std::isfinite(angleOfRevolution) ||
      angleOfRevolution == 0.0 || std::abs(angleOfRevolution) > 2.0 * M_PI + 1e-12 || plantedSolidCreationFault())
    return Acad::eInvalidInput;
  TopExp_Explorer faces(region->mShape->shape, TopAbs_FACE);
  if (!faces.More()) return Acad::eInvalidInput;
  const TopoDS_Face face = TopoDS::Face(faces.Current());
  const AcGeVector3d d = axisDir.normal();
  // Takes off the small excess over a full turn that the check above lets through.
  const double angle = std::min(std::abs(angleOfRevolution), 2.0 * M_PI);
  // A turn of -90 degrees about +z is made as 90 degrees about -z.
  const gp_Ax1 axis(gp_Pnt(axisPoint.x, axisPoint.y, axisPoint.z),
                    gp_Dir(angleOfRevolution < 0.0 ? -d.x : d.x, angleOfRevolution < 0.0 ? -d.y : d.y,
                           angleOfRevolution < 0.0 ? -d.z : d.z));
  AcGeVector3d normal;
  if (region->getNormal(normal) != Acad::eOk) return Acad::eInvalidInput;
  TopoDS_Shape body;
  try {
    // A face with points on both sides of the axis would turn into a self-intersecting body.
    double low = 0.0, high = 0.0;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
      const BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
      // Sampling 17 points per edge, both ends included, also notices a curved edge that bulges
      // over the axis between its ends.
      constexpr int kSamples = 16;
      for (int i = 0; i <= kSamples; ++i) {
        const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * i / kSamples;
        const gp_Pnt p = curve.Value(t);
        // Gives the signed distance from the axis within the face's plane. With the axis along z
        // and a face normal of +y, a point at x = 3 gives 3 and one at x = -3 gives -3.
        const double side = d.crossProduct(AcGePoint3d(p.X(), p.Y(), p.Z()) - axisPoint).dotProduct(normal);
        low = std::min(low, side);
        high = std::max(high, side);
      }
    }
    // Scales with the profile's width, so a profile that touches the axis or has an edge on it
    // still passes. One reaching from -1 to 3 is refused.
    const double tol = 1e-9 * std::max(1.0, high - low);
    if (low < -tol && high > tol) return Acad::eInvalidInput;
    BRepPrimAPI_MakeRevol make(face, axis, angle, true);
    if (!make.IsDone()) return Acad::eInvalidInput;
    body = positiveSolid(make.Shape());
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  if (body.IsNull()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = body;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::cleanBody() {
  assertReadEnabled();
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  try {
    // Merges neighbouring faces that lie on the same surface and edges that lie on the same curve,
    // and joins B-splines, so leftover seams from booleans disappear while the form stays the
    // same.
    ShapeUpgrade_UnifySameDomain unify(mShape->shape, true, true, true);
    unify.Build();
    const TopoDS_Shape cleaned = unify.Shape();
    // The old body is replaced only by a shape that exists.
    if (cleaned.IsNull()) return Acad::eInvalidInput;
    assertWriteEnabled();
    mShape->shape = cleaned;
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}
