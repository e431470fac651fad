/*
 * Represents an elliptical arc as a centre plus cosine and sine multiples of two perpendicular
 * unit axes, each with its own radius. The set method establishes the rules the rest relies on:
 * unit axes, radii not below zero, and an end angle above the start by at most one turn. Points
 * come from evalPoint, and the closest point is found by a numeric search over the parameter.
 */
#include <acad/AcGeEllipArc3d.h>

#include <cmath>
#include <stdexcept>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

}  // namespace

AcGeEllipArc3d::AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                               double majorRadius, double minorRadius, double startAngle, double endAngle) {
  if (set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle) != AcGe::kOk)
    throw std::invalid_argument("AcGeEllipArc3d: degenerate axes or radii");
}

AcGeError AcGeEllipArc3d::set(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                              double majorRadius, double minorRadius, double startAngle, double endAngle) {
  if (majorAxis.isZeroLength()) return AcGe::k0Arg1;
  if (minorAxis.isZeroLength()) return AcGe::k0Arg2;
  if (!majorAxis.isPerpendicularTo(minorAxis)) return AcGe::kPerpendicularArg1Arg2;
  // The negated comparisons reject NaN as well as negative radii; zero is accepted. Members are
  // written only after this last check.
  if (!(majorRadius >= 0.0) || !(minorRadius >= 0.0)) return AcGe::kArg1TooBig;
  mCenter = center;
  mMajorAxis = majorAxis;
  mMajorAxis.normalize();
  mMinorAxis = minorAxis;
  mMinorAxis.normalize();
  mMajorRadius = majorRadius;
  mMinorRadius = minorRadius;
  double sweep = endAngle - startAngle;
  // Brings the sweep into the range above 0 up to one full turn. From 3 pi/2 to pi/2 the sweep is
  // -pi and becomes pi; equal angles give 0 and so a full ellipse. An exact full turn skips fmod,
  // which would turn it into 0.
  if (sweep <= 0.0 || sweep > kTwoPi) sweep = std::fmod(sweep, kTwoPi);
  if (sweep <= 0.0) sweep += kTwoPi;
  mStartAngle = startAngle;
  mEndAngle = startAngle + sweep;
  return AcGe::kOk;
}

// The slack absorbs rounding from storing the end as start plus sweep.
bool AcGeEllipArc3d::isFullEllipse() const { return mEndAngle - mStartAngle >= kTwoPi - 1e-12; }

// The parameter is not the angle seen from the centre unless the radii match: radii 4 and 2 at
// pi/4 give about (2.83, 1.41), seen at roughly 26.6 degrees.
AcGePoint3d AcGeEllipArc3d::evalPoint(double param) const {
  return mCenter + mMajorAxis * (mMajorRadius * std::cos(param)) + mMinorAxis * (mMinorRadius * std::sin(param));
}

double AcGeEllipArc3d::paramOf(const AcGePoint3d& pnt, const AcGeTol&) const {
  // Coarse samples over the range, then a golden-section refinement around the best.
  constexpr int kSamples = 72;
  const double range = mEndAngle - mStartAngle;
  // A full ellipse is sampled every 5 degrees, a shorter arc more finely.
  const double step = range / kSamples;
  double best = mStartAngle;
  double bestDistance = evalPoint(best).distanceTo(pnt);
  for (int i = 1; i <= kSamples; ++i) {
    const double t = mStartAngle + step * i;
    const double d = evalPoint(t).distanceTo(pnt);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  // The bracket reaches one step to each side but stays within the arc, so the result does too.
  double lo = std::max(mStartAngle, best - step);
  double hi = std::min(mEndAngle, best + step);
  constexpr double kGolden = 0.6180339887498949;
  for (int i = 0; i < 80 && hi - lo > 1e-13; ++i) {
    const double a = hi - (hi - lo) * kGolden;
    const double b = lo + (hi - lo) * kGolden;
    if (evalPoint(a).distanceTo(pnt) <= evalPoint(b).distanceTo(pnt))
      hi = b;
    else
      lo = a;
  }
  return 0.5 * (lo + hi);
}

AcGePoint3d AcGeEllipArc3d::closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return evalPoint(paramOf(pnt, tol));
}

bool AcGeEllipArc3d::hasStartPoint(AcGePoint3d& startPnt) const {
  startPnt = startPoint();
  return true;
}

bool AcGeEllipArc3d::hasEndPoint(AcGePoint3d& endPnt) const {
  endPnt = endPoint();
  return true;
}

bool AcGeEllipArc3d::isClosed(const AcGeTol& tol) const {
  return isFullEllipse() || startPoint().isEqualTo(endPoint(), tol);
}

AcGeEllipArc3d& AcGeEllipArc3d::transformBy(const AcGeMatrix3d& xfm) {
  // The scaled axes are transformed, so their images carry both the new directions and the new
  // radii. The angles can stay, since each point keeps its cosine and sine factors.
  const AcGeVector3d major = xfm * (mMajorAxis * mMajorRadius);
  const AcGeVector3d minor = xfm * (mMinorAxis * mMinorRadius);
  // A zero radius, a flattening or a shear that spoils the right angle ends here, before any
  // member has changed.
  if (major.isZeroLength() || minor.isZeroLength() || !major.isPerpendicularTo(minor))
    throw std::invalid_argument("AcGeEllipArc3d::transformBy: the image is no ellipse with these axes");
  mCenter = xfm * mCenter;
  mMajorRadius = major.length();
  mMinorRadius = minor.length();
  mMajorAxis = major / mMajorRadius;
  mMinorAxis = minor / mMinorRadius;
  return *this;
}
