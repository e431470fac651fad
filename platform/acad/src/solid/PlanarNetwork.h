#pragma once
// Straight segments in one plane sorted into closed polygons, as region building needs them
// (not exported). Segments given end to end that close onto the first are one loop; segments
// that meet only end to end, two at every end, are simple loops: each
// is one polygon, unless it doubles back along itself or crosses itself (then it is refused).
// Any other arrangement is a network: the segments are split where they meet, dangling pieces
// are dropped, and every connected part gives its outer boundary first, then one polygon per
// face it encloses.
#include <acad/AcGePoint3d.h>

#include <vector>

namespace qenacad::solid {

struct Segment3d {
  AcGePoint3d a;
  AcGePoint3d b;
};

struct PlanarLoops {
  bool planar = true;
  // Loops refused because they double back or cross themselves.
  int refused = 0;
  std::vector<std::vector<AcGePoint3d>> polygons;
};

// tol: points closer than this are one point.
PlanarLoops buildPlanarLoops(const std::vector<Segment3d>& segments, double tol);

}  // namespace qenacad::solid
