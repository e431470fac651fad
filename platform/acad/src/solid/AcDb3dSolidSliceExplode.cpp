// A solid cut by a planar surface, and a solid exploded into its faces.
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSurface.h>

#include "OcctShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <optional>
#include <vector>

namespace {

// The plane of a planar face, its axis turned to the face's outward normal.
std::optional<gp_Pln> outwardPlane(const TopoDS_Face& face) {
  // Passing false skips the face's trimming bounds, since only the type and position of the
  // underlying surface matter here.
  BRepAdaptor_Surface surface(face, false);
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  gp_Pln plane = surface.Plane();
  if (face.Orientation() == TopAbs_REVERSED) {
    gp_Ax3 axes = plane.Position();
    // Only the main direction flips and the origin stays, so the location getSlice measures from
    // is the same for either orientation.
    axes.ZReverse();
    plane.SetPosition(axes);
  }
  return plane;
}

// No shapes give a null shape and a single one is returned bare; a compound is built only for two
// or more.
TopoDS_Shape compoundOf(const std::vector<TopoDS_Shape>& shapes) {
  if (shapes.empty()) return {};
  if (shapes.size() == 1) return shapes.front();
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
  return compound;
}

}  // namespace

// Works on local lists until both sides are known to hold a piece, so a refused slice leaves this
// solid as it was and negHalfSolid null.
Acad::ErrorStatus AcDb3dSolid::getSlice(const AcDbSurface* surface, bool getNegHalfToo, AcDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  assertReadEnabled();
  if (surface == nullptr || mShape->shape.IsNull() || surface->mShape->shape.IsNull()) return Acad::eInvalidInput;
  const TopoDS_Shape& tool = surface->mShape->shape;
  std::optional<gp_Pln> plane;
  // The first face's plane decides the sides for the whole cut. One face that is not planar
  // refuses the surface.
  for (TopExp_Explorer faces(tool, TopAbs_FACE); faces.More(); faces.Next()) {
    const std::optional<gp_Pln> own = outwardPlane(TopoDS::Face(faces.Current()));
    if (!own) return Acad::eInvalidInput;
    if (!plane) plane = own;
  }
  if (!plane) return Acad::eInvalidInput;
  std::vector<TopoDS_Shape> ahead, behind;
  try {
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(mShape->shape);
    tools.Append(tool);
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    splitter.Build();
    if (!splitter.IsDone()) return Acad::eInvalidInput;
    const gp_Dir normal = plane->Axis().Direction();
    const gp_Pnt origin = plane->Location();
    for (TopExp_Explorer solids(splitter.Shape(), TopAbs_SOLID); solids.More(); solids.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(solids.Current(), props);
      // Pieces without positive volume are dropped, so they cannot count as a side of the cut.
      if (props.Mass() <= 0.0) continue;
      // The sign of the offset along the normal picks the side: with origin (0,0,0) and normal
      // (0,0,1), a centre of mass at z = 5 gives 5 and goes ahead, z = -2 goes behind, and exactly
      // 0 also goes behind.
      const gp_Vec offset(origin, props.CentreOfMass());
      (offset.Dot(gp_Vec(normal)) > 0.0 ? ahead : behind).push_back(solids.Current());
    }
  } catch (const Standard_Failure&) {
    return Acad::eInvalidInput;
  }
  // A surface that leaves the body whole on one side did not cut it.
  if (ahead.empty() || behind.empty()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mShape->shape = compoundOf(behind);
  if (getNegHalfToo) {
    negHalfSolid = new AcDb3dSolid();
    negHalfSolid->mShape->shape = compoundOf(ahead);
  }
  return Acad::eOk;
}

// Appends one new entity per visited face to whatever entitySet already holds, as raw pointers.
// Planar faces become regions and the others surfaces; the solid itself is not changed.
Acad::ErrorStatus AcDb3dSolid::subExplode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  if (mShape->shape.IsNull()) return Acad::eInvalidInput;
  for (TopExp_Explorer faces(mShape->shape, TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face face = TopoDS::Face(faces.Current());
    if (outwardPlane(face)) {
      auto* region = new AcDbRegion();
      region->mShape->shape = face;
      entitySet.append(region);
    } else {
      auto* piece = new AcDbSurface();
      piece->mShape->shape = face;
      entitySet.append(piece);
    }
  }
  return Acad::eOk;
}
