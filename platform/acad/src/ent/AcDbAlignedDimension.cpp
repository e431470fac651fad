/*
 * Holds the three points that define a dimension measured straight between two of them, with the
 * third fixing where the dimension line runs. The measured value and the extents are computed from
 * these points on demand, so moving a point needs no further update here. Text, style and the
 * dimension's plane are handled through AcDbDimension. The filing methods call the base class
 * first and then handle this class's own fields in a fixed order.
 */
#include <acad/AcDbAlignedDimension.h>

#include <acad/AcDbDwgFiler.h>

#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbDimension, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0,
                        DIMENSION, ObjectDBX Classes)

AcDbAlignedDimension::AcDbAlignedDimension() = default;

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                                           const AcGePoint3d& dimLinePoint, const ACHAR* dimText,
                                           AcDbObjectId dimStyle)
    : mXLine1Point(xLine1Point), mXLine2Point(xLine2Point), mDimLinePoint(dimLinePoint) {
  setDimensionText(dimText);
  setDimensionStyle(dimStyle);
}

AcDbAlignedDimension::~AcDbAlignedDimension() = default;

AcGePoint3d AcDbAlignedDimension::xLine1Point() const {
  assertReadEnabled();
  return mXLine1Point;
}
Acad::ErrorStatus AcDbAlignedDimension::setXLine1Point(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine1Point = point;
  return Acad::eOk;
}
AcGePoint3d AcDbAlignedDimension::xLine2Point() const {
  assertReadEnabled();
  return mXLine2Point;
}
Acad::ErrorStatus AcDbAlignedDimension::setXLine2Point(const AcGePoint3d& point) {
  assertWriteEnabled();
  mXLine2Point = point;
  return Acad::eOk;
}
AcGePoint3d AcDbAlignedDimension::dimLinePoint() const {
  assertReadEnabled();
  return mDimLinePoint;
}
Acad::ErrorStatus AcDbAlignedDimension::setDimLinePoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  mDimLinePoint = point;
  return Acad::eOk;
}
double AcDbAlignedDimension::oblique() const {
  assertReadEnabled();
  return mOblique;
}
Acad::ErrorStatus AcDbAlignedDimension::setOblique(double angle) {
  assertWriteEnabled();
  mOblique = angle;
  return Acad::eOk;
}

// This is the true 3D distance, whatever the position of the dimension line.
double AcDbAlignedDimension::subMeasurement() const { return mXLine1Point.distanceTo(mXLine2Point); }

Acad::ErrorStatus AcDbAlignedDimension::subTransformBy(const AcGeMatrix3d& xform) {
  mXLine1Point = xform * mXLine1Point;
  mXLine2Point = xform * mXLine2Point;
  mDimLinePoint = xform * mDimLinePoint;
  // The plane is updated from the first point after its move, so this call has to follow the point
  // updates.
  transformPlane(xform, mXLine1Point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  extents.addPoint(mXLine1Point);
  extents.addPoint(mXLine2Point);
  extents.addPoint(mDimLinePoint);
  // The dimension line runs through the dimension-line point beside both measured points.
  const AcGeVector3d along = mXLine2Point - mXLine1Point;
  // Coincident measured points give no direction to divide by, so the box then covers just the
  // three stored points.
  if (along.length() > 1e-12) {
    const AcGeVector3d unit = along / along.length();
    // Removes the part of the offset that runs along the measured direction. For points (0,0,0)
    // and (10,0,0) with the line point at (4,3,0), toLine is (0,3,0) and the line's ends are
    // (0,3,0) and (10,3,0).
    const AcGeVector3d toLine = (mDimLinePoint - mXLine1Point) - unit * unit.dotProduct(mDimLinePoint - mXLine1Point);
    extents.addPoint(mXLine1Point + toLine);
    extents.addPoint(mXLine2Point + toLine);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbDimension::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  // dwgInFields reads by position, so a change to this order must be made in both methods.
  filer->writePoint3d(mXLine1Point);
  filer->writePoint3d(mXLine2Point);
  filer->writePoint3d(mDimLinePoint);
  filer->writeDouble(mOblique);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbAlignedDimension::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbDimension::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  filer->readPoint3d(&mXLine1Point);
  filer->readPoint3d(&mXLine2Point);
  filer->readPoint3d(&mDimLinePoint);
  filer->readDouble(&mOblique);
  return filer->filerStatus();
}
