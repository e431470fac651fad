/*
 * Keeps a planar polygon with a unit normal and a frame flag, and draws it filled with an optional
 * outline. setFrom checks the points and the normal before storing them. The DWG and DXF readers
 * fill the same fields without the boundary check, so drawing and transforming test the vertex
 * count themselves. setFrom stores the vertices without a closing point, and the edge back to the
 * first one is implied. Grips are the vertices themselves, addressed by index.
 */
#include <acad/AcDbWipeout.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(AcDbWipeout, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, WIPEOUT, ObjectDBX Classes)

using namespace qenacad::ent;

namespace {

constexpr double kPlaneTolerance = 1e-9;

// The points as a boundary: a closing point dropped; false for fewer than three or points off
// the plane of the normal through the first.
bool boundaryOf(const AcGePoint3dArray& points, const AcGeVector3d& normal, AcGePoint3dArray& boundary) {
  boundary = points;
  // Five points whose last equals the first leave four; three points closed that way leave two and
  // are refused below.
  if (boundary.length() > 1 && boundary.first().isEqualTo(boundary.last())) boundary.removeLast();
  if (boundary.length() < 3) return false;
  for (const AcGePoint3d& point : boundary) {
    // The tolerance grows with the distance from the first point, as rounding does in large
    // coordinates: a point 1000 units away may lie 1e-6 off the plane, one within a unit only
    // 1e-9. The dot product is a distance only because the caller passes a unit normal.
    const double extent = std::max(1.0, point.distanceTo(boundary.first()));
    if (std::fabs((point - boundary.first()).dotProduct(normal)) > kPlaneTolerance * extent) return false;
  }
  return true;
}

}  // namespace

AcDbWipeout::AcDbWipeout() = default;
AcDbWipeout::~AcDbWipeout() = default;

Acad::ErrorStatus AcDbWipeout::setFrom(const AcGePoint3dArray& points, const AcGeVector3d& normal) {
  AcGeVector3d unit;
  AcGePoint3dArray boundary;
  // The normal is brought to unit length first because boundaryOf measures with it. Both tests
  // come before the write assertion, so refused input leaves the entity as it was.
  if (!unitDirection(normal, unit) || !boundaryOf(points, unit, boundary)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mPoints = boundary;
  mNormal = unit;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::getVertices(AcGePoint3dArray& points) const {
  assertReadEnabled();
  points = mPoints;
  return Acad::eOk;
}

AcGeVector3d AcDbWipeout::normal() const {
  assertReadEnabled();
  return mNormal;
}

bool AcDbWipeout::frameVisible() const {
  assertReadEnabled();
  return mFrame;
}

Acad::ErrorStatus AcDbWipeout::setFrameVisible(bool visible) {
  assertWriteEnabled();
  mFrame = visible;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::subTransformBy(const AcGeMatrix3d& xform) {
  AcGeVector3d normal = xform * mNormal;
  // The normal of a sheared plane: the cross product of two transformed edges.
  if (mPoints.length() >= 3) {
    // Transforming the normal like an edge fails under shear. With x' = x + z, a polygon in the XY
    // plane stays there, yet its normal (0,0,1) becomes (1,0,1); the edges still give (0,0,1). The
    // transformed normal then only picks the side: mirroring z keeps the edges but turns it to
    // (0,0,-1), so n is negated. Collinear first edges give no cross product and leave the
    // transformed normal in use.
    const AcGeVector3d u = xform * (mPoints[1] - mPoints[0]);
    const AcGeVector3d v = xform * (mPoints[2] - mPoints[0]);
    const AcGeVector3d n = u.crossProduct(v);
    if (n.length() > 1e-12) normal = n.dotProduct(normal) < 0.0 ? -n : n;
  }
  // Tested before any vertex is changed, so a transform that leaves no usable normal fails with
  // the entity intact.
  if (normal.length() < 1e-12) return Acad::eCannotScaleNonUniformly;
  for (AcGePoint3d& point : mPoints) point = xform * point;
  mNormal = normal / normal.length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  for (const AcGePoint3d& point : mPoints) extents.addPoint(point);
  return mPoints.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  for (const AcGePoint3d& point : mPoints) gripPoints.append(point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // All indices are checked before the first vertex moves, so one bad index moves nothing. They
  // are vertex indices because subGetGripPoints appends one grip per vertex in order.
  for (int index : indices)
    if (index < 0 || index >= mPoints.length()) return Acad::eInvalidIndex;
  for (int index : indices) mPoints[index] += offset;
  return Acad::eOk;
}

bool AcDbWipeout::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr || mPoints.length() < 3) return true;
  mode->subEntityTraits().setFillType(kAcGiFillAlways);
  mode->geometry().polygon(static_cast<std::uint32_t>(mPoints.length()), mPoints.asArrayPtr());
  mode->subEntityTraits().setFillType(kAcGiFillNever);
  if (mFrame) {
    std::vector<AcGePoint3d> frame(mPoints.begin(), mPoints.end());
    // A polyline does not close itself, unlike the polygon above, so the first vertex is repeated:
    // four vertices give five frame points.
    frame.push_back(mPoints.first());
    mode->geometry().polyline(static_cast<std::uint32_t>(frame.size()), frame.data(), &mNormal);
  }
  return true;
}

Acad::ErrorStatus AcDbWipeout::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeVector3d(mNormal);
  filer->writeBool(mFrame);
  // DWG fields carry no tags, so dwgInFields must read in this same order; the count tells it how
  // many points follow.
  filer->writeInt32(mPoints.length());
  for (const AcGePoint3d& point : mPoints) filer->writePoint3d(point);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbWipeout::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  AcGeVector3d normal;
  bool frame = true;
  std::int32_t count = 0;
  readUnitVector(filer, normal);
  filer->readBool(&frame);
  filer->readInt32(&count);
  // The status is checked before the count is used, and the count before the loop, so a damaged
  // file cannot cause a huge read. Zero is accepted and gives an empty polygon.
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (count < 0 || count > 1000000) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  AcGePoint3dArray points;
  for (std::int32_t i = 0; i < count; ++i) {
    AcGePoint3d point;
    if ((es = filer->readPoint3d(&point)) != Acad::eOk) return es;
    points.append(point);
  }
  mNormal = normal;
  mFrame = frame;
  mPoints = points;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbWipeout::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbWipeout");
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(mFrame ? 1 : 0));
  for (const AcGePoint3d& point : mPoints) filer->writePoint3d(AcDb::kDxfXCoord, point);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbWipeout::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  AcGePoint3dArray points;
  // These values stand when the file has no such group. Groups are matched by code, so only the
  // order of the points among themselves matters.
  AcGeVector3d normal = AcGeVector3d::kZAxis;
  bool frame = true;
  es = readDxfGroups(filer, L"AcDbWipeout", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, normal); return true;
      case AcDb::kDxfInt16: frame = rb.resval.rint != 0; return true;
      case AcDb::kDxfXCoord: points.append(pointOf(rb)); return true;
      default: return false;
    }
  });
  if (es != Acad::eOk) return es;
  mPoints = points;
  mNormal = normal;
  mFrame = frame;
  return Acad::eOk;
}
