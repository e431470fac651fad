#include <acad/AcDbPoint.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, POINT, ObjectDBX Classes)

using namespace qenacad::ent;

AcDbPoint::AcDbPoint() = default;
AcDbPoint::AcDbPoint(const AcGePoint3d& position) : mPosition(position) {}
AcDbPoint::~AcDbPoint() = default;

AcGePoint3d AcDbPoint::position() const {
  assertReadEnabled();
  return mPosition;
}
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position) {
  assertWriteEnabled();
  mPosition = position;
  return Acad::eOk;
}
double AcDbPoint::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbPoint::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
AcGeVector3d AcDbPoint::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbPoint::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}
double AcDbPoint::ecsRotation() const {
  assertReadEnabled();
  return mEcsRotation;
}
Acad::ErrorStatus AcDbPoint::setEcsRotation(double angle) {
  assertWriteEnabled();
  mEcsRotation = normalizeAngle(angle);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subTransformBy(const AcGeMatrix3d& xform) {
  const Ecs ecs = ecsOf(mNormal);
  const AcGeVector3d xDir = xform * (ecs.xAxis * std::cos(mEcsRotation) + ecs.yAxis * std::sin(mEcsRotation));
  AcGeVector3d normal = xform * mNormal;
  const double length = normal.length();
  mPosition = xform * mPosition;
  if (length > 1e-12) {
    mNormal = normal / length;
    mThickness *= length;
    if (xDir.length() > 1e-12) mEcsRotation = angleInEcs(mNormal, xDir);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  extents.addPoint(mPosition);
  if (mThickness != 0.0) extents.addPoint(mPosition + mNormal * mThickness);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  gripPoints.append(mPosition);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int index : indices)
    if (index != 0) return Acad::eInvalidIndex;
  if (!indices.isEmpty()) mPosition += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d&,
                                               const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                               AcDbIntArray&) const {
  if (osnapMode == AcDb::kOsModeNode) snapPoints.append(mPosition);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mPosition);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mEcsRotation);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readPoint3d(&mPosition);
  filer->readDouble(&mThickness);
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readDouble(&mEcsRotation);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbPoint");
  filer->writePoint3d(AcDb::kDxfXCoord, mPosition);
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeDouble(AcDb::kDxfAngle, mEcsRotation * 180.0 / kPi);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return readDxfGroups(filer, L"AcDbPoint", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfXCoord: mPosition = pointOf(rb); return true;
      case AcDb::kDxfThickness: mThickness = rb.resval.rreal; return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      case AcDb::kDxfAngle: mEcsRotation = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      default: return false;
    }
  });
}

bool AcDbPoint::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  mode->subEntityTraits().setThickness(mThickness);
  mode->geometry().polypoint(1, &mPosition, &mNormal);
  return true;
}
