/*
 * Describes a flat polyline whose vertices are 2D points in a plane given by a normal and an
 * elevation. Each vertex also holds the bulge and widths of the segment that leaves it, and a
 * closed polyline has one more segment from the last vertex to the first. Curve parameters advance
 * by 1 for each segment, with the fraction giving the place inside it. Queries work in the plane,
 * turn bulges into arcs where needed and lift the result into world space. Transforming and
 * reading build a new vertex list and swap it in only once it is complete.
 */
#include <acad/AcDbPolyline.h>

#include <acad/AcDbArc.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntDraw.h"
#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, LWPOLYLINE,
                        ObjectDBX Classes)

using namespace qenacad::ent;

namespace {
// Upper limit for a vertex count read from a drawing, 16777216, so that a damaged count is refused
// before the read loop starts.
constexpr std::int32_t kMaxVertices = 1 << 24;
}

// Only reserves room: the polyline starts without vertices, whatever numVerts is.
AcDbPolyline::AcDbPolyline(unsigned int numVerts) { mVertices.reserve(numVerts); }
AcDbPolyline::~AcDbPolyline() = default;

unsigned int AcDbPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<unsigned int>(mVertices.size());
}

// The new vertex goes in front of index; an index equal to the vertex count appends it.
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                           double startWidth, double endWidth) {
  if (index > mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // A negative width asks for the constant width. With a constant width of 2, a start of -1 and an
  // end of 0 store 2 and 0.
  Vertex vertex{point, bulge, startWidth < 0.0 ? mConstantWidth : startWidth, endWidth < 0.0 ? mConstantWidth : endWidth};
  mVertices.insert(mVertices.begin() + index, vertex);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices.erase(mVertices.begin() + index);
  return Acad::eOk;
}

// Without reuse all vertices go; with it the first numVerts stay. A larger numVerts does not add
// any, and closing, widths and plane are untouched in both cases.
Acad::ErrorStatus AcDbPolyline::reset(bool reuse, unsigned int numVerts) {
  assertWriteEnabled();
  if (!reuse)
    mVertices.clear();
  else if (numVerts < mVertices.size())
    mVertices.resize(numVerts);
  return Acad::eOk;
}

AcGePoint3d AcDbPolyline::toWorld(const AcGePoint2d& point) const { return ecsToWorld(mNormal, point, mElevation); }

// This overload returns the point in the plane's own axes, while the 3D one returns it in world
// space.
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
  assertReadEnabled();
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  point = mVertices[index].point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  point = toWorld(mVertices[index].point);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[index].point = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  assertReadEnabled();
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  bulge = mVertices[index].bulge;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[index].bulge = bulge;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  assertReadEnabled();
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  startWidth = mVertices[index].startWidth;
  endWidth = mVertices[index].endWidth;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  if (index >= mVertices.size()) return Acad::eInvalidIndex;
  // Here a negative width is an error, not a request for the constant width as in addVertexAt.
  if (startWidth < 0.0 || endWidth < 0.0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  mVertices[index].startWidth = startWidth;
  mVertices[index].endWidth = endWidth;
  return Acad::eOk;
}
// Succeeds only if every vertex still has exactly the constant width at both ends; otherwise width
// is left untouched. A polyline without vertices reports the stored value.
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
  assertReadEnabled();
  for (const Vertex& vertex : mVertices)
    if (vertex.startWidth != mConstantWidth || vertex.endWidth != mConstantWidth) return Acad::eNotApplicable;
  width = mConstantWidth;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
  if (width < 0.0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  mConstantWidth = width;
  // Overwrites widths set on single vertices; the stored value also serves vertices added later
  // with a negative width.
  for (Vertex& vertex : mVertices) vertex.startWidth = vertex.endWidth = width;
  return Acad::eOk;
}

// Four vertices make 3 segments when open and 4 when closed. Fewer than two make none, even when
// closed.
unsigned int AcDbPolyline::segmentCount() const {
  const auto n = static_cast<unsigned int>(mVertices.size());
  if (n < 2) return 0;
  return mClosed ? n : n - 1;
}

AcDbPolyline::SegType AcDbPolyline::segType(unsigned int index) const {
  assertReadEnabled();
  if (mVertices.empty()) return kEmpty;
  if (mVertices.size() == 1) return index == 0 ? kPoint : kEmpty;
  if (index >= segmentCount()) return kEmpty;
  const Vertex& from = mVertices[index];
  // The remainder wraps the closing segment round: with 4 vertices, segment 3 runs from vertex 3
  // to vertex 0.
  const Vertex& to = mVertices[(index + 1) % mVertices.size()];
  // Tested before the bulge, because two equal points define no arc even if a bulge is set.
  if (from.point.isEqualTo(to.point)) return kCoincident;
  return from.bulge != 0.0 ? kArc : kLine;
}

Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int index, AcGeLineSeg3d& line) const {
  // Tells an index without a segment apart from a segment of another kind.
  if (segType(index) != kLine) return index >= segmentCount() ? Acad::eInvalidIndex : Acad::eWrongObjectType;
  line = AcGeLineSeg3d(toWorld(mVertices[index].point), toWorld(mVertices[(index + 1) % mVertices.size()].point));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const {
  if (segType(index) != kArc) return index >= segmentCount() ? Acad::eInvalidIndex : Acad::eWrongObjectType;
  BulgeArc geometry;
  bulgeToArc(mVertices[index].point, mVertices[(index + 1) % mVertices.size()].point, mVertices[index].bulge,
             geometry);
  const Ecs ecs = ecsOf(mNormal);
  // The arc must end at a larger angle than it starts: from 270 to 90 degrees becomes 270 to 450.
  double end = geometry.endAngle;
  if (end <= geometry.startAngle) end += kTwoPi;
  arc.set(toWorld(geometry.center), ecs.zAxis, ecs.xAxis, geometry.radius, geometry.startAngle, end);
  return Acad::eOk;
}

void AcDbPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  mClosed = closed;
}
// The origin stays at the world origin and the elevation is not included, so a vertex goes through
// this matrix with the elevation as its z.
void AcDbPolyline::getEcs(AcGeMatrix3d& retVal) const {
  assertReadEnabled();
  const Ecs ecs = ecsOf(mNormal);
  retVal.setCoordSystem(AcGePoint3d::kOrigin, ecs.xAxis, ecs.yAxis, ecs.zAxis);
}
bool AcDbPolyline::isClosed() const {
  assertReadEnabled();
  return mClosed;
}
bool AcDbPolyline::isOnlyLines() const {
  assertReadEnabled();
  // In an open polyline the last vertex starts no segment, so its bulge does not count.
  for (unsigned int i = 0; i < segmentCount(); ++i)
    if (mVertices[i].bulge != 0.0) return false;
  return true;
}
double AcDbPolyline::elevation() const {
  assertReadEnabled();
  return mElevation;
}
void AcDbPolyline::setElevation(double elevation) {
  assertWriteEnabled();
  mElevation = elevation;
}
double AcDbPolyline::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbPolyline::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
AcGeVector3d AcDbPolyline::normal() const {
  assertReadEnabled();
  return mNormal;
}
// The 2D points and the elevation keep their values, so the whole polyline turns with its plane in
// world space. A vector that gives no direction is refused before anything changes.
Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}

// The caller must pass a valid segment index. A bulge is the tangent of a quarter of the arc's
// angle, so the angle is 4 * atan(bulge) and the length is that times the radius. Points 2 apart
// with bulge 1 give radius 1, angle pi and length pi.
double AcDbPolyline::segmentLength(unsigned int index) const {
  const Vertex& from = mVertices[index];
  const Vertex& to = mVertices[(index + 1) % mVertices.size()];
  BulgeArc arc;
  if (!bulgeToArc(from.point, to.point, from.bulge, arc)) return from.point.distanceTo(to.point);
  return arc.radius * 4.0 * std::fabs(std::atan(from.bulge));
}

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Acad::eInvalidInput;
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Acad::eInvalidInput;
  // The last parameter equals the segment count; for a single vertex it is 0, the same as the
  // start.
  param = segmentCount();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
// On a closed polyline this is the first vertex again, since the last segment ends there.
Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
  double end = 0.0;
  const Acad::ErrorStatus es = getEndParam(end);
  return es != Acad::eOk ? es : getPointAtParam(end, point);
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  const unsigned int segments = segmentCount();
  // The small tolerance accepts parameters that rounding pushed just outside the range; they are
  // clamped below.
  if (mVertices.empty() || param < -1e-9 || param > segments + 1e-9) return Acad::eInvalidInput;
  if (segments == 0) {
    point = toWorld(mVertices[0].point);
    return Acad::eOk;
  }
  // The end parameter belongs to the last segment: with 3 segments, 3.0 gives index 2 and t 1,
  // while 1.25 gives index 1 and t 0.25.
  const unsigned int index = std::min(static_cast<unsigned int>(std::max(param, 0.0)), segments - 1);
  const double t = std::clamp(param - index, 0.0, 1.0);
  const Vertex& from = mVertices[index];
  const Vertex& to = mVertices[(index + 1) % mVertices.size()];
  BulgeArc arc;
  if (!bulgeToArc(from.point, to.point, from.bulge, arc)) {
    point = toWorld(from.point + (to.point - from.point) * t);
    return Acad::eOk;
  }
  // The angle keeps the sign of the bulge, so the sweep from the start point runs
  // counter-clockwise for a positive bulge and clockwise for a negative one.
  const double theta = 4.0 * std::atan(from.bulge);
  const double a0 = std::atan2(from.point.y - arc.center.y, from.point.x - arc.center.x);
  const double a = a0 + theta * t;
  point = toWorld(AcGePoint2d(arc.center.x + arc.radius * std::cos(a), arc.center.y + arc.radius * std::sin(a)));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  const unsigned int segments = segmentCount();
  if (mVertices.empty() || param < -1e-9 || param > segments + 1e-9) return Acad::eInvalidInput;
  dist = 0.0;
  // Sums whole segments and then a share of the last: 2.5 takes segments 0 and 1 and half of
  // segment 2. The share is exact because length grows evenly with the parameter on both lines and
  // arcs.
  for (unsigned int i = 0; i < segments && i < param; ++i) dist += segmentLength(i) * std::min(1.0, param - i);
  return Acad::eOk;
}

// Adds up twice the signed area and halves it at the end. An open polyline is measured as if a
// straight line closed it. Without vertices the loop never runs and the area is 0.
Acad::ErrorStatus AcDbPolyline::getArea(double& area) const {
  assertReadEnabled();
  const std::size_t n = mVertices.size();
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& from = mVertices[i];
    const Vertex& to = mVertices[(i + 1) % n];
    sum += from.point.x * to.point.y - to.point.x * from.point.y;
    // The circular segment of a bulge adds on its left (counter-clockwise) side.
    BulgeArc arc;
    // The bulge of the last vertex counts only when the polyline is closed, because otherwise no
    // segment leaves it.
    if ((mClosed || i + 1 < n) && bulgeToArc(from.point, to.point, from.bulge, arc)) {
      const double theta = 4.0 * std::atan(from.bulge);
      // This is twice the area between arc and chord, to match the doubled sum. Two closed
      // vertices 2 apart with bulge 1 add pi each, and half of 2 pi is the area of a circle of
      // radius 1.
      sum += arc.radius * arc.radius * (theta - std::sin(theta));
    }
  }
  area = std::fabs(sum) / 2.0;
  return Acad::eOk;
}

// Moves the plane first and then expresses each moved vertex in it. Members change only after the
// checks have passed, so a refused matrix leaves the polyline alone.
Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& xform) {
  const Ecs ecs = ecsOf(mNormal);
  const AcGeVector3d u = xform * ecs.xAxis;
  const AcGeVector3d v = xform * ecs.yAxis;
  AcGeVector3d n = u.crossProduct(v);
  // The length tells how much areas in the plane grow; near zero the plane has collapsed and has
  // no normal left.
  const double areaFactor = n.length();
  if (areaFactor < 1e-12) return Acad::eCannotScaleNonUniformly;
  double scale = 1.0;
  const bool uniform = uniformScaleOf(xform, scale);
  // Uneven scaling would turn an arc into part of an ellipse, which a bulge cannot express.
  if (!uniform && !isOnlyLines()) return Acad::eCannotScaleNonUniformly;
  // With uneven scaling widths get the mean factor: 4 along one axis and 1 along the other give 2.
  if (!uniform) scale = std::sqrt(areaFactor);
  n = n / areaFactor;
  const bool mirrored = linearDet(xform) < 0;
  // Under a mirroring the cross product points away from the side the old normal moved to, so it
  // is turned back. Arcs then run the other way round, hence the negated bulges below.
  if (mirrored) n = -n;
  double elevation = mElevation;
  std::vector<Vertex> vertices = mVertices;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // toWorld still uses the old normal and elevation, so these members must not change before the
    // loop ends.
    const AcGePoint3d moved = worldToEcs(n, xform * toWorld(mVertices[i].point));
    vertices[i].point = AcGePoint2d(moved.x, moved.y);
    // All vertices share one plane, so the first one's height serves for all.
    if (i == 0) elevation = moved.z;
    if (mirrored) vertices[i].bulge = -vertices[i].bulge;
    vertices[i].startWidth *= scale;
    vertices[i].endWidth *= scale;
  }
  // Without vertices, the origin of the old plane supplies the new elevation.
  if (vertices.empty()) elevation = worldToEcs(n, xform * toWorld(AcGePoint2d())).z;
  // Needs the old normal, so it must come before mNormal is replaced.
  mThickness *= (xform * mNormal).length();
  mVertices = std::move(vertices);
  mElevation = elevation;
  mConstantWidth *= scale;
  mNormal = n;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (mVertices.empty()) return Acad::eInvalidExtents;
  // Adding the first vertex by itself gives a polyline without segments an extent too.
  extents.addPoint(toWorld(mVertices[0].point));
  for (unsigned int i = 0; i < segmentCount(); ++i)
    addBulgeSegmentExtents(extents, mNormal, mElevation, mVertices[i].point,
                           mVertices[(i + 1) % mVertices.size()].point, mVertices[i].bulge);
  if (mThickness != 0.0) {
    AcDbExtents top = extents;
    // Thickness sweeps the outline along the normal, so the box also takes in a copy shifted by
    // the thickness, which may be negative.
    top.transformBy(AcGeMatrix3d::translation(mNormal * mThickness));
    extents.addExt(top);
  }
  return Acad::eOk;
}

// Makes an arc or a line for each segment and skips those of zero length. Widths are not passed on
// to the pieces, while thickness is. The caller takes over the new entities.
Acad::ErrorStatus AcDbPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
  for (unsigned int i = 0; i < segmentCount(); ++i) {
    const Vertex& from = mVertices[i];
    const Vertex& to = mVertices[(i + 1) % mVertices.size()];
    if (from.point.isEqualTo(to.point)) continue;
    BulgeArc arc;
    AcDbEntity* piece = nullptr;
    if (bulgeToArc(from.point, to.point, from.bulge, arc)) {
      auto* dbArc = new AcDbArc(toWorld(arc.center), mNormal, arc.radius, arc.startAngle, arc.endAngle);
      dbArc->setThickness(mThickness);
      piece = dbArc;
    } else {
      auto* line = new AcDbLine(toWorld(from.point), toWorld(to.point));
      // Thickness extends along the normal, so the line needs the polyline's normal to keep the
      // same shape.
      line->setNormal(mNormal);
      line->setThickness(mThickness);
      piece = line;
    }
    piece->setPropertiesFrom(this);
    entitySet.append(piece);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  // One grip for each vertex in order, so a grip index is also a vertex index; subMoveGripPointsAt
  // relies on this.
  for (const Vertex& vertex : mVertices) gripPoints.append(toWorld(vertex.point));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // All indexes are checked before any vertex moves, so a bad one changes nothing.
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  const Ecs ecs = ecsOf(mNormal);
  // Only the part of the offset inside the plane is used: with the normal along z, (1, 2, 5) moves
  // a vertex by (1, 2) and the elevation stays.
  const AcGeVector2d planar(offset.dotProduct(ecs.xAxis), offset.dotProduct(ecs.yAxis));
  for (int index : indices) mVertices[index].point += planar;
  return Acad::eOk;
}

// The vertex count goes out just before the vertices, with four fields for each; dwgInFields
// depends on this order.
Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeBool(mClosed);
  filer->writeDouble(mElevation);
  filer->writeDouble(mThickness);
  filer->writeDouble(mConstantWidth);
  filer->writeVector3d(mNormal);
  filer->writeInt32(static_cast<std::int32_t>(mVertices.size()));
  for (const Vertex& vertex : mVertices) {
    filer->writePoint2d(vertex.point);
    filer->writeDouble(vertex.bulge);
    filer->writeDouble(vertex.startWidth);
    filer->writeDouble(vertex.endWidth);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int32_t count = 0;
  filer->readBool(&mClosed);
  filer->readDouble(&mElevation);
  filer->readDouble(&mThickness);
  filer->readDouble(&mConstantWidth);
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readInt32(&count);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (count < 0 || count > kMaxVertices) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<Vertex> vertices;
  // The list grows as vertices are read and stops at the first error, so a wrong count does not
  // reserve memory for vertices that are not there.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    Vertex vertex;
    filer->readPoint2d(&vertex.point);
    filer->readDouble(&vertex.bulge);
    filer->readDouble(&vertex.startWidth);
    filer->readDouble(&vertex.endWidth);
    vertices.push_back(vertex);
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  mVertices = std::move(vertices);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbPolyline");
  filer->writeInt32(AcDb::kDxfInt32, static_cast<std::int32_t>(mVertices.size()));
  filer->writeInt16(AcDb::kDxfInt16, mClosed ? 1 : 0);
  // Goes out before the vertices, because the reader gives each new vertex the constant width
  // known at that moment.
  filer->writeDouble(AcDb::DxfCode(43), mConstantWidth);
  filer->writeDouble(AcDb::kDxfElevation, mElevation);
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  for (const Vertex& vertex : mVertices) {
    filer->writePoint2d(AcDb::kDxfXCoord, vertex.point);
    filer->writeDouble(AcDb::kDxfReal, vertex.startWidth);
    filer->writeDouble(AcDb::DxfCode(41), vertex.endWidth);
    filer->writeDouble(AcDb::DxfCode(42), vertex.bulge);
  }
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

// Builds the list group by group; the old vertices are replaced only if the whole record was read
// without an error.
Acad::ErrorStatus AcDbPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  std::vector<Vertex> vertices;
  es = readDxfGroups(filer, L"AcDbPolyline", [&](const resbuf& rb) {
    switch (rb.restype) {
      // The stored count is accepted but not used, since the vertices are counted by their own
      // groups.
      case AcDb::kDxfInt32: return true;
      // Only the lowest bit means closed; the other flag bits are ignored.
      case AcDb::kDxfInt16: mClosed = (rb.resval.rint & 1) != 0; return true;
      case 43: mConstantWidth = rb.resval.rreal; return true;
      case AcDb::kDxfElevation: mElevation = rb.resval.rreal; return true;
      case AcDb::kDxfThickness: mThickness = rb.resval.rreal; return true;
      case AcDb::kDxfXCoord:
        // A point group starts a new vertex with no bulge and the constant width. The width and
        // bulge groups that follow apply to this vertex until the next point.
        vertices.push_back(Vertex{AcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]), 0.0, mConstantWidth,
                                  mConstantWidth});
        return true;
      case AcDb::kDxfReal:
      case 41:
      case 42:
        // Without a vertex there is nothing to hold the value, and back() on an empty list is
        // undefined.
        if (vertices.empty()) {
          filer->setError(Acad::eBadDxfSequence, L"vertex data before the first vertex");
          return true;
        }
        (rb.restype == AcDb::kDxfReal ? vertices.back().startWidth
                                      : rb.restype == 41 ? vertices.back().endWidth : vertices.back().bulge) =
            rb.resval.rreal;
        return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      default: return false;
    }
  });
  if (es == Acad::eOk) mVertices = std::move(vertices);
  return es;
}

bool AcDbPolyline::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  std::vector<ChainVertex> chain;
  chain.reserve(mVertices.size());
  // The chain keeps plane coordinates; drawChain receives the normal and elevation to place them.
  for (const Vertex& v : mVertices) chain.push_back({v.point, v.bulge, v.startWidth, v.endWidth});
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  // Traits apply to geometry drawn after they are set, so the thickness must come before
  // drawChain.
  traits.setThickness(mThickness);
  drawChain(mode->geometry(), traits, mNormal, mElevation, chain, mClosed);
  return true;
}
