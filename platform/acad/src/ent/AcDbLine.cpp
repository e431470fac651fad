#include <acad/AcDbLine.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, LINE, ObjectDBX Classes)

namespace {
constexpr double kParamTol = 1e-9;
}

AcDbLine::AcDbLine() = default;
AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : mStart(start), mEnd(end) {}
AcDbLine::~AcDbLine() = default;

AcGePoint3d AcDbLine::startPoint() const {
  assertReadEnabled();
  return mStart;
}
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  mStart = point;
  return Acad::eOk;
}
AcGePoint3d AcDbLine::endPoint() const {
  assertReadEnabled();
  return mEnd;
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  mEnd = point;
  return Acad::eOk;
}
double AcDbLine::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbLine::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
AcGeVector3d AcDbLine::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
  assertReadEnabled();
  param = mStart.distanceTo(mEnd);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = mStart;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = mEnd;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  const double length = mStart.distanceTo(mEnd);
  if (param < -kParamTol || param > length + kParamTol) return Acad::eInvalidInput;
  point = length > 0.0 ? mStart + (mEnd - mStart) * (param / length) : mStart;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const AcGeVector3d dir = mEnd - mStart;
  const double length = dir.length();
  if (length == 0.0) {
    if (!point.isEqualTo(mStart)) return Acad::eInvalidInput;
    param = 0.0;
    return Acad::eOk;
  }
  const double t = (point - mStart).dotProduct(dir) / length;
  const AcGePoint3d foot = mStart + dir * (t / length);
  if (foot.distanceTo(point) > 1e-9 * std::max(1.0, length) || t < -kParamTol || t > length + kParamTol)
    return Acad::eInvalidInput;
  param = std::clamp(t, 0.0, length);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (param < -kParamTol || param > mStart.distanceTo(mEnd) + kParamTol) return Acad::eInvalidInput;
  dist = param;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& xform) {
  AcGeVector3d normal = xform * mNormal;
  const double normalLength = normal.length();
  mStart = xform * mStart;
  mEnd = xform * mEnd;
  if (normalLength > 1e-12) {
    if (qenacad::ent::linearDet(xform) < 0) normal = -normal;
    mNormal = normal / normalLength;
    mThickness *= normalLength;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  extents.addPoint(mStart);
  extents.addPoint(mEnd);
  if (mThickness != 0.0) {
    extents.addPoint(mStart + mNormal * mThickness);
    extents.addPoint(mEnd + mNormal * mThickness);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  gripPoints.append(mStart);
  gripPoints.append(mStart + (mEnd - mStart) * 0.5);
  gripPoints.append(mEnd);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  bool moveStart = false;
  bool moveEnd = false;
  for (int index : indices) {
    if (index < 0 || index > 2) return Acad::eInvalidIndex;
    moveStart = moveStart || index != 2;
    moveEnd = moveEnd || index != 0;
  }
  if (moveStart) mStart += offset;
  if (moveEnd) mEnd += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
  stretchPoints.append(mStart);
  stretchPoints.append(mEnd);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int index : indices)
    if (index < 0 || index > 1) return Acad::eInvalidIndex;
  for (int index : indices) (index == 0 ? mStart : mEnd) += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d& pickPoint,
                                              const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const {
  switch (osnapMode) {
    case AcDb::kOsModeEnd:
      snapPoints.append(mStart);
      snapPoints.append(mEnd);
      break;
    case AcDb::kOsModeStart: snapPoints.append(mStart); break;
    case AcDb::kOsModeMid: snapPoints.append(mStart + (mEnd - mStart) * 0.5); break;
    case AcDb::kOsModeNear: {
      const AcGeVector3d dir = mEnd - mStart;
      const double lengthSqrd = dir.lengthSqrd();
      const double t = lengthSqrd > 0 ? std::clamp((pickPoint - mStart).dotProduct(dir) / lengthSqrd, 0.0, 1.0) : 0.0;
      snapPoints.append(mStart + dir * t);
      break;
    }
    default: break;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mStart);
  filer->writePoint3d(mEnd);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readPoint3d(&mStart);
  filer->readPoint3d(&mEnd);
  filer->readDouble(&mThickness);
  qenacad::ent::readUnitVector(filer, mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbLine");
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writePoint3d(AcDb::kDxfXCoord, mStart);
  filer->writePoint3d(AcDb::DxfCode(AcDb::kDxfXCoord + 1), mEnd);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return qenacad::ent::readDxfGroups(filer, L"AcDbLine", [this, filer](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfThickness: mThickness = rb.resval.rreal; return true;
      case AcDb::kDxfXCoord: mStart = qenacad::ent::pointOf(rb); return true;
      case AcDb::kDxfXCoord + 1: mEnd = qenacad::ent::pointOf(rb); return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      default: return false;
    }
  });
}

bool AcDbLine::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  mode->subEntityTraits().setThickness(mThickness);
  const AcGePoint3d points[2] = {mStart, mEnd};
  mode->geometry().polyline(2, points, &mNormal);
  return true;
}
