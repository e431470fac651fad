#include "OcctShape.h"

#include <acad/AcGiEdgeData.h>
#include <acad/AcGiGeometry.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qenacad::solid {

namespace {

// True when every face carries a triangulation whose deflection is at most the given one.
bool meshedAtMost(const TopoDS_Shape& shape, double deflection) {
  bool any = false;
  for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(TopoDS::Face(explorer.Current()), location);
    if (triangulation.IsNull() || !(triangulation->Deflection() <= deflection)) return false;
    any = true;
  }
  return any;
}

}  // namespace

bool drawFaceShells(const TopoDS_Shape& shape, AcGiGeometry& geometry, double deviation) {
  if (shape.IsNull()) return false;
  const double deflection = deviation > 0.0 ? deviation : 0.5;
  try {
    // The shape is meshed in place: the triangulation is cached on its faces, as the host does.
    // Faces meshed at least as finely already are what the mesher would keep: it is not asked.
    if (!meshedAtMost(shape, deflection)) {
      BRepMesh_IncrementalMesh mesher(shape, deflection, false, 0.5, false);
      (void)mesher;
    }
  } catch (const Standard_Failure&) {
    return false;
  }
  for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
    const TopoDS_Face& face = TopoDS::Face(explorer.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
    if (triangulation.IsNull() || triangulation->NbTriangles() == 0) continue;
    const gp_Trsf placement = location.Transformation();
    std::vector<AcGePoint3d> vertices;
    vertices.reserve(static_cast<std::size_t>(triangulation->NbNodes()));
    for (int i = 1; i <= triangulation->NbNodes(); ++i) {
      const gp_Pnt p = triangulation->Node(i).Transformed(placement);
      vertices.emplace_back(p.X(), p.Y(), p.Z());
    }
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    std::vector<std::int32_t> faceList;
    std::map<std::pair<int, int>, int> edgeUses;
    std::vector<std::pair<int, int>> edges;
    for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
      int a = 0, b = 0, c = 0;
      triangulation->Triangle(t).Get(a, b, c);
      if (reversed) std::swap(b, c);
      const int loop[3] = {a - 1, b - 1, c - 1};
      faceList.push_back(3);
      for (int k = 0; k < 3; ++k) {
        faceList.push_back(loop[k]);
        const int from = loop[k];
        const int to = loop[(k + 1) % 3];
        edges.emplace_back(from, to);
        ++edgeUses[{std::min(from, to), std::max(from, to)}];
      }
    }
    // An edge of one triangle only lies on the face's boundary; the others are inner edges.
    std::vector<std::uint8_t> visibility;
    visibility.reserve(edges.size());
    for (const auto& [from, to] : edges)
      visibility.push_back(edgeUses[{std::min(from, to), std::max(from, to)}] == 1 ? kAcGiVisible : kAcGiSilhouette);
    AcGiEdgeData edgeData;
    edgeData.setVisibility(visibility.data());
    if (geometry.shell(static_cast<std::uint32_t>(vertices.size()), vertices.data(),
                       static_cast<std::uint32_t>(faceList.size()), faceList.data(), &edgeData))
      return true;
  }
  return false;
}

}  // namespace qenacad::solid
