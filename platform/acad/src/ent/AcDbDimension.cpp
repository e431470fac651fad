/*
 * Holds the state shared by dimension types: plane normal, elevation, text override, style and
 * three colours. Accessors check the open mode before touching a member, and the measured value
 * comes from subMeasurement. The DWG methods extend those of AcDbEntity and depend on writing and
 * reading the fields in one order.
 */
#include <acad/AcDbDimension.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>

#include "EntFiling.h"
#include "EntGeometry.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDimension, AcDbEntity)

using namespace qenacad::ent;

AcDbDimension::AcDbDimension() {
  mDimclrd.setByBlock();
  mDimclre.setByBlock();
  mDimclrt.setByBlock();
}

AcDbDimension::~AcDbDimension() = default;

AcGeVector3d AcDbDimension::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbDimension::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  // The direction is checked before write access is asserted, so a rejected vector leaves the
  // object untouched. The stored normal has unit length, which transformPlane relies on when it
  // computes the elevation.
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}
double AcDbDimension::elevation() const {
  assertReadEnabled();
  return mElevation;
}
Acad::ErrorStatus AcDbDimension::setElevation(double elevation) {
  assertWriteEnabled();
  mElevation = elevation;
  return Acad::eOk;
}

const ACHAR* AcDbDimension::dimensionText() const {
  assertReadEnabled();
  return mText.c_str();
}
Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* text) {
  assertWriteEnabled();
  // Null is stored as an empty string, since a wide string cannot be assigned from a null pointer.
  mText = text != nullptr ? text : L"";
  return Acad::eOk;
}

AcDbObjectId AcDbDimension::dimensionStyle() const {
  assertReadEnabled();
  return mDimStyle;
}
Acad::ErrorStatus AcDbDimension::setDimensionStyle(AcDbObjectId styleId) {
  assertWriteEnabled();
  mDimStyle = styleId;
  return Acad::eOk;
}

AcCmColor AcDbDimension::dimclrd() const {
  assertReadEnabled();
  return mDimclrd;
}
Acad::ErrorStatus AcDbDimension::setDimclrd(const AcCmColor& color) {
  assertWriteEnabled();
  mDimclrd = color;
  return Acad::eOk;
}
AcCmColor AcDbDimension::dimclre() const {
  assertReadEnabled();
  return mDimclre;
}
Acad::ErrorStatus AcDbDimension::setDimclre(const AcCmColor& color) {
  assertWriteEnabled();
  mDimclre = color;
  return Acad::eOk;
}
AcCmColor AcDbDimension::dimclrt() const {
  assertReadEnabled();
  return mDimclrt;
}
Acad::ErrorStatus AcDbDimension::setDimclrt(const AcCmColor& color) {
  assertWriteEnabled();
  mDimclrt = color;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::measurement(double& value) const {
  assertReadEnabled();
  value = subMeasurement();
  return Acad::eOk;
}

void AcDbDimension::subSetDatabaseDefaults(AcDbDatabase* database) {
  if (database != nullptr) mDimStyle = database->dimstyle();
}

void AcDbDimension::transformPlane(const AcGeMatrix3d& xform, const AcGePoint3d& transformedPointOnPlane) {
  const AcGeVector3d normal = xform * mNormal;
  // Scaling changes the length of the normal, so it is made unit again: a scale of 2 turns (0,0,1)
  // into (0,0,2), stored as (0,0,1). A vector that collapses to almost nothing is ignored and the
  // old normal stays.
  if (normal.length() > 1e-12) mNormal = normal / normal.length();
  // Must follow the normal update, as elevation is the distance of the plane from the origin along
  // the new normal. With normal (0,0,1) and point (3,4,5) it becomes 5.
  mElevation = mNormal.dotProduct(transformedPointOnPlane.asVector());
}

Acad::ErrorStatus AcDbDimension::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeVector3d(mNormal);
  filer->writeDouble(mElevation);
  filer->writeString(mText);
  filer->writeHardPointerId(mDimStyle);
  // The colour order here has to match the loop in dwgInFields, because the stream holds no field
  // names.
  for (const AcCmColor* color : {&mDimclrd, &mDimclre, &mDimclrt})
    if ((es = color->dwgOut(filer)) != Acad::eOk) return es;
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDimension::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readDouble(&mElevation);
  filer->readString(mText);
  // The filer reads into a hard pointer id, which is then assigned to the plain id member.
  AcDbHardPointerId style;
  filer->readHardPointerId(&style);
  mDimStyle = style;
  for (AcCmColor* color : {&mDimclrd, &mDimclre, &mDimclrt})
    if ((es = color->dwgIn(filer)) != Acad::eOk) return es;
  return filer->filerStatus();
}
