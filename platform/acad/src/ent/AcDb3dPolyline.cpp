/*
 * Stores a chain of 3D points as a curve entity, joined by straight segments and closed by an
 * implied segment rather than a repeated first vertex. segmentCount and the modulo in the vertex
 * lookups define that closing segment for the parameter, distance and explode methods. Parameters
 * run from 0 to the segment count, the whole part choosing a segment and the fraction a place
 * along it. splineFit overwrites the vertices with sampled spline points, so the other methods go
 * on treating the result as straight segments. The DWG and DXF methods come in pairs that must
 * agree on order and codes.
 */
#include <acad/AcDb3dPolyline.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntStartup.h"

#include <algorithm>
#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, POLYLINE,
                        ObjectDBX Classes)

namespace {
// Upper bound, 16777216, on the vertex count that dwgInFields accepts before it starts reading
// points.
constexpr std::int32_t kMaxVertices = 1 << 24;
}

AcDb3dPolyline::AcDb3dPolyline() = default;
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : mVertices(vertices.begin(), vertices.end()), mType(type), mClosed(closed) {}
AcDb3dPolyline::~AcDb3dPolyline() = default;

AcDb::Poly3dType AcDb3dPolyline::polyType() const {
  assertReadEnabled();
  return mType;
}
// Changes the stored type alone; the vertices stay as they are. splineFit is the method that
// recomputes them and sets the type together. The range test relies on the enum values lying
// between the simple and the cubic type.
Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType type) {
  if (type < AcDb::k3dSimplePoly || type > AcDb::k3dCubicSplinePoly) return Acad::eInvalidInput;
  assertWriteEnabled();
  mType = type;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  setClosed(true);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  setClosed(false);
  return Acad::eOk;
}
// No vertex is added or dropped here. Closing makes segmentCount report one more segment, from the
// last vertex back to the first.
void AcDb3dPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  mClosed = closed;
}
bool AcDb3dPolyline::isClosed() const {
  assertReadEnabled();
  return mClosed;
}

unsigned int AcDb3dPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<unsigned int>(mVertices.size());
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point) {
  return insertVertexAt(static_cast<unsigned int>(mVertices.size()), point);
}
// An index equal to the vertex count is valid and appends, which is what appendVertex relies on.
// Later vertices move up by one, so indices and curve parameters past this point shift too.
Acad::ErrorStatus AcDb3dPolyline::insertVertexAt(unsigned int index, const AcGePoint3d& point) {
  if (index > mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices.insert(mVertices.begin() + index, point);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::removeVertexAt(unsigned int index) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices.erase(mVertices.begin() + index);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::getVertexAt(unsigned int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  point = mVertices[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::setVertexAt(unsigned int index, const AcGePoint3d& point) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[index] = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::splineFit() { return splineFit(AcDb::k3dCubicSplinePoly, 8); }

// Samples a uniform B-spline that uses the current vertices as its control points, then stores the
// samples as the new vertices. An open curve keeps its first and last vertex. The control points
// are not kept, so a second call fits a spline to the samples of the first. Input with fewer than
// three vertices, another type or no segments is refused before anything changes.
Acad::ErrorStatus AcDb3dPolyline::splineFit(AcDb::Poly3dType splineType, std::int16_t splineSegs) {
  assertReadEnabled();
  if ((splineType != AcDb::k3dQuadSplinePoly && splineType != AcDb::k3dCubicSplinePoly) || splineSegs < 1 ||
      mVertices.size() < 3)
    return Acad::eInvalidInput;
  // The frame, wrapped by the degree when closed; knots uniform, clamped at both ends when open.
  const int degree = std::min(splineType == AcDb::k3dCubicSplinePoly ? 3 : 2, static_cast<int>(mVertices.size()) - 1);
  std::vector<AcGePoint3d> frame = mVertices;
  if (mClosed)
    for (int i = 0; i < degree; ++i) frame.push_back(mVertices[static_cast<std::size_t>(i)]);
  // n is the last control point index, and a spline of this degree needs n + degree + 2 knots.
  // Four open vertices with degree 3 give n = 3 and the eight knots 0 0 0 0 1 1 1 1. Closed, the
  // frame grows to seven points, n = 6 and the knots are 0 to 10.
  const int n = static_cast<int>(frame.size()) - 1;
  std::vector<double> knots(static_cast<std::size_t>(n + degree + 2));
  for (int i = 0; i < static_cast<int>(knots.size()); ++i)
    knots[static_cast<std::size_t>(i)] = mClosed ? i : std::clamp(i - degree, 0, n - degree + 1);
  // The curve is defined between these two knots only. In the four-vertex cubic example that is 0
  // to 1 when open, one span, and 3 to 7 when closed, four spans.
  const double first = knots[static_cast<std::size_t>(degree)], last = knots[static_cast<std::size_t>(n + 1)];
  const int spans = static_cast<int>(std::lround(last - first));
  std::vector<AcGePoint3d> curve;
  // With 8 segments a span, the open example yields 9 points, as both ends are kept, and the
  // closed one 32, as the repeated last point is dropped.
  const int count = spans * splineSegs;
  for (int k = 0; k <= count; ++k) {
    if (mClosed && k == count) break;  // the curve closes on its first point
    const double t = first + (last - first) * k / count;
    // Finds the knot span that holds t. The limit at n matters for the last sample of an open
    // curve, where t equals the clamped end knots: without it span would run on and the copy below
    // would reach past the frame.
    int span = degree;
    while (span < n && knots[static_cast<std::size_t>(span + 1)] <= t) ++span;
    // de Boor on the degree + 1 frame points of the span.
    std::vector<AcGePoint3d> d(frame.begin() + (span - degree), frame.begin() + span + 1);
    // Each round blends neighbouring points. j counts down because d[j] needs the previous round's
    // d[j - 1], which an upward loop would already have overwritten.
    for (int r = 1; r <= degree; ++r)
      for (int j = degree; j >= r; --j) {
        const int i = span - degree + j;
        const double a = knots[static_cast<std::size_t>(i)], b = knots[static_cast<std::size_t>(i + degree - r + 1)];
        // The test keeps two equal knots from causing a division by zero.
        const double alpha = b > a ? (t - a) / (b - a) : 0.0;
        d[static_cast<std::size_t>(j)] = d[static_cast<std::size_t>(j - 1)] +
                                         (d[static_cast<std::size_t>(j)] - d[static_cast<std::size_t>(j - 1)]) * alpha;
      }
    curve.push_back(d[static_cast<std::size_t>(degree)]);
  }
  // Write access is asserted only once the whole curve is ready, and frame and curve are local
  // until then, so a refused call leaves the entity as it was.
  assertWriteEnabled();
  mVertices = std::move(curve);
  mType = splineType;
  return Acad::eOk;
}

// Four vertices give three segments open and four closed. A closed pair counts as two, out and
// back. Fewer than two vertices give none, which callers must handle before computing segments -
// 1.
unsigned int AcDb3dPolyline::segmentCount() const {
  const auto n = static_cast<unsigned int>(mVertices.size());
  if (n < 2) return 0;
  return mClosed ? n : n - 1;
}

Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Acad::eInvalidInput;
  param = 0.0;
  return Acad::eOk;
}
// The end parameter equals the segment count, so a single vertex has start and end parameter 0. An
// empty polyline has no parameter range and fails.
Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Acad::eInvalidInput;
  param = segmentCount();
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::getStartPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
// On a closed polyline the end parameter wraps to vertex 0, so the end point equals the start
// point.
Acad::ErrorStatus AcDb3dPolyline::getEndPoint(AcGePoint3d& point) const {
  double end = 0.0;
  const Acad::ErrorStatus es = getEndParam(end);
  return es != Acad::eOk ? es : getPointAtParam(end, point);
}
// Parameter 2.25 lies a quarter of the way from vertex 2 to vertex 3. The range test allows 1e-9
// of rounding at both ends, and the clamps below pull such values back onto the curve.
Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  const unsigned int segments = segmentCount();
  if (mVertices.empty() || param < -1e-9 || param > segments + 1e-9) return Acad::eInvalidInput;
  if (segments == 0) {
    point = mVertices[0];
    return Acad::eOk;
  }
  // The cap at segments - 1 makes the end parameter belong to the last segment with t = 1. For
  // four closed vertices, parameter 4 gives index 3 and t = 1, which lands on vertex 0.
  const unsigned int index = std::min(static_cast<unsigned int>(std::max(param, 0.0)), segments - 1);
  const double t = std::clamp(param - index, 0.0, 1.0);
  const AcGePoint3d& from = mVertices[index];
  const AcGePoint3d& to = mVertices[(index + 1) % mVertices.size()];
  point = from + (to - from) * t;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  const unsigned int segments = segmentCount();
  if (mVertices.empty() || param < -1e-9 || param > segments + 1e-9) return Acad::eInvalidInput;
  dist = 0.0;
  // Whole segments add their full length and the last one its fraction: parameter 2.5 weights the
  // first three segments 1, 1 and 0.5. A parameter just below zero skips the loop and gives 0.
  for (unsigned int i = 0; i < segments && i < param; ++i)
    dist += mVertices[i].distanceTo(mVertices[(i + 1) % mVertices.size()]) * std::min(1.0, param - i);
  return Acad::eOk;
}

// The points are mapped one by one and no radius or plane has to survive, so non-uniform scaling
// is accepted here, unlike in AcDbArc.
Acad::ErrorStatus AcDb3dPolyline::subTransformBy(const AcGeMatrix3d& xform) {
  for (AcGePoint3d& vertex : mVertices) vertex = xform * vertex;
  return Acad::eOk;
}

// The segments are straight, so a box around the vertices also holds everything between them.
// Without vertices the box stays in its initial state and an error is returned.
Acad::ErrorStatus AcDb3dPolyline::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (mVertices.empty()) return Acad::eInvalidExtents;
  for (const AcGePoint3d& vertex : mVertices) extents.addPoint(vertex);
  return Acad::eOk;
}

// Creates one line per segment, including the closing one, and leaves the polyline unchanged. The
// lines are allocated here and handed over through entitySet, so the caller owns them.
Acad::ErrorStatus AcDb3dPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
  for (unsigned int i = 0; i < segmentCount(); ++i) {
    const AcGePoint3d& from = mVertices[i];
    const AcGePoint3d& to = mVertices[(i + 1) % mVertices.size()];
    // Coincident neighbours would give a line of no length, so there can be fewer lines than
    // segments.
    if (from.isEqualTo(to)) continue;
    auto* line = new AcDbLine(from, to);
    line->setPropertiesFrom(this);
    entitySet.append(line);
  }
  return Acad::eOk;
}

// Grips are appended in vertex order, which lets subMoveGripPointsAt use a grip index directly as
// a vertex index.
Acad::ErrorStatus AcDb3dPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  for (const AcGePoint3d& vertex : mVertices) gripPoints.append(vertex);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // All indices are checked before the first move, so a bad one leaves the shape untouched. An
  // index listed twice moves its vertex twice.
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  for (int index : indices) mVertices[index] += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  // Type, closed flag, count and points must keep this order and these widths, since dwgInFields
  // reads them back by position.
  filer->writeInt16(static_cast<std::int16_t>(mType));
  filer->writeBool(mClosed);
  filer->writeInt32(static_cast<std::int32_t>(mVertices.size()));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(vertex);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t type = 0;
  std::int32_t count = 0;
  filer->readInt16(&type);
  filer->readBool(&mClosed);
  filer->readInt32(&count);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // The type is checked as a plain integer before the cast to the enum, and the count before it
  // controls the loop. The error is also set on the filer, so code that looks only at its status
  // sees the failure.
  if (type < AcDb::k3dSimplePoly || type > AcDb::k3dCubicSplinePoly || count < 0 || count > kMaxVertices) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  // Points go into a local list that grows as they arrive. If the data ends early, the loop stops
  // on the filer status and the old type and vertices stay in place.
  std::vector<AcGePoint3d> vertices;
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcGePoint3d vertex;
    filer->readPoint3d(&vertex);
    vertices.push_back(vertex);
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  mType = static_cast<AcDb::Poly3dType>(type);
  mVertices = std::move(vertices);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  // No vertex count is written; the reader takes one vertex from each coordinate group it meets.
  filer->writeString(AcDb::kDxfSubclass, L"AcDb3dPolyline");
  filer->writeInt16(AcDb::kDxfInt16, mClosed ? 1 : 0);
  filer->writeInt16(AcDb::DxfCode(75), static_cast<std::int16_t>(mType));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(AcDb::kDxfXCoord, vertex);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  std::vector<AcGePoint3d> vertices;
  // The callback returns true for a group it has used and false for an unknown code or a type out
  // of range. Bit 1 of the flag group alone decides closure, and the other bits are ignored.
  es = qenacad::ent::readDxfGroups(filer, L"AcDb3dPolyline", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfInt16: mClosed = (rb.resval.rint & 1) != 0; return true;
      case 75:
        if (rb.resval.rint < AcDb::k3dSimplePoly || rb.resval.rint > AcDb::k3dCubicSplinePoly) return false;
        mType = static_cast<AcDb::Poly3dType>(rb.resval.rint);
        return true;
      case AcDb::kDxfXCoord: vertices.push_back(qenacad::ent::pointOf(rb)); return true;
      default: return false;
    }
  });
  // Groups arrive one at a time, so the vertices are collected aside and replace the old ones only
  // after a complete read.
  if (es == Acad::eOk) mVertices = std::move(vertices);
  return es;
}

bool AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  // A single vertex has no segment to draw, so it is shown as a point.
  if (mVertices.size() == 1) {
    mode->geometry().polypoint(1, mVertices.data());
    return true;
  }
  std::vector<AcGePoint3d> points = mVertices;
  // The first point is repeated to draw the closing segment. With two vertices that segment would
  // only retrace the first, so it is left out.
  if (mClosed && points.size() > 2) points.push_back(points.front());
  if (points.size() >= 2) mode->geometry().polyline(static_cast<std::uint32_t>(points.size()), points.data());
  return true;
}
