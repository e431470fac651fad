/*
 * Holds an angular dimension as two lines, each with a start and an end point, plus a point for
 * the arc. The measured angle is not stored but computed from the line directions on request.
 * Transforming, extents and DWG filing all run over the same five points, so a new defining point
 * has to be added to each of those lists. Text, style and plane are left to the AcDbDimension
 * base.
 */
#include <acad/AcDb2LineAngularDimension.h>

#include <acad/AcDbDwgFiler.h>

#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb2LineAngularDimension, AcDbDimension, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0,
                        DIMENSION, ObjectDBX Classes)

AcDb2LineAngularDimension::AcDb2LineAngularDimension() = default;

// The points are taken without checks. A line of zero length is accepted here and dealt with in
// subMeasurement.
AcDb2LineAngularDimension::AcDb2LineAngularDimension(const AcGePoint3d& xLine1Start, const AcGePoint3d& xLine1End,
                                                     const AcGePoint3d& xLine2Start, const AcGePoint3d& xLine2End,
                                                     const AcGePoint3d& arcPoint, const ACHAR* dimText,
                                                     AcDbObjectId dimStyle)
    : mXLine1Start(xLine1Start),
      mXLine1End(xLine1End),
      mXLine2Start(xLine2Start),
      mXLine2End(xLine2End),
      mArcPoint(arcPoint) {
  setDimensionText(dimText);
  setDimensionStyle(dimStyle);
}

AcDb2LineAngularDimension::~AcDb2LineAngularDimension() = default;

AcGePoint3d AcDb2LineAngularDimension::xLine1Start() const {
  assertReadEnabled();
  return mXLine1Start;
}
// The write check comes before the store in this and the other setters, so the member is not
// changed on an object that is not open for write.
Acad::ErrorStatus AcDb2LineAngularDimension::setXLine1Start(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine1Start = point;
  return Acad::eOk;
}
AcGePoint3d AcDb2LineAngularDimension::xLine1End() const {
  assertReadEnabled();
  return mXLine1End;
}
Acad::ErrorStatus AcDb2LineAngularDimension::setXLine1End(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine1End = point;
  return Acad::eOk;
}
AcGePoint3d AcDb2LineAngularDimension::xLine2Start() const {
  assertReadEnabled();
  return mXLine2Start;
}
Acad::ErrorStatus AcDb2LineAngularDimension::setXLine2Start(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine2Start = point;
  return Acad::eOk;
}
AcGePoint3d AcDb2LineAngularDimension::xLine2End() const {
  assertReadEnabled();
  return mXLine2End;
}
Acad::ErrorStatus AcDb2LineAngularDimension::setXLine2End(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine2End = point;
  return Acad::eOk;
}
AcGePoint3d AcDb2LineAngularDimension::arcPoint() const {
  assertReadEnabled();
  return mArcPoint;
}
Acad::ErrorStatus AcDb2LineAngularDimension::setArcPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  mArcPoint = point;
  return Acad::eOk;
}

// The angle is in radians from 0 to pi and depends on the direction from start to end. Lines along
// (1,0) and (1,1) give pi/4, but swapping the ends of one line gives 3*pi/4. The arc point plays
// no part.
double AcDb2LineAngularDimension::subMeasurement() const {
  const AcGeVector3d first = mXLine1End - mXLine1Start;
  const AcGeVector3d second = mXLine2End - mXLine2Start;
  // A line without length has no direction, so the angle is reported as 0 instead of being
  // computed from a zero vector.
  if (first.length() < 1e-12 || second.length() < 1e-12) return 0.0;
  return first.angleTo(second);
}

Acad::ErrorStatus AcDb2LineAngularDimension::subTransformBy(const AcGeMatrix3d& xform) {
  for (AcGePoint3d* point : {&mXLine1Start, &mXLine1End, &mXLine2Start, &mXLine2End, &mArcPoint})
    *point = xform * *point;
  // Runs after the loop, so the plane receives the first point in its new position.
  transformPlane(xform, mXLine1Start);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2LineAngularDimension::subGetGeomExtents(AcDbExtents& extents) const {
  // Starts from empty extents, so a box already held by the caller's variable is replaced and not
  // enlarged.
  extents = AcDbExtents();
  for (const AcGePoint3d* point : {&mXLine1Start, &mXLine1End, &mXLine2Start, &mXLine2End, &mArcPoint})
    extents.addPoint(*point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2LineAngularDimension::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbDimension::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  // The base class data goes first, then the points in this order. dwgInFields reads the same
  // sequence, and the points carry no tags, so swapping two would exchange them silently.
  for (const AcGePoint3d* point : {&mXLine1Start, &mXLine1End, &mXLine2Start, &mXLine2End, &mArcPoint})
    filer->writePoint3d(*point);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb2LineAngularDimension::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbDimension::dwgInFields(filer);
  // When the base part fails, the points keep their old values.
  if (es != Acad::eOk) return es;
  for (AcGePoint3d* point : {&mXLine1Start, &mXLine1End, &mXLine2Start, &mXLine2End, &mArcPoint})
    filer->readPoint3d(point);
  return filer->filerStatus();
}
