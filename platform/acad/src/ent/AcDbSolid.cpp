/*
 * Implements a flat filled entity with three or four corners, held as four points, a thickness and
 * a unit normal. The corners are stored and filed in zigzag order, and outline() turns them into a
 * walk round the boundary for drawing; a triangle is a solid whose last two corners coincide.
 * Setters check their arguments before they ask for write access, and the filing methods run the
 * base class first and then read the fields in the order they were written.
 */
#include <acad/AcDbSolid.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <cmath>

#include "EntFiling.h"
#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, SOLID, ObjectDBX Classes)

AcDbSolid::AcDbSolid() = default;
AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3)
    : mPoints{pt0, pt1, pt2, pt3} {}
// The third corner is repeated, which is how outline() later recognises a triangle.
AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2)
    : mPoints{pt0, pt1, pt2, pt2} {}
AcDbSolid::~AcDbSolid() = default;

Acad::ErrorStatus AcDbSolid::getPointAt(std::uint16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index > 3) return Acad::eInvalidIndex;
  point = mPoints[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(std::uint16_t index, const AcGePoint3d& point) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mPoints[index] = point;
  return Acad::eOk;
}
double AcDbSolid::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbSolid::setThickness(double thickness) {
  // NaN and infinity are refused. Zero means flat, and a negative value extrudes against the
  // normal.
  if (!std::isfinite(thickness)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
AcGeVector3d AcDbSolid::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbSolid::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}

// Corners 0-1 and 2-3 are opposite sides running the same way, so the boundary is 0, 1, 3, 2.
// Corners (0,0), (4,0), (0,2), (4,2) give (0,0), (4,0), (4,2), (0,2); the stored order would cross
// itself.
int AcDbSolid::outline(AcGePoint3d (&points)[4]) const {
  points[0] = mPoints[0];
  points[1] = mPoints[1];
  points[2] = mPoints[3];
  points[3] = mPoints[2];
  if (!mPoints[2].isEqualTo(mPoints[3])) return 4;
  points[2] = mPoints[2];
  return 3;
}

Acad::ErrorStatus AcDbSolid::subTransformBy(const AcGeMatrix3d& xform) {
  for (AcGePoint3d& point : mPoints) point = xform * point;
  // The image of the unit normal has the scale along the normal as its length, so it is measured
  // before normalising: a uniform scale of 3 turns a thickness of 2 into 6.
  const AcGeVector3d normal = xform * mNormal;
  AcGeVector3d unit;
  if (qenacad::ent::unitDirection(normal, unit)) {
    mThickness *= normal.length();
    mNormal = unit;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  for (const AcGePoint3d& point : mPoints) {
    extents.addPoint(point);
    // With a thickness, the far face counts too, each corner being shifted along the normal.
    if (mThickness != 0.0) extents.addPoint(point + mNormal * mThickness);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  // Each grip's index is its corner's index, which subMoveGripPointsAt() relies on. A triangle
  // yields two grips at the same place.
  for (const AcGePoint3d& point : mPoints) gripPoints.append(point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // All indices are checked before any corner moves, so a bad one leaves the solid as it was.
  for (int index : indices)
    if (index < 0 || index > 3) return Acad::eInvalidIndex;
  for (int index : indices) mPoints[index] += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  for (const AcGePoint3d& point : mPoints) filer->writePoint3d(point);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  for (AcGePoint3d& point : mPoints) filer->readPoint3d(&point);
  filer->readDouble(&mThickness);
  return qenacad::ent::readUnitVector(filer, mNormal);
}

Acad::ErrorStatus AcDbSolid::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbTrace");
  // Corner i goes out under the first point code plus i; dxfInFields() subtracts that code to get
  // the index back.
  for (int i = 0; i < 4; ++i) filer->writePoint3d(AcDb::DxfCode(AcDb::kDxfXCoord + i), mPoints[i]);
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSolid::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  // The callback returns true for the groups it has taken and false for the rest.
  return qenacad::ent::readDxfGroups(filer, L"AcDbTrace", [&](const resbuf& rb) {
    if (rb.restype >= AcDb::kDxfXCoord && rb.restype <= AcDb::kDxfXCoord + 3) {
      mPoints[rb.restype - AcDb::kDxfXCoord] = qenacad::ent::pointOf(rb);
      return true;
    }
    if (rb.restype == AcDb::kDxfThickness) {
      mThickness = rb.resval.rreal;
      return true;
    }
    if (rb.restype == AcDb::kDxfNormalX) {
      qenacad::ent::dxfUnitVector(filer, rb, mNormal);
      return true;
    }
    return false;
  });
}

bool AcDbSolid::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  AcGePoint3d points[4];
  const int count = outline(points);
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  // The fill type and thickness traits are saved here and put back after the polygon, so that
  // later geometry does not inherit them.
  const AcGiFillType fill = traits.fillType();
  const double thickness = traits.thickness();
  traits.setFillType(kAcGiFillAlways);
  if (mThickness != 0.0) traits.setThickness(mThickness);
  mode->geometry().polygon(static_cast<std::uint32_t>(count), points);
  traits.setFillType(fill);
  traits.setThickness(thickness);
  return true;
}
