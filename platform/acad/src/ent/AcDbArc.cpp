#include <acad/AcDbArc.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ARC, ObjectDBX Classes)

using namespace qenacad::ent;

AcDbArc::AcDbArc() = default;
AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : mCenter(center),
      mRadius(radius > 0 ? radius : 1.0),
      mNormal(unitNormal(normal)),
      mStartAngle(normalizeAngle(startAngle)),
      mEndAngle(normalizeAngle(endAngle)) {}
AcDbArc::~AcDbArc() = default;

AcGePoint3d AcDbArc::center() const {
  assertReadEnabled();
  return mCenter;
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center) {
  assertWriteEnabled();
  mCenter = center;
  return Acad::eOk;
}
double AcDbArc::radius() const {
  assertReadEnabled();
  return mRadius;
}
Acad::ErrorStatus AcDbArc::setRadius(double radius) {
  if (!(radius > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mRadius = radius;
  return Acad::eOk;
}
AcGeVector3d AcDbArc::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal) {
  if (normal.length() < 1e-12) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unitNormal(normal);
  return Acad::eOk;
}
double AcDbArc::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbArc::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
double AcDbArc::startAngle() const {
  assertReadEnabled();
  return mStartAngle;
}
Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
  assertWriteEnabled();
  mStartAngle = normalizeAngle(angle);
  return Acad::eOk;
}
double AcDbArc::endAngle() const {
  assertReadEnabled();
  return mEndAngle;
}
Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
  assertWriteEnabled();
  mEndAngle = normalizeAngle(angle);
  return Acad::eOk;
}
double AcDbArc::sweepEnd() const { return mEndAngle > mStartAngle ? mEndAngle : mEndAngle + kTwoPi; }
double AcDbArc::totalAngle() const {
  assertReadEnabled();
  return sweepEnd() - mStartAngle;
}

AcGePoint3d AcDbArc::pointAt(double angle) const {
  const Ecs ecs = ecsOf(mNormal);
  return mCenter + ecs.xAxis * (mRadius * std::cos(angle)) + ecs.yAxis * (mRadius * std::sin(angle));
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
  assertReadEnabled();
  param = mStartAngle;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
  assertReadEnabled();
  param = sweepEnd();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(mStartAngle);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(mEndAngle);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  if (param < mStartAngle - 1e-9 || param > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  point = pointAt(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const AcGeVector3d v = point - mCenter;
  const double height = v.dotProduct(mNormal);
  const AcGeVector3d inPlane = v - mNormal * height;
  const double tol = 1e-9 * std::max(1.0, mRadius);
  if (std::fabs(height) > tol || std::fabs(inPlane.length() - mRadius) > tol) return Acad::eInvalidInput;
  const double angle = mStartAngle + normalizeAngle(angleInEcs(mNormal, inPlane) - mStartAngle);
  if (angle > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  param = angle;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (param < mStartAngle - 1e-9 || param > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  dist = (param - mStartAngle) * mRadius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getArea(double& area) const {
  assertReadEnabled();
  // The circular segment between the arc and its chord.
  const double theta = sweepEnd() - mStartAngle;
  area = 0.5 * mRadius * mRadius * (theta - std::sin(theta));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& xform) {
  double scale = 1.0;
  if (!uniformScaleOf(xform, scale)) return Acad::eCannotScaleNonUniformly;
  const AcGePoint3d start = xform * pointAt(mStartAngle);
  const AcGePoint3d end = xform * pointAt(mEndAngle);
  mCenter = xform * mCenter;
  mRadius *= scale;
  mThickness *= scale;
  mNormal = unitNormal(xform * mNormal);
  // A mirror reverses the sense of the arc: it runs from the image of the end.
  const bool mirrored = linearDet(xform) < 0;
  mStartAngle = angleInEcs(mNormal, (mirrored ? end : start) - mCenter);
  mEndAngle = angleInEcs(mNormal, (mirrored ? start : end) - mCenter);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  const Ecs ecs = ecsOf(mNormal);
  addEllipticArcExtents(extents, mCenter, ecs.xAxis * mRadius, ecs.yAxis * mRadius, mStartAngle, sweepEnd());
  if (mThickness != 0.0)
    addEllipticArcExtents(extents, mCenter + mNormal * mThickness, ecs.xAxis * mRadius, ecs.yAxis * mRadius,
                          mStartAngle, sweepEnd());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  gripPoints.append(pointAt(mStartAngle));
  gripPoints.append(pointAt((mStartAngle + sweepEnd()) / 2.0));
  gripPoints.append(pointAt(mEndAngle));
  gripPoints.append(mCenter);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d&,
                                             const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
  switch (osnapMode) {
    case AcDb::kOsModeCen: snapPoints.append(mCenter); break;
    case AcDb::kOsModeEnd:
      snapPoints.append(pointAt(mStartAngle));
      snapPoints.append(pointAt(mEndAngle));
      break;
    case AcDb::kOsModeMid: snapPoints.append(pointAt((mStartAngle + sweepEnd()) / 2.0)); break;
    default: break;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mCenter);
  filer->writeDouble(mRadius);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mThickness);
  filer->writeDouble(mStartAngle);
  filer->writeDouble(mEndAngle);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readPoint3d(&mCenter);
  filer->readDouble(&mRadius);
  filer->readVector3d(&mNormal);
  filer->readDouble(&mThickness);
  filer->readDouble(&mStartAngle);
  filer->readDouble(&mEndAngle);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbCircle");
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writePoint3d(AcDb::kDxfXCoord, worldToEcs(mNormal, mCenter));
  filer->writeDouble(AcDb::kDxfReal, mRadius);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeString(AcDb::kDxfSubclass, L"AcDbArc");
  filer->writeDouble(AcDb::kDxfAngle, mStartAngle * 180.0 / kPi);
  filer->writeDouble(AcDb::DxfCode(AcDb::kDxfAngle + 1), mEndAngle * 180.0 / kPi);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer) {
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
  if (es != Acad::eOk) return es;
  mCenter = ecsToWorld(mNormal, AcGePoint2d(ecsCenter.x, ecsCenter.y), ecsCenter.z);
  return readDxfGroups(filer, L"AcDbArc", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfAngle: mStartAngle = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      case AcDb::kDxfAngle + 1: mEndAngle = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      default: return false;
    }
  });
}
