/*
 * Represents a circular arc as a circle frame plus a start and an end angle in radians, running
 * counterclockwise about the frame's normal. The stored end angle may be smaller than the start,
 * so methods that need an increasing range use sweepEnd instead. Curve parameters are these
 * angles, which ties the point, distance and inverse lookups together. Transforming the arc
 * changes the frame first and then derives both angles again from the moved end points.
 */
#include <acad/AcDbArc.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntCircular.h"
#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ARC, ObjectDBX Classes)

using namespace qenacad::ent;

AcDbArc::AcDbArc() = default;
AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}
// Both angles are normalized on entry, here and in the setters, because sweepEnd adds at most one
// turn to bring the end past the start.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : mFrame(center, normal, radius), mStartAngle(normalizeAngle(startAngle)), mEndAngle(normalizeAngle(endAngle)) {}
AcDbArc::~AcDbArc() = default;

QEN_CIRCLE_FRAME_ACCESSORS(AcDbArc)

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
// An arc from 270 to 90 degrees ends at 450, giving a total angle of 180. Equal angles count as a
// full turn, not as an empty arc.
double AcDbArc::sweepEnd() const { return mEndAngle > mStartAngle ? mEndAngle : mEndAngle + kTwoPi; }
double AcDbArc::totalAngle() const {
  assertReadEnabled();
  return sweepEnd() - mStartAngle;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
  assertReadEnabled();
  param = mStartAngle;
  return Acad::eOk;
}
// The end parameter can exceed one full turn. Callers should take the range from here rather than
// from endAngle.
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
  assertReadEnabled();
  param = sweepEnd();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = mFrame.pointAt(mStartAngle);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = mFrame.pointAt(mEndAngle);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  // For the arc from 270 to 90 degrees the valid range is 270 to 450, so the point at 45 degrees
  // has parameter 405, and 45 itself is refused.
  if (param < mStartAngle - 1e-9 || param > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  point = mFrame.pointAt(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  double onCircle = 0.0;
  if (!mFrame.angleOf(point, onCircle)) return Acad::eInvalidInput;
  // Measures the angle forward from the start so that it falls in the parameter range. With the
  // start at 270 degrees, a point at 30 gives -240, which wraps to 120 and yields 390.
  const double angle = mStartAngle + normalizeAngle(onCircle - mStartAngle);
  if (angle > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  param = angle;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (param < mStartAngle - 1e-9 || param > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  dist = (param - mStartAngle) * mFrame.radius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getArea(double& area) const {
  assertReadEnabled();
  // The circular segment between the arc and its chord.
  const double theta = sweepEnd() - mStartAngle;
  // Sector less triangle: radius 2 and a half turn give 0.5 * 4 * (pi - 0), about 6.28. For a full
  // turn the sine term vanishes and the whole disc remains.
  area = 0.5 * mFrame.radius * mFrame.radius * (theta - std::sin(theta));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& xform) {
  // The end points must be taken before transformBy changes the frame they are computed from.
  const AcGePoint3d start = xform * mFrame.pointAt(mStartAngle);
  const AcGePoint3d end = xform * mFrame.pointAt(mEndAngle);
  // If the frame refuses the matrix, the method leaves before either angle is touched.
  if (!mFrame.transformBy(xform)) return Acad::eCannotScaleNonUniformly;
  // A mirror reverses the sense of the arc: it runs from the image of the end.
  const bool mirrored = linearDet(xform) < 0;
  // The angles are measured again in the axes of the new normal, since the transform may have
  // turned those axes. In a mirrored arc the two end points swap roles to keep the run
  // counterclockwise.
  mStartAngle = angleInEcs(mFrame.normal, (mirrored ? end : start) - mFrame.center);
  mEndAngle = angleInEcs(mFrame.normal, (mirrored ? start : end) - mFrame.center);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGeomExtents(AcDbExtents& extents) const {
  extents = mFrame.extents(mStartAngle, sweepEnd());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  gripPoints.append(mFrame.pointAt(mStartAngle));
  // Using sweepEnd puts the middle on the arc: for 270 to 90 degrees it is (270 + 450) / 2 = 360,
  // where the stored end angle would give 180, on the opposite side.
  gripPoints.append(mFrame.pointAt((mStartAngle + sweepEnd()) / 2.0));
  gripPoints.append(mFrame.pointAt(mEndAngle));
  gripPoints.append(mFrame.center);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d&,
                                             const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
  switch (osnapMode) {
    case AcDb::kOsModeCen: snapPoints.append(mFrame.center); break;
    case AcDb::kOsModeEnd:
      snapPoints.append(mFrame.pointAt(mStartAngle));
      snapPoints.append(mFrame.pointAt(mEndAngle));
      break;
    case AcDb::kOsModeMid: snapPoints.append(mFrame.pointAt((mStartAngle + sweepEnd()) / 2.0)); break;
    // Other snap modes add no points and still count as success.
    default: break;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  mFrame.dwgOut(filer);
  // DWG keeps the angles in radians as stored, while the DXF methods convert to and from degrees.
  filer->writeDouble(mStartAngle);
  filer->writeDouble(mEndAngle);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  mFrame.dwgIn(filer);
  filer->readDouble(&mStartAngle);
  filer->readDouble(&mEndAngle);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  // The circle data goes out ahead of the arc's own subclass marker, and dxfInFields reads the two
  // parts in that same order.
  mFrame.dxfOut(filer);
  filer->writeString(AcDb::kDxfSubclass, L"AcDbArc");
  filer->writeDouble(AcDb::kDxfAngle, mStartAngle * 180.0 / kPi);
  filer->writeDouble(AcDb::DxfCode(AcDb::kDxfAngle + 1), mEndAngle * 180.0 / kPi);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  if ((es = mFrame.dxfIn(filer)) != Acad::eOk) return es;
  return readDxfGroups(filer, L"AcDbArc", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfAngle: mStartAngle = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      case AcDb::kDxfAngle + 1: mEndAngle = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      default: return false;
    }
  });
}

bool AcDbArc::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  const Ecs ecs = ecsOf(mFrame.normal);
  // The drawing call takes a start direction and a sweep, so the start angle is turned into a
  // vector in the plane of the arc's normal.
  const AcGeVector3d startVector = ecs.xAxis * std::cos(mStartAngle) + ecs.yAxis * std::sin(mStartAngle);
  mode->subEntityTraits().setThickness(mFrame.thickness);
  mode->geometry().circularArc(mFrame.center, mFrame.radius, mFrame.normal, startVector, totalAngle());
  return true;
}
