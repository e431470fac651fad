#include <acad/AcDbCircle.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, CIRCLE,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbCircle::AcDbCircle() = default;
AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : mCenter(center), mRadius(radius > 0 ? radius : 1.0), mNormal(unitNormal(normal)) {}
AcDbCircle::~AcDbCircle() = default;

AcGePoint3d AcDbCircle::center() const {
  assertReadEnabled();
  return mCenter;
}
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center) {
  assertWriteEnabled();
  mCenter = center;
  return Acad::eOk;
}
double AcDbCircle::radius() const {
  assertReadEnabled();
  return mRadius;
}
Acad::ErrorStatus AcDbCircle::setRadius(double radius) {
  if (!(radius > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mRadius = radius;
  return Acad::eOk;
}
AcGeVector3d AcDbCircle::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal) {
  if (normal.length() < 1e-12) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unitNormal(normal);
  return Acad::eOk;
}
double AcDbCircle::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbCircle::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
double AcDbCircle::circumference() const {
  assertReadEnabled();
  return kTwoPi * mRadius;
}

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
  assertReadEnabled();
  param = kTwoPi;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  if (param < -1e-9 || param > kTwoPi + 1e-9) return Acad::eInvalidInput;
  const Ecs ecs = ecsOf(mNormal);
  point = mCenter + ecs.xAxis * (mRadius * std::cos(param)) + ecs.yAxis * (mRadius * std::sin(param));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const AcGeVector3d v = point - mCenter;
  const double height = v.dotProduct(mNormal);
  const AcGeVector3d inPlane = v - mNormal * height;
  if (std::fabs(height) > 1e-9 * std::max(1.0, mRadius) || std::fabs(inPlane.length() - mRadius) > 1e-9 * std::max(1.0, mRadius))
    return Acad::eInvalidInput;
  param = angleInEcs(mNormal, inPlane);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (param < -1e-9 || param > kTwoPi + 1e-9) return Acad::eInvalidInput;
  dist = param * mRadius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getArea(double& area) const {
  assertReadEnabled();
  area = kPi * mRadius * mRadius;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& xform) {
  double scale = 1.0;
  if (!uniformScaleOf(xform, scale)) return Acad::eCannotScaleNonUniformly;
  mCenter = xform * mCenter;
  mRadius *= scale;
  mThickness *= scale;
  mNormal = unitNormal(xform * mNormal);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  const Ecs ecs = ecsOf(mNormal);
  addEllipticArcExtents(extents, mCenter, ecs.xAxis * mRadius, ecs.yAxis * mRadius, 0.0, kTwoPi);
  if (mThickness != 0.0)
    addEllipticArcExtents(extents, mCenter + mNormal * mThickness, ecs.xAxis * mRadius, ecs.yAxis * mRadius, 0.0,
                          kTwoPi);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  const Ecs ecs = ecsOf(mNormal);
  gripPoints.append(mCenter);
  gripPoints.append(mCenter + ecs.xAxis * mRadius);
  gripPoints.append(mCenter + ecs.yAxis * mRadius);
  gripPoints.append(mCenter - ecs.xAxis * mRadius);
  gripPoints.append(mCenter - ecs.yAxis * mRadius);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  AcGePoint3dArray grips;
  AcDbIntArray unused;
  subGetGripPoints(grips, unused, unused);
  for (int index : indices)
    if (index < 0 || index >= grips.length()) return Acad::eInvalidIndex;
  for (int index : indices) {
    if (index == 0) {
      mCenter += offset;
      continue;
    }
    const AcGePoint3d moved = grips[index] + offset;
    const AcGeVector3d v = moved - mCenter;
    const double r = (v - mNormal * v.dotProduct(mNormal)).length();
    if (r > 0.0) mRadius = r;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d& pickPoint,
                                                const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const {
  AcGePoint3dArray grips;
  AcDbIntArray unused;
  subGetGripPoints(grips, unused, unused);
  if (osnapMode == AcDb::kOsModeCen) {
    snapPoints.append(mCenter);
  } else if (osnapMode == AcDb::kOsModeQuad) {
    for (int i = 1; i < grips.length(); ++i) snapPoints.append(grips[i]);
  } else if (osnapMode == AcDb::kOsModeNear) {
    AcGeVector3d v = pickPoint - mCenter;
    v -= mNormal * v.dotProduct(mNormal);
    if (v.length() > 0.0) snapPoints.append(mCenter + v * (mRadius / v.length()));
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mCenter);
  filer->writeDouble(mRadius);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mThickness);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readPoint3d(&mCenter);
  filer->readDouble(&mRadius);
  filer->readVector3d(&mNormal);
  filer->readDouble(&mThickness);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbCircle");
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writePoint3d(AcDb::kDxfXCoord, worldToEcs(mNormal, mCenter));
  filer->writeDouble(AcDb::kDxfReal, mRadius);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  AcGePoint3d ecsCenter;
  es = readDxfGroups(filer, L"AcDbCircle", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfThickness: mThickness = rb.resval.rreal; return true;
      case AcDb::kDxfXCoord: ecsCenter = pointOf(rb); return true;
      case AcDb::kDxfReal:
        if (!(rb.resval.rreal > 0.0)) {
          filer->setError(Acad::eInvalidInput, L"invalid radius");
          return true;
        }
        mRadius = rb.resval.rreal;
        return true;
      case AcDb::kDxfNormalX: mNormal = unitNormal(vectorOf(rb)); return true;
      default: return false;
    }
  });
  mCenter = ecsToWorld(mNormal, AcGePoint2d(ecsCenter.x, ecsCenter.y), ecsCenter.z);
  return es;
}
