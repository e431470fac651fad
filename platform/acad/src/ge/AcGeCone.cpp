/*
 * Models a cone by a base circle, a unit half-angle pair, an axis, a height interval and an angle
 * range. Heights are measured along the axis from the base origin, and the radius at height h is
 * the base radius plus h times the tangent of the half angle. Both constructors go through set,
 * which validates and normalises, and throw when it fails. The geometric queries rebuild a
 * RevolutionFrame from the stored members and limit heights to one side of the apex.
 */
#include <acad/AcGeCone.h>

#include <acad/AcGeLinearEnt3d.h>

#include "GeRevolution.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using qenacad::ge::RevolutionFrame;

using qenacad::ge::makeFrame;

AcGeCone::AcGeCone() = default;

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry) {
  if (set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry) != AcGe::kOk)
    throw std::invalid_argument("AcGeCone: degenerate half angle or axis");
}

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                   double startAngle, double endAngle) {
  if (set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAngle, endAngle) !=
      AcGe::kOk)
    throw std::invalid_argument("AcGeCone: degenerate half angle or axis");
}

AcGeError AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry) {
  // The short form picks some perpendicular of the axis as the zero direction and takes the full
  // turn.
  return set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, axisOfSymmetry.perpVector(),
             AcGeInterval(), 0.0, qenacad::ge::kTwoPi);
}

AcGeError AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                        double startAngle, double endAngle) {
  const double norm = std::hypot(cosineAngle, sineAngle);
  // The cosine must be positive, since the tangent divides by it. The negated tests also turn away
  // NaN. The sine may be negative, which makes the cone narrow along its axis.
  if (!(cosineAngle > 0.0) || !(norm > 0.0)) return AcGe::k0Arg1;
  RevolutionFrame frame;
  if (!frame.setAxes(axisOfSymmetry, refAxis)) return AcGe::kDegenerateGeometry;
  frame.setAngles(startAngle, endAngle);
  // Nothing is stored before all checks have passed, so a failing call leaves the cone as it was.
  // The pair is scaled to unit length: 3 and 4 become 0.6 and 0.8.
  mCosine = cosineAngle / norm;
  mSine = sineAngle / norm;
  mBaseRadius = std::fabs(baseRadius);
  mOrigin = baseOrigin;
  mAxis = frame.axis;
  mRef = frame.ref;
  mHeight = height;
  mStartAngle = frame.startAngle;
  mEndAngle = frame.endAngle;
  return AcGe::kOk;
}

double AcGeCone::halfAngle() const { return std::atan2(mSine, mCosine); }

void AcGeCone::getHalfAngle(double& cosineAngle, double& sineAngle) const {
  cosineAngle = mCosine;
  sineAngle = mSine;
}

AcGePoint3d AcGeCone::apex() const {
  // With a zero sine the sides are parallel and there is no apex, so the base origin stands in and
  // the division is avoided.
  if (mSine == 0.0) return mOrigin;
  // The radius reaches zero here. Base radius 3 with cosine 0.6 and sine 0.8 puts the apex 2.25
  // behind the base; a negative sine puts it ahead.
  return mOrigin - mAxis * (mBaseRadius * mCosine / mSine);
}

void AcGeCone::getAngles(double& startAngle, double& endAngle) const {
  startAngle = mStartAngle;
  endAngle = mEndAngle;
}

bool AcGeCone::isClosed() const { return makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle).isFullTurn(); }

AcGeCone& AcGeCone::setBaseRadius(double radius) {
  mBaseRadius = std::fabs(radius);
  return *this;
}

AcGeCone& AcGeCone::setHeight(const AcGeInterval& height) {
  mHeight = height;
  return *this;
}

AcGeCone& AcGeCone::setAngles(double startAngle, double endAngle) {
  // A scratch frame serves only to normalise the angles in the same way as set does; its axes are
  // not used.
  RevolutionFrame frame;
  frame.setAngles(startAngle, endAngle);
  mStartAngle = frame.startAngle;
  mEndAngle = frame.endAngle;
  return *this;
}

// Gives the usable heights, with infinities for open ends, cut off at the apex so that only the
// nappe holding the base remains. For base radius 3, cosine 0.6 and sine 0.8 the lower limit is at
// least -2.25.
void AcGeCone::heightRange(double& lower, double& upper) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  lower = mHeight.isBoundedBelow() ? mHeight.lowerBound() : -inf;
  upper = mHeight.isBoundedAbove() ? mHeight.upperBound() : inf;
  if (mSine > 0.0) lower = std::max(lower, -mBaseRadius * mCosine / mSine);
  if (mSine < 0.0) upper = std::min(upper, -mBaseRadius * mCosine / mSine);
}

bool AcGeCone::intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                             const AcGeTol& tol) const {
  numInt = 0;
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  const AcGePoint3d base = linEnt.pointOnLine();
  const AcGeVector3d dir = linEnt.direction();
  const double tangent = mSine / mCosine;
  // |perp(base + t dir)|^2 = (baseRadius + tan * height(t))^2, a quadratic in t.
  const AcGeVector3d q = frame.perpOf(base);
  const AcGeVector3d d = dir - mAxis * dir.dotProduct(mAxis);
  const double k0 = mBaseRadius + tangent * frame.heightOf(base);
  const double k1 = tangent * dir.dotProduct(mAxis);
  // The equation is a t^2 + 2 b t + c = 0, with b as half the linear factor. For base radius 1,
  // tangent 1 and a line crossing the axis at base height from 5 away, a = 1, b = -5 and c = 24,
  // so t is 4 and 6.
  const double a = d.lengthSqrd() - k1 * k1;
  const double b = q.dotProduct(d) - k0 * k1;
  const double c = q.lengthSqrd() - k0 * k0;
  double params[2];
  int count = 0;
  // A line parallel to a generator has no squared term, which leaves one root. If the linear term
  // vanishes too, there is no single crossing to report.
  if (std::fabs(a) <= 1e-14) {
    if (std::fabs(b) <= 1e-14) return false;
    params[count++] = -c / (2.0 * b);
  } else {
    const double disc = b * b - a * c;
    if (disc < 0.0) return false;
    const double root = std::sqrt(disc);
    const double t0 = (-b - root) / a, t1 = (-b + root) / a;
    // For a line steeper than the sides a is negative and the two roots swap, so they are sorted
    // to keep p1 ahead of p2 along the line. A zero root means the line is tangent and counts
    // once.
    params[count++] = std::min(t0, t1);
    if (root != 0.0) params[count++] = std::max(t0, t1);
  }
  double lower, upper, hLower, hUpper;
  qenacad::ge::paramRange(linEnt, lower, upper);
  heightRange(hLower, hUpper);
  AcGePoint3d* out[2] = {&p1, &p2};
  for (int i = 0; i < count; ++i) {
    const double t = params[i];
    // Hits that fail a test do not use up an output, so a sole hit lands in p1 whichever root it
    // came from.
    if (t < lower - tol.equalPoint() || t > upper + tol.equalPoint()) continue;
    const AcGePoint3d pnt = base + dir * t;
    const double h = frame.heightOf(pnt);
    // The other nappe of the squared equation, and the bounds.
    if (h < hLower - tol.equalPoint() || h > hUpper + tol.equalPoint()) continue;
    // On the axis, as at the apex, the angle has no meaning, so such a point passes whatever the
    // angle range is.
    if (!frame.containsAngle(frame.angleOf(pnt)) && frame.perpOf(pnt).length() > tol.equalPoint()) continue;
    *out[numInt++] = pnt;
  }
  return numInt > 0;
}

AcGePoint3d AcGeCone::closestPointTo(const AcGePoint3d& pnt, const AcGeTol&) const {
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  const double tangent = mSine / mCosine;
  double hLower, hUpper;
  heightRange(hLower, hUpper);
  if (hLower > hUpper) hLower = hUpper;
  return qenacad::ge::nearestOverAngles(frame, pnt, [&](double angle) {
    // The generator at this angle: origin + radial * baseRadius + h (axis + radial * tan).
    const AcGeVector3d radial = frame.radial(angle);
    const AcGePoint3d start = mOrigin + radial * mBaseRadius;
    const AcGeVector3d along = mAxis + radial * tangent;
    // The axis part of along has length 1, so the projection factor is itself the height and can
    // be clamped directly. The divisor is 1 plus the squared tangent and cannot be zero.
    const double h = (pnt - start).dotProduct(along) / along.lengthSqrd();
    return start + along * std::max(hLower, std::min(hUpper, h));
  });
}

AcGeCone& AcGeCone::transformBy(const AcGeMatrix3d& xfm) {
  const double scale = qenacad::ge::transformFrame(xfm, mOrigin, mAxis, mRef, mStartAngle, mEndAngle);
  // Lengths follow the scale, while the sine and cosine stay, because uniform scaling keeps the
  // half angle.
  mBaseRadius *= scale;
  mHeight = qenacad::ge::scaledInterval(mHeight, scale);
  return *this;
}
