/*
 * Breaks compound shapes down into the simpler polyline, circularArc and polygon calls. A true
 * result from any of those means stop: the helpers pass it up at once and draw nothing further,
 * while false means the shape was gone through to its end or there was nothing to draw.
 */
#include <acad/AcGiGeometry.h>

#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLineSeg3d.h>

#include <algorithm>
#include <vector>

bool AcGiGeometry::polyline(const AcGiPolyline& polyline) const {
  return this->polyline(polyline.points(), polyline.vertexList(), polyline.normal(), polyline.baseSubEntMarker());
}

bool AcGiGeometry::pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) const {
  const unsigned int vertices = lwBuf.numVerts();
  // A closed polyline has one more segment, back to its first vertex: four vertices make four
  // segments closed and three open.
  const unsigned int segments = vertices < 2 ? 0 : (lwBuf.isClosed() ? vertices : vertices - 1);
  if (fromIndex >= segments) return false;
  // Zero segments asked for means all up to the end. The sum is made in 64 bits so that a large
  // numSegs can't wrap round.
  const auto end = static_cast<unsigned int>(
      numSegs == 0 ? segments : std::min<std::uint64_t>(segments, std::uint64_t{fromIndex} + numSegs));
  const AcGeVector3d normal = lwBuf.normal();
  std::vector<AcGePoint3d> run;
  // Consecutive line segments are gathered in run and sent as one polyline; the run is emptied
  // whether or not drawing is to stop.
  const auto flush = [&] {
    const bool stop = run.size() >= 2 && polyline(static_cast<std::uint32_t>(run.size()), run.data(), &normal, -1);
    run.clear();
    return stop;
  };
  for (unsigned int i = fromIndex; i < end; ++i) {
    switch (lwBuf.segType(i)) {
      case AcDbPolyline::kLine: {
        AcGeLineSeg3d line;
        if (lwBuf.getLineSegAt(i, line) != Acad::eOk) break;
        // Neighbouring segments share a vertex, so only the first of a run adds its start point.
        if (run.empty()) run.push_back(line.startPoint());
        run.push_back(line.endPoint());
        break;
      }
      case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (lwBuf.getArcSegAt(i, arc) != Acad::eOk) break;
        // The lines gathered so far go out before the arc, which keeps the drawing order along the
        // polyline.
        if (flush()) return true;
        // circularArc takes the start as a direction from the centre and the extent as a sweep
        // angle.
        const AcGeVector3d start = (arc.startPoint() - arc.center()).normal();
        if (circularArc(arc.center(), arc.radius(), arc.normal(), start, arc.endAng() - arc.startAng())) return true;
        break;
      }
      default:  // coincident points: nothing to draw
        break;
    }
  }
  // Lines after the last arc are still waiting in the run.
  return flush();
}

bool AcGiGeometry::polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const {
  if (polylines == nullptr) return false;
  for (std::uint32_t i = 0; i < numPolylines; ++i) {
    if (polyline(polylines[i])) return true;
  }
  return false;
}

bool AcGiGeometry::polyPolygon(std::uint32_t numPolygonIndices, const std::uint32_t*, const AcGePoint3d*,
                               const std::uint32_t* numPolygonPoints, const AcGePoint3d* polygonPoints,
                               const AcCmEntityColor*, const AcCmEntityColor*, const AcCmTransparency*) const {
  if (numPolygonPoints == nullptr || polygonPoints == nullptr) return false;
  const AcGePoint3d* next = polygonPoints;
  for (std::uint32_t i = 0; i < numPolygonIndices; ++i) {
    if (polygon(numPolygonPoints[i], next)) return true;
    // The polygons' points lie one after another: with counts 3 and 4 the second polygon starts at
    // element 3.
    next += numPolygonPoints[i];
  }
  return false;
}

bool AcGiGeometry::rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const {
  for (int i = 0; i < count; ++i) {
    // Measured from the start each time, so rounding does not build up along the row.
    const AcGePoint3d dot = start + step * double(i);
    if (polypoint(1, &dot)) return true;
  }
  return false;
}

bool AcGiGeometry::worldLine(const AcGePoint3d points[2]) {
  AcGeMatrix3d worldToModel;
  // polyline expects model coordinates, so the world points are taken back first.
  getWorldToModelTransform(worldToModel);
  const AcGePoint3d model[2] = {worldToModel * points[0], worldToModel * points[1]};
  return polyline(2, model, nullptr, -1);
}

bool AcGiGeometry::polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals,
                             const AcGsMarker* subEntMarkers) const {
  if (points == nullptr) return false;
  for (std::uint32_t i = 0; i < numPoints; ++i) {
    // A point is drawn as a polyline of zero length, with the same position given twice.
    const AcGePoint3d twice[2] = {points[i], points[i]};
    const AcGeVector3d* normal = normals != nullptr ? &normals[i] : nullptr;
    // Without markers each point gets -1, as the lines in pline do.
    const AcGsMarker marker = subEntMarkers != nullptr ? subEntMarkers[i] : -1;
    if (polyline(2, twice, normal, marker)) return true;
  }
  return false;
}
