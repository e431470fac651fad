#pragma once
// Drawing helpers shared by the standard entities (not exported).
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <vector>

class AcGiGeometry;
class AcGiSubEntityTraits;

namespace qenacad::ent {

// A vertex of a chain of segments in the plane of a normal: segment i runs from vertex i to
// vertex i + 1 (back to vertex 0 for the closing segment), an arc when its bulge is not 0, with
// its start and end width.
struct ChainVertex {
  AcGePoint2d point;
  double bulge = 0.0;
  double startWidth = 0.0;
  double endWidth = 0.0;
};

// Draws the chain at the elevation: runs of straight segments without width as one polyline
// each, arcs without width as circular arcs, segments with a width as filled polygons (the
// fill type in force is restored afterwards). Segments of no length are left out; a single
// vertex is a point. True when drawing should stop.
bool drawChain(AcGiGeometry& geometry, AcGiSubEntityTraits& traits, const AcGeVector3d& normal, double elevation,
               const std::vector<ChainVertex>& vertices, bool closed);

// The outline of a closed chain (widths ignored) in world coordinates, arcs divided into short
// straight pieces; the first point is not repeated at the end.
std::vector<AcGePoint3d> chainOutline(const AcGeVector3d& normal, double elevation,
                                      const std::vector<ChainVertex>& vertices);

}  // namespace qenacad::ent
