/*
 * Counts the edges and faces of a recorded mesh or shell, and gives a primitive kind a printable
 * name. The recorder uses the two counts as the lengths of the edge and face arrays it copies, so
 * they have to agree with the order in which meshes and shells are walked for drawing. Other kinds
 * count as zero.
 */
#include <acad/AcGiRecordedPrimitive.h>

#include <cstdlib>

AcGiRecordedTraits::AcGiRecordedTraits() { color.setColorIndex(AcCmEntityColor::kACIforeground); }

std::size_t AcGiRecordedPrimitive::edgeCount() const {
  if (kind == kMesh) {
    // Tested first because rows - 1 and columns - 1 would wrap round on unsigned zeros. A mesh of
    // 3 rows and 4 columns then gives 3 * 3 + 2 * 4 = 17 edges.
    if (rows == 0 || columns == 0) return 0;
    return std::size_t(rows) * (columns - 1) + std::size_t(rows - 1) * columns;
  }
  if (kind != kShell) return 0;
  std::size_t edges = 0;
  for (std::size_t i = 0; i < faceList.size(); i += std::size_t(std::abs(faceList[i])) + 1)
    edges += std::size_t(std::abs(faceList[i]));
  return edges;
}

std::size_t AcGiRecordedPrimitive::faceCount() const {
  if (kind == kMesh) {
    if (rows < 2 || columns < 2) return 0;
    return std::size_t(rows - 1) * (columns - 1);
  }
  if (kind != kShell) return 0;
  std::size_t faces = 0;
  // The step skips a loop's count and its indices. A negative count marks a hole, which has edges
  // but is no face of its own: 4,0,1,2,3,-3,4,5,6 gives 7 edges and 1 face.
  for (std::size_t i = 0; i < faceList.size(); i += std::size_t(std::abs(faceList[i])) + 1)
    if (faceList[i] > 0) ++faces;
  return faces;
}

const char* acgiPrimitiveKindName(AcGiRecordedPrimitive::Kind kind) {
  switch (kind) {
    case AcGiRecordedPrimitive::kPolyline: return "polyline";
    case AcGiRecordedPrimitive::kPolygon: return "polygon";
    case AcGiRecordedPrimitive::kPolypoint: return "polypoint";
    case AcGiRecordedPrimitive::kCircle: return "circle";
    case AcGiRecordedPrimitive::kCircularArc: return "circularArc";
    case AcGiRecordedPrimitive::kEllipticalArc: return "ellipticalArc";
    case AcGiRecordedPrimitive::kMesh: return "mesh";
    case AcGiRecordedPrimitive::kShell: return "shell";
    case AcGiRecordedPrimitive::kText: return "text";
    case AcGiRecordedPrimitive::kXline: return "xline";
    case AcGiRecordedPrimitive::kRay: return "ray";
    case AcGiRecordedPrimitive::kWorldLine: return "worldLine";
    case AcGiRecordedPrimitive::kDraw: return "draw";
    case AcGiRecordedPrimitive::kPolylineEye: return "polylineEye";
    case AcGiRecordedPrimitive::kPolygonEye: return "polygonEye";
    case AcGiRecordedPrimitive::kPolylineDc: return "polylineDc";
    case AcGiRecordedPrimitive::kPolygonDc: return "polygonDc";
  }
  return "unknown";
}
