/*
 * Represents an ellipse or elliptical arc by centre, unit normal, major axis vector, radius ratio
 * and a start and end parameter. Input from the constructor and from both file formats goes
 * through set, which checks the values together before storing them. The start is kept in [0, 2
 * pi), and an end below it means the arc passes through zero; sweepEnd unwraps that end for
 * evaluation, area and extents. The minor axis is not stored but derived from normal, major axis
 * and ratio.
 */
#include <acad/AcDbEllipse.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <algorithm>
#include <cmath>
#include <limits>

ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, ELLIPSE,
                        ObjectDBX Classes)

using namespace qenacad::ent;

namespace {

// The end angle as kept: a full turn stays 2 pi, other angles come into [0, 2 pi).
double keepEnd(double start, double end) {
  // The full turn must be caught before reduction: from 1 to 1 + 2 pi, normalizing the end would
  // give 1 and lose the sweep.
  if (std::fabs(end - start) >= kTwoPi - 1e-12) return start + kTwoPi;
  return normalizeAngle(end);
}

}  // namespace

AcDbEllipse::AcDbEllipse() = default;
AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
  // A constructor cannot return a status, so rejected input leaves the default shape, placed at
  // the given centre.
  if (set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle) != Acad::eOk) mCenter = center;
}
AcDbEllipse::~AcDbEllipse() = default;

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
  AcGeVector3d n;
  // The negated comparisons also reject NaN, for which each ordinary comparison is false. The
  // perpendicularity limit scales with the major axis, so large and small ellipses are judged
  // alike.
  if (!unitDirection(unitNormal, n) || !(majorAxis.length() >= 1e-12) || !std::isfinite(majorAxis.length()) ||
      std::fabs(n.dotProduct(majorAxis)) > 1e-9 * majorAxis.length() || !(radiusRatio > 0.0) || radiusRatio > 1.0 ||
      !std::isfinite(startAngle) || !std::isfinite(endAngle))
    return Acad::eInvalidInput;
  // Start and end are brought into range together: a full turn is told from the sweep before
  // either is reduced, within the rounding of their magnitude.
  const double sweep = endAngle - startAngle;
  // Large angles carry larger rounding errors. For angles near 1e6 the second term is about
  // 1.8e-9, far above the fixed 1e-12.
  const double tol = 1e-12 + 8 * std::numeric_limits<double>::epsilon() *
                                 std::max(std::fabs(startAngle), std::fabs(endAngle));
  assertWriteEnabled();
  mCenter = center;
  mNormal = n;
  mMajor = majorAxis;
  mRatio = radiusRatio;
  mStart = normalizeAngle(startAngle);
  // From pi to 3 pi is stored as exactly that, a closed ellipse; from 5.5 to 7.0 is stored as 5.5
  // and about 0.717.
  mEnd = std::fabs(sweep) >= kTwoPi - tol ? mStart + kTwoPi : normalizeAngle(endAngle);
  return Acad::eOk;
}

AcGePoint3d AcDbEllipse::center() const {
  assertReadEnabled();
  return mCenter;
}
Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& center) {
  assertWriteEnabled();
  mCenter = center;
  return Acad::eOk;
}
AcGeVector3d AcDbEllipse::normal() const {
  assertReadEnabled();
  return mNormal;
}
AcGeVector3d AcDbEllipse::majorAxis() const {
  assertReadEnabled();
  return mMajor;
}
AcGeVector3d AcDbEllipse::minorAxis() const {
  assertReadEnabled();
  // The cross product is as long as the major axis, since the normal is a perpendicular unit
  // vector. Normal (0,0,1), major (4,0,0) and ratio 0.5 give (0,2,0).
  return mNormal.crossProduct(mMajor) * mRatio;
}
double AcDbEllipse::radiusRatio() const {
  assertReadEnabled();
  return mRatio;
}
Acad::ErrorStatus AcDbEllipse::setRadiusRatio(double ratio) {
  if (!(ratio > 0.0) || ratio > 1.0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mRatio = ratio;
  return Acad::eOk;
}
double AcDbEllipse::startAngle() const {
  assertReadEnabled();
  return mStart;
}
double AcDbEllipse::endAngle() const {
  assertReadEnabled();
  return mEnd;
}
Acad::ErrorStatus AcDbEllipse::setStartAngle(double angle) {
  assertWriteEnabled();
  // Has to be asked before the start changes, because closure is judged from the distance between
  // start and end. A closed ellipse then stays closed by moving its end along.
  const bool full = isClosed();
  mStart = normalizeAngle(angle);
  if (full) mEnd = mStart + kTwoPi;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::setEndAngle(double angle) {
  assertWriteEnabled();
  mEnd = keepEnd(mStart, angle);
  return Acad::eOk;
}
bool AcDbEllipse::isNull() const {
  assertReadEnabled();
  return mMajor.length() < 1e-12;
}
bool AcDbEllipse::isClosed() const {
  assertReadEnabled();
  return mEnd - mStart >= kTwoPi - 1e-12;
}
// Gives an end above the start: start 5.5 and end 1.0 yield about 7.283, so the sweep is a plain
// difference.
double AcDbEllipse::sweepEnd() const { return mEnd > mStart ? mEnd : mEnd + kTwoPi; }

AcGePoint3d AcDbEllipse::pointAt(double param) const {
  // The parameter is not the geometric angle from the centre. With major (4,0,0) and ratio 0.5,
  // pi/4 gives about (2.83, 1.41), which lies at roughly 27 degrees.
  return mCenter + mMajor * std::cos(param) + mNormal.crossProduct(mMajor) * (mRatio * std::sin(param));
}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
  assertReadEnabled();
  param = mStart;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
  assertReadEnabled();
  param = sweepEnd();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(mStart);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(sweepEnd());
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  // Parameters are not wrapped. For an arc from 5.5 to 1.0 the accepted range is 5.5 to about
  // 7.283, and 1.0 itself is refused.
  if (param < mStart - 1e-9 || param > sweepEnd() + 1e-9) return Acad::eInvalidInput;
  point = pointAt(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getArea(double& area) const {
  assertReadEnabled();
  const double a = mMajor.length();
  const double b = a * mRatio;
  // The sector swept from the centre plus the triangle closing the chord back to it.
  const double t0 = mStart;
  const double t1 = sweepEnd();
  const double sector = 0.5 * a * b * (t1 - t0);
  // The triangle is signed: above half a turn the sine is negative and the subtraction adds area.
  // For a = 4, b = 2 and a quarter turn, the sector is 6.28 and the triangle 4, leaving 2.28
  // between arc and chord.
  const double triangle = 0.5 * a * b * std::sin(t1 - t0);
  area = isClosed() ? kPi * a * b : sector - triangle;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& xform) {
  double scale = 1.0;
  // Tested before any member changes, so a refused matrix leaves the ellipse as it was. Under
  // uniform scaling the radius ratio holds and needs no update.
  if (!uniformScaleOf(xform, scale)) return Acad::eCannotScaleNonUniformly;
  const AcGeVector3d major = xform * mMajor;
  // Left without the ratio, because it serves only to rebuild the normal.
  AcGeVector3d minor = xform * mNormal.crossProduct(mMajor);
  const bool mirrored = linearDet(xform) < 0;
  if (mirrored) {
    // Points c + A cos t + B sin t = c + A cos(-t) + (-B) sin(-t): the parameter range turns.
    minor = -minor;
    // Both old parameters are saved before mStart is overwritten, as sweepEnd depends on it. An
    // arc from 0.5 to 2.0 becomes about 4.283 to 5.783, with the sweep of 1.5 kept.
    const double start = mStart;
    const double end = sweepEnd();
    mStart = normalizeAngle(-end);
    mEnd = keepEnd(mStart, mStart + (end - start));
  }
  mCenter = xform * mCenter;
  mMajor = major;
  // With the minor axis flipped for a mirror, reflecting y to -y in the XY plane keeps the normal
  // at +Z.
  mNormal = unitNormal(major.crossProduct(minor));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  addEllipticArcExtents(extents, mCenter, mMajor, mNormal.crossProduct(mMajor) * mRatio, mStart, sweepEnd());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  const AcGeVector3d minor = mNormal.crossProduct(mMajor) * mRatio;
  // Centre first, then the four axis ends starting at the major axis. The ends are given even
  // where a partial arc does not reach them.
  gripPoints.append(mCenter);
  gripPoints.append(mCenter + mMajor);
  gripPoints.append(mCenter + minor);
  gripPoints.append(mCenter - mMajor);
  gripPoints.append(mCenter - minor);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mCenter);
  filer->writeVector3d(mNormal);
  filer->writeVector3d(mMajor);
  filer->writeDouble(mRatio);
  filer->writeDouble(mStart);
  filer->writeDouble(mEnd);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  AcGePoint3d center;
  AcGeVector3d normal;
  AcGeVector3d major;
  double ratio = 1.0;
  double start = 0.0;
  double end = 0.0;
  filer->readPoint3d(&center);
  filer->readVector3d(&normal);
  filer->readVector3d(&major);
  filer->readDouble(&ratio);
  filer->readDouble(&start);
  filer->readDouble(&end);
  // A failed read is reported with the filer's own status before the half-filled locals can reach
  // set.
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // Values go through the same checks as a call from code; members of this class change only if
  // the whole set is valid.
  if (set(center, normal, major, ratio, start, end) != Acad::eOk) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbEllipse");
  filer->writePoint3d(AcDb::kDxfXCoord, mCenter);
  filer->writeVector3d(AcDb::DxfCode(11), mMajor);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeDouble(AcDb::kDxfReal, mRatio);
  filer->writeDouble(AcDb::DxfCode(41), mStart);
  filer->writeDouble(AcDb::DxfCode(42), mEnd);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // Starting from the current members lets a group missing from the file keep its present value.
  AcGePoint3d center = mCenter;
  AcGeVector3d major = mMajor;
  AcGeVector3d normal = mNormal;
  double ratio = mRatio;
  double start = mStart;
  double end = mEnd;
  es = readDxfGroups(filer, L"AcDbEllipse", [&](const resbuf& rb) {
    // Groups may come in any order, since the values are only collected here and checked together
    // afterwards.
    switch (rb.restype) {
      case AcDb::kDxfXCoord: center = pointOf(rb); return true;
      case 11: major = vectorOf(rb); return true;
      case AcDb::kDxfNormalX: normal = vectorOf(rb); return true;
      case AcDb::kDxfReal: ratio = rb.resval.rreal; return true;
      case 41: start = rb.resval.rreal; return true;
      case 42: end = rb.resval.rreal; return true;
      default: return false;
    }
  });
  if (es != Acad::eOk) return es;
  if (set(center, normal, major, ratio, start, end) != Acad::eOk) {
    filer->setError(Acad::eInvalidInput, L"invalid ellipse");
    return Acad::eInvalidInput;
  }
  return Acad::eOk;
}

bool AcDbEllipse::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  const double major = mMajor.length();
  // The drawing call takes two radii and a rotation in the plane of the normal, so the major axis
  // vector is split into its length and its angle.
  mode->geometry().ellipticalArc(mCenter, mNormal, major, major * mRatio, mStart, mEnd, angleInEcs(mNormal, mMajor));
  return true;
}
