/*
 * Implements a circle as a curve whose geometry sits in one CircleFrame, mFrame, which also does
 * the transforming and filing. The curve parameter is the angle in radians from the frame's X
 * axis, running from 0 to two pi. Grip points have a fixed order, which grip editing and quadrant
 * snapping both rely on. Filing handles the base class part first and then the frame, in both
 * directions.
 */
#include <acad/AcDbCircle.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntCircular.h"
#include "EntGeometry.h"
#include "EntStartup.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, CIRCLE,
                        ObjectDBX Classes)

using namespace qenacad::ent;

AcDbCircle::AcDbCircle() = default;
AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : mFrame(center, normal, radius) {}
AcDbCircle::~AcDbCircle() = default;

QEN_CIRCLE_FRAME_ACCESSORS(AcDbCircle)

double AcDbCircle::circumference() const {
  assertReadEnabled();
  return kTwoPi * mFrame.radius;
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
// The curve is closed, so the end is evaluated at 0 as well; this makes it equal the start point
// exactly, where an angle of two pi would bring in rounding.
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  // The small margin lets through parameters that rounding has pushed just past either end.
  if (param < -1e-9 || param > kTwoPi + 1e-9) return Acad::eInvalidInput;
  point = mFrame.pointAt(param);
  return Acad::eOk;
}
// A point that is not on the circle, within the frame's tolerance, is refused and not projected
// onto it.
Acad::ErrorStatus AcDbCircle::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  return mFrame.angleOf(point, param) ? Acad::eOk : Acad::eInvalidInput;
}
Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (param < -1e-9 || param > kTwoPi + 1e-9) return Acad::eInvalidInput;
  // Arc length is angle times radius: with radius 2, parameter pi gives about 6.283.
  dist = param * mFrame.radius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getArea(double& area) const {
  assertReadEnabled();
  area = kPi * mFrame.radius * mFrame.radius;
  return Acad::eOk;
}

// Uneven scaling would turn the circle into an ellipse, so it is refused and the frame stays
// unchanged.
Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& xform) {
  return mFrame.transformBy(xform) ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}

Acad::ErrorStatus AcDbCircle::subGetGeomExtents(AcDbExtents& extents) const {
  extents = mFrame.extents(0.0, kTwoPi);
  return Acad::eOk;
}

// Index 0 is the centre; 1 to 4 are the quadrants at +X, +Y, -X and -Y of the circle's own axes.
// For radius 5 about the origin with normal Z these are (5,0), (0,5), (-5,0) and (0,-5).
Acad::ErrorStatus AcDbCircle::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  const Ecs ecs = ecsOf(mFrame.normal);
  const AcGePoint3d& c = mFrame.center;
  const double r = mFrame.radius;
  gripPoints.append(c);
  gripPoints.append(c + ecs.xAxis * r);
  gripPoints.append(c + ecs.yAxis * r);
  gripPoints.append(c - ecs.xAxis * r);
  gripPoints.append(c - ecs.yAxis * r);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  AcGePoint3dArray grips;
  AcDbIntArray unused;
  // Grip positions are taken before any change, so the loop below works from the original
  // quadrants.
  subGetGripPoints(grips, unused, unused);
  // Checking the indices in a pass of their own means a bad one leaves the circle untouched.
  for (int index : indices)
    if (index < 0 || index >= grips.length()) return Acad::eInvalidIndex;
  for (int index : indices) {
    if (index == 0) {
      mFrame.center += offset;
      continue;
    }
    const AcGePoint3d moved = grips[index] + offset;
    const AcGeVector3d v = moved - mFrame.center;
    // Removing the part along the normal keeps the radius in the plane of the circle. With radius
    // 5, moving the grip at (5,0,0) by (3,0,4) gives 8.
    const double r = (v - mFrame.normal * v.dotProduct(mFrame.normal)).length();
    // A quadrant dragged onto the centre would give radius 0, so the old radius is kept.
    if (r > 0.0) mFrame.radius = r;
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
    snapPoints.append(mFrame.center);
  } else if (osnapMode == AcDb::kOsModeQuad) {
    for (int i = 1; i < grips.length(); ++i) snapPoints.append(grips[i]);
  } else if (osnapMode == AcDb::kOsModeNear) {
    AcGeVector3d v = pickPoint - mFrame.center;
    v -= mFrame.normal * v.dotProduct(mFrame.normal);
    // The pick point is dropped into the plane and then pulled to the radius: with radius 5 about
    // the origin and normal Z, (6,8,3) becomes (6,8,0) and then (3,4,0). A pick on the axis has no
    // single nearest point and adds none.
    if (v.length() > 0.0) snapPoints.append(mFrame.center + v * (mFrame.radius / v.length()));
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  mFrame.dwgOut(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  mFrame.dwgIn(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  mFrame.dxfOut(filer);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return mFrame.dxfIn(filer);
}

bool AcDbCircle::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  // Traits affect the geometry drawn after them, so the thickness is set before the circle.
  mode->subEntityTraits().setThickness(mFrame.thickness);
  mode->geometry().circle(mFrame.center, mFrame.radius, mFrame.normal);
  return true;
}
