#include "halvik/CDynDimUtil.h"

#include <acad/AcCmColor.h>
#include <acad/AcDb2LineAngularDimension.h>
#include <acad/AcDbAlignedDimension.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kSideTolerance = 1e-10;

// The grey of every dynamic dimension, made once for the process.
const AcCmColor& dimensionColor() {
  static const AcCmColor color = [] {
    AcCmColor grey;
    grey.setColorIndex(8);
    return grey;
  }();
  return color;
}

unsigned flagsFor(bool notEditable, bool constrain) {
  unsigned flags = notEditable ? AcDbDimData::kDimHideIfValueIsZero
                               : AcDbDimData::kDimEditable | AcDbDimData::kDimFocal | AcDbDimData::kDimHideIfValueIsZero;
  if (constrain) flags |= AcDbDimData::kDimConstrain;
  return flags;
}

void appendRecord(AcDbDimDataPtrArray& dimData, AcDbDimension* dimension, unsigned flags, void* appData,
                  DimDataSetValueFuncPtr setValue, const AcDbObjectId& ownerId) {
  dimension->setDatabaseDefaults();
  dimension->setDimclrd(dimensionColor());
  dimension->setDimclre(dimensionColor());
  dimension->setDimclrt(dimensionColor());
  dimData.append(new AcDbDimData(dimension, ownerId, flags, appData, setValue));
}

// The plane of a dimension: normal and the distance of the plane through point from the origin.
void setPlane(AcDbDimension* dimension, const AcGeVector3d& normal, const AcGePoint3d& point) {
  dimension->setNormal(normal);
  dimension->setElevation(normal.dotProduct(point.asVector()));
}

AcGeVector3d unitOf(const AcGeVector3d& v) { return v.normal(); }

template <class Dimension>
Dimension* dimensionAt(AcDbDimDataPtrArray& dimData, int index) {
  if (index < 0 || index >= dimData.length() || dimData[index] == nullptr) return nullptr;
  return Dimension::cast(dimData[index]->dimension());
}

void updateAligned(AcDbDimData* record, AcDbAlignedDimension* dim, const CQenAlignedDim& d,
                   const AcGeVector3d& viewDir, double offsetDistance) {
  const AcGeVector3d dir = unitOf(d.secondPoint - d.firstPoint);
  AcGeVector3d n = unitOf(dir.crossProduct(d.offset));
  if (n.dotProduct(viewDir) < 0.0) n.negate();
  setPlane(dim, n, d.firstPoint);
  dim->setXLine1Point(d.firstPoint);
  dim->setXLine2Point(d.secondPoint);
  dim->setDimLinePoint(d.firstPoint + d.offset * offsetDistance * 0.5);
  dim->setDimensionText(d.text);
  record->setConstrain(d.constrain);
}

void updateAngle(AcDbDimData* record, AcDb2LineAngularDimension* dim, const CQenAngleDim& d,
                 const AcGeVector3d& viewDir, double offsetDistance) {
  const double e = d.arcOutward ? offsetDistance * 0.5 : -offsetDistance * 0.5;
  const bool facing = d.normal.dotProduct(viewDir) > 0.0;
  const AcGeVector3d leg1 = facing ? d.firstVector : d.secondVector;
  const AcGeVector3d leg2 = facing ? d.secondVector : d.firstVector;
  const AcGeVector3d n = unitOf(facing ? d.normal : -d.normal);

  const AcGeVector3d reach1 = unitOf(leg1) * (leg1.length() + e);
  const AcGeVector3d reach2 = unitOf(leg2) * (leg2.length() + e);
  dim->setXLine1Start(d.center + leg1);
  dim->setXLine1End(d.center + reach1);
  dim->setXLine2Start(d.center + leg2);
  dim->setXLine2End(d.center + reach2);
  AcGeVector3d arc = reach1;
  arc.rotateBy(leg1.angleTo(leg2, n) * 0.5, n);
  dim->setArcPoint(d.center + arc);
  setPlane(dim, n, d.center);
  record->setConstrain(d.constrain);
}

}  // namespace

void CDynDimUtil::createAcDbDimData(AcDbDimDataPtrArray& dimData, const CQenAlignedDimArray& aligned,
                                    const CQenAngleDimArray& angles, void* appData, DimDataSetValueFuncPtr setValue,
                                    const AcDbObjectId& ownerId) {
  dimensionColor();
  for (const CQenAlignedDim* d : aligned) {
    if (d == nullptr) continue;
    appendRecord(dimData, new AcDbAlignedDimension(), flagsFor(d->notEditable, d->constrain), appData, setValue,
                 ownerId);
  }
  for (const CQenAngleDim* d : angles) {
    if (d == nullptr) continue;
    appendRecord(dimData, new AcDb2LineAngularDimension(), flagsFor(d->notEditable, d->constrain), appData,
                 setValue, ownerId);
  }
}

void CDynDimUtil::setAcDbDimData(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles,
                                 AcDbDimDataPtrArray& dimData, const AcGeVector3d& viewDir, double offsetDistance) {
  // Null entries made no record, so they take no place among the records either.
  std::vector<std::unique_ptr<CQenAlignedDim>> alignedDims;
  std::vector<std::unique_ptr<CQenAngleDim>> angleDims;
  for (CQenAlignedDim* d : aligned)
    if (d != nullptr) alignedDims.emplace_back(d);
  for (CQenAngleDim* d : angles)
    if (d != nullptr) angleDims.emplace_back(d);
  aligned.removeAll();
  angles.removeAll();

  int index = dimData.length() - static_cast<int>(alignedDims.size() + angleDims.size());
  for (const auto& d : alignedDims) {
    if (auto* dim = dimensionAt<AcDbAlignedDimension>(dimData, index))
      updateAligned(dimData[index], dim, *d, viewDir, offsetDistance);
    ++index;
  }
  for (const auto& d : angleDims) {
    if (auto* dim = dimensionAt<AcDb2LineAngularDimension>(dimData, index))
      updateAngle(dimData[index], dim, *d, viewDir, offsetDistance);
    ++index;
  }
}

void CDynDimUtil::hideAcDbDimData(AcDbDimDataPtrArray& dimData) {
  for (AcDbDimData* record : dimData)
    if (record != nullptr) record->setBitFlags(AcDbDimData::kDimInvisible);
}

CString CDynDimUtil::createMillimeterDimText(const AcGePoint3d& p1, const AcGePoint3d& p2, double scale) {
  CString text;
  if (scale != 0.0) text.Format(L"%.0f", p1.distanceTo(p2) / scale);
  return text;
}

CString CDynDimUtil::createMillimeterDimText(const AcGePoint3d& p1, const AcGePoint3d& p2,
                                             const AcGeVector3d& direction, double scale) {
  if ((p2 - p1).dotProduct(direction) >= 0.0) return createMillimeterDimText(p1, p2, scale);
  CString text;
  if (scale != 0.0) text.Format(L"-%.0f", p1.distanceTo(p2) / scale);
  return text;
}

bool CDynDimUtil::isVectorOnCorrectDimSide(const AcGeVector3d& v, const AcGeVector3d& b, const AcGeVector3d& c) {
  const AcGeMatrix3d toFrame =
      AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, unitOf(c.crossProduct(b)), unitOf(c), unitOf(b),
                                  AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                  AcGeVector3d::kZAxis);
  const AcGeVector3d local = toFrame * v;
  if (std::fabs(local.y) <= kSideTolerance) return local.x > kSideTolerance;
  return local.y < -kSideTolerance;
}

bool CDynDimUtil::isVectorOnCorrectDimSide(const AcGeVector3d& v, const AcGeVector3d& b) {
  return isVectorOnCorrectDimSide(v, b, b.crossProduct(b.perpVector()));
}
