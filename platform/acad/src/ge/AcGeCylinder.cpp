/*
 * Models a cylinder by a radius, an axis through an origin, a height interval and an angle range
 * measured from a reference axis. The set methods validate and normalise the input, and the
 * constructors that take arguments throw when set reports an error. The line intersection and
 * closest point rebuild a RevolutionFrame from the stored members, so they see the latest radius,
 * heights and angles without any cached state.
 */
#include <acad/AcGeCylinder.h>

#include <acad/AcGeLinearEnt3d.h>

#include "GeRevolution.h"

#include <cmath>
#include <stdexcept>

using qenacad::ge::RevolutionFrame;

using qenacad::ge::makeFrame;

AcGeCylinder::AcGeCylinder() = default;

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry) {
  if (set(radius, origin, axisOfSymmetry) != AcGe::kOk) throw std::invalid_argument("AcGeCylinder: zero axis");
}

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                           const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle,
                           double endAngle) {
  if (set(radius, origin, axisOfSymmetry, refAxis, height, startAngle, endAngle) != AcGe::kOk)
    throw std::invalid_argument("AcGeCylinder: zero axis");
}

AcGeError AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry) {
  // Any perpendicular of the axis will do as reference here, because the full turn is covered.
  return set(radius, origin, axisOfSymmetry, axisOfSymmetry.perpVector(), AcGeInterval(), 0.0,
             qenacad::ge::kTwoPi);
}

AcGeError AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                            const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle,
                            double endAngle) {
  RevolutionFrame frame;
  // The axes are checked before any member is written, so a failed call keeps the old cylinder. A
  // negative radius is not an error; its sign is dropped.
  if (!frame.setAxes(axisOfSymmetry, refAxis)) return AcGe::kDegenerateGeometry;
  frame.setAngles(startAngle, endAngle);
  mRadius = std::fabs(radius);
  mOrigin = origin;
  mAxis = frame.axis;
  mRef = frame.ref;
  mHeight = height;
  mStartAngle = frame.startAngle;
  mEndAngle = frame.endAngle;
  return AcGe::kOk;
}

AcGePoint3d AcGeCylinder::origin() const { return mOrigin; }
AcGeVector3d AcGeCylinder::axisOfSymmetry() const { return mAxis; }
AcGeVector3d AcGeCylinder::refAxis() const { return mRef; }

void AcGeCylinder::getAngles(double& startAngle, double& endAngle) const {
  startAngle = mStartAngle;
  endAngle = mEndAngle;
}

// Closure concerns only the turn around the axis; the height interval plays no part.
bool AcGeCylinder::isClosed() const {
  return makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle).isFullTurn();
}

AcGeCylinder& AcGeCylinder::setRadius(double radius) {
  mRadius = std::fabs(radius);
  return *this;
}

AcGeCylinder& AcGeCylinder::setHeight(const AcGeInterval& height) {
  mHeight = height;
  return *this;
}

AcGeCylinder& AcGeCylinder::setAngles(double startAngle, double endAngle) {
  // Only the angle handling of the frame is wanted here, so that this setter stores angles in the
  // same form as set.
  RevolutionFrame frame;
  frame.setAngles(startAngle, endAngle);
  mStartAngle = frame.startAngle;
  mEndAngle = frame.endAngle;
  return *this;
}

bool AcGeCylinder::intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                                 const AcGeTol& tol) const {
  numInt = 0;
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  const AcGePoint3d base = linEnt.pointOnLine();
  const AcGeVector3d dir = linEnt.direction();
  // Removing the axis part of both the base point and the direction reduces the problem to a line
  // against a circle.
  const AcGeVector3d q = frame.perpOf(base);
  const AcGeVector3d d = dir - mAxis * dir.dotProduct(mAxis);
  const double a = d.lengthSqrd();
  // A line along the axis either misses the surface or lies in it, so there are no separate
  // crossings to return. This also keeps a above zero for the divisions below.
  if (a <= tol.equalVector() * tol.equalVector()) return false;
  const double b = q.dotProduct(d);
  const double c = q.lengthSqrd() - mRadius * mRadius;
  // With b as half the linear factor, radius 5, base (-10, 3) and direction (1, 0) across the axis
  // give a = 1, b = -10, c = 84. The discriminant is 16 and t is 6 and 14, which are the points at
  // x = -4 and x = 4.
  const double disc = b * b - a * c;
  if (disc < 0.0) return false;
  const double root = std::sqrt(disc);
  double lower, upper;
  qenacad::ge::paramRange(linEnt, lower, upper);
  // The numerically stable form of the two roots, in ascending order.
  const double t0 = (-b - root) / a, t1 = (-b + root) / a;
  const double params[2] = {t0, t1};
  AcGePoint3d* out[2] = {&p1, &p2};
  // A zero root is a tangent line, whose double solution is tried once.
  for (int i = 0; i < (root == 0.0 ? 1 : 2); ++i) {
    const double t = params[i];
    // Roots outside the entity's own range are dropped, with the point tolerance as slack at both
    // ends. numInt grows only for accepted hits, so a single hit is stored in p1.
    if (t < lower - tol.equalPoint() || t > upper + tol.equalPoint()) continue;
    const AcGePoint3d pnt = base + dir * t;
    if (!mHeight.contains(frame.heightOf(pnt), tol) || !frame.containsAngle(frame.angleOf(pnt))) continue;
    *out[numInt++] = pnt;
  }
  return numInt > 0;
}

AcGePoint3d AcGeCylinder::closestPointTo(const AcGePoint3d& pnt, const AcGeTol&) const {
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  // Height and angle are independent on a cylinder, so the height can be clamped once and the
  // search left to run over angles alone.
  const double height = mHeight.clamp(frame.heightOf(pnt));
  return qenacad::ge::nearestOverAngles(
      frame, pnt, [&](double angle) { return mOrigin + mAxis * height + frame.radial(angle) * mRadius; });
}

AcGeCylinder& AcGeCylinder::transformBy(const AcGeMatrix3d& xfm) {
  // The height interval follows the axis: heights scale, and the axis' own direction is kept.
  const double scale = qenacad::ge::transformFrame(xfm, mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  // The radius has to grow with the heights, or the shape would change its proportions.
  mRadius *= scale;
  mHeight = qenacad::ge::scaledInterval(mHeight, scale);
  return *this;
}
