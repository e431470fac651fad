/*
 * Geometry and root finding behind the surfaces of revolution. A RevolutionFrame keeps a unit
 * axis, a unit reference perpendicular to it and a normalised angle range; the angle and distance
 * queries depend on these, so a frame must be filled through setAxes and setAngles or from parts
 * that already passed through them. The polynomial solver works by recursion: the roots of the
 * derivative split the interval into monotone pieces, and each piece with a change of sign is
 * bisected.
 */
#include "GeRevolution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qenacad::ge {

RevolutionFrame makeFrame(const AcGePoint3d& origin, const AcGeVector3d& axis, const AcGeVector3d& ref,
                          double startAngle, double endAngle) {
  RevolutionFrame frame;
  frame.origin = origin;
  frame.axis = axis;
  frame.ref = ref;
  frame.startAngle = startAngle;
  frame.endAngle = endAngle;
  return frame;
}

double transformFrame(const AcGeMatrix3d& xfm, AcGePoint3d& origin, AcGeVector3d& axis, AcGeVector3d& ref,
                      double& startAngle, double& endAngle) {
  RevolutionFrame frame = makeFrame(origin, axis, ref, startAngle, endAngle);
  // If this throws, none of the caller's parts has been written yet.
  const double scale = frame.transformBy(xfm);
  origin = frame.origin;
  axis = frame.axis;
  ref = frame.ref;
  startAngle = frame.startAngle;
  endAngle = frame.endAngle;
  return scale;
}

AcGeInterval scaledInterval(const AcGeInterval& interval, double scale) {
  // Expects a scale that is not negative, such as the length transformBy answers; a negative one
  // would put the lower bound above the upper.
  if (interval.isBounded()) return AcGeInterval(interval.lowerBound() * scale, interval.upperBound() * scale);
  if (interval.isBoundedBelow()) return AcGeInterval(true, interval.lowerBound() * scale);
  if (interval.isBoundedAbove()) return AcGeInterval(false, interval.upperBound() * scale);
  return interval;
}

double angleFrom(double start, double a) {
  // fmod keeps the sign of its first argument, hence the correction below. With start 3 pi/2 and a
  // = 0 the remainder -3 pi/2 becomes pi/2, and the answer is 2 pi.
  a = std::fmod(a - start, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  return start + a;
}

bool angleInRange(double start, double end, double a) {
  if (end - start >= kTwoPi - kAngleTol) return true;
  const double from = angleFrom(start, a) - start;
  // The second test catches angles just below the start, which angleFrom moves almost a full turn
  // on: for the range [0, 1], -1e-12 still counts as inside.
  return from <= end - start + kAngleTol || from >= kTwoPi - kAngleTol;
}

bool RevolutionFrame::setAxes(const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis) {
  if (axisOfSymmetry.isZeroLength()) return false;
  const AcGeVector3d a = axisOfSymmetry.normal();
  // Removing the part along the axis leaves the reference perpendicular to it; a refAxis along the
  // axis leaves nothing, and the fallback applies.
  AcGeVector3d r = refAxis - a * refAxis.dotProduct(a);
  if (r.isZeroLength()) r = a.perpVector();
  axis = a;
  ref = r.normal();
  return true;
}

void RevolutionFrame::setAngles(double start, double end) {
  // Adds the fewest whole turns that bring the end up to the start: (0, -5 pi/2) needs two and
  // ends at 3 pi/2. Equal angles stay an empty span.
  if (end < start) end += std::ceil((start - end) / kTwoPi) * kTwoPi;
  if (end - start > kTwoPi) end = start + kTwoPi;
  startAngle = start;
  endAngle = end;
}

AcGeVector3d RevolutionFrame::radial(double angle) const {
  // A unit vector, because ref and axis x ref are perpendicular unit vectors; positive angles turn
  // right-handed about the axis.
  return ref * std::cos(angle) + axis.crossProduct(ref) * std::sin(angle);
}

AcGeVector3d RevolutionFrame::perpOf(const AcGePoint3d& pnt) const {
  const AcGeVector3d d = pnt - origin;
  return d - axis * d.dotProduct(axis);
}

double RevolutionFrame::angleOf(const AcGePoint3d& pnt) const {
  const AcGeVector3d d = pnt - origin;
  // Both measuring directions are perpendicular to the axis, so the point's height drops out by
  // itself.
  return angleFrom(startAngle, std::atan2(d.dotProduct(axis.crossProduct(ref)), d.dotProduct(ref)));
}

bool RevolutionFrame::containsAngle(double angle) const { return angleInRange(startAngle, endAngle, angle); }

std::vector<double> RevolutionFrame::closestAngles(const AcGePoint3d& pnt) const {
  // On the axis every angle is equally near and atan2 has nothing to measure, so the start stands
  // for all.
  const double angle = perpOf(pnt).isZeroLength() ? startAngle : angleOf(pnt);
  if (containsAngle(angle)) return {angle};
  return {startAngle, endAngle};
}

double RevolutionFrame::transformBy(const AcGeMatrix3d& xfm) {
  if (!xfm.isUniScaledOrtho()) throw std::invalid_argument("surface of revolution: not a uniformly scaled orthogonal transformation");
  const AcGeVector3d a = xfm * axis;
  const AcGeVector3d r = xfm * ref;
  // The axis had unit length, so its image's length is the scale; it must be read before the axis
  // is normalised.
  const double scale = a.length();
  const bool mirrored = xfm.det() < 0.0;
  origin = xfm * origin;
  axis = a.normal();
  ref = r.normal();
  // The frame stays right-handed while the surface is mirrored, so angles change sign and the ends
  // trade places: [0, pi/2] becomes [-pi/2, 0].
  if (mirrored) setAngles(-endAngle, -startAngle);
  return scale;
}

void paramRange(const AcGeLinearEnt3d& linEnt, double& lower, double& upper) {
  const AcGePoint3d base = linEnt.pointOnLine();
  const AcGeVector3d dir = linEnt.direction();
  lower = -std::numeric_limits<double>::infinity();
  upper = std::numeric_limits<double>::infinity();
  AcGePoint3d end;
  if (linEnt.hasStartPoint(end)) lower = (end - base).dotProduct(dir);
  if (linEnt.hasEndPoint(end)) upper = (end - base).dotProduct(dir);
  // Keeps the bounds ordered even if the end lies behind the start along dir.
  if (lower > upper) std::swap(lower, upper);
}

namespace {

double evaluate(const std::vector<double>& c, double x) {
  double value = 0.0;
  // Horner's scheme from the highest power down: {2, 3, 1} at x = 2 goes 1, 5, 12.
  for (auto it = c.rbegin(); it != c.rend(); ++it) value = value * x + *it;
  return value;
}

std::vector<double> derivative(const std::vector<double>& c) {
  std::vector<double> d;
  // {5, 3, 2} becomes {3, 4}; a constant gives an empty list, which polynomialRoots answers with
  // no roots.
  for (std::size_t i = 1; i < c.size(); ++i) d.push_back(c[i] * static_cast<double>(i));
  return d;
}

// The degree without leading zero coefficients.
std::vector<double> trimmed(std::vector<double> c) {
  while (c.size() > 1 && c.back() == 0.0) c.pop_back();
  return c;
}

double bisect(const std::vector<double>& c, double lo, double hi, double flo) {
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    // The midpoint no longer falls strictly between the ends, so doubles can't split the interval
    // further.
    if (mid <= lo || mid >= hi) break;
    const double fm = evaluate(c, mid);
    if (fm == 0.0) return mid;
    // Keeps the sign change between lo and hi: the end whose sign matches the midpoint's moves.
    if ((fm < 0.0) == (flo < 0.0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

}  // namespace

std::vector<double> polynomialRoots(const std::vector<double>& coefficients, double lower, double upper) {
  const std::vector<double> c = trimmed(coefficients);
  std::vector<double> roots;
  // A constant has no roots to list, not even when it is zero everywhere; the negated comparison
  // also rejects NaN bounds.
  if (c.size() < 2 || !(lower <= upper)) return roots;
  if (c.size() == 2) {
    const double x = -c[0] / c[1];
    if (x >= lower && x <= upper) roots.push_back(x);
    return roots;
  }
  // Between neighbouring critical points the polynomial is monotone: one sign change at most.
  std::vector<double> breaks{lower};
  // This calls back into polynomialRoots one degree lower, until the linear case above ends the
  // recursion. For x^2 - 1 on [-2, 2] the breaks are -2, 0 and 2 with values 3, -1 and 3, so each
  // half holds one root.
  for (double x : criticalPoints(c, lower, upper))
    if (x > breaks.back()) breaks.push_back(x);
  if (upper > breaks.back()) breaks.push_back(upper);
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    const double f0 = evaluate(c, breaks[i]);
    // An exact zero is recorded only as the left end of a piece, so a root on a break is listed
    // once; the f1 test below leaves it to the next round.
    if (f0 == 0.0) {
      roots.push_back(breaks[i]);
      continue;
    }
    if (i + 1 == breaks.size()) break;
    const double f1 = evaluate(c, breaks[i + 1]);
    if (f1 != 0.0 && (f0 < 0.0) != (f1 < 0.0)) roots.push_back(bisect(c, breaks[i], breaks[i + 1], f0));
  }
  return roots;
}

std::vector<double> criticalPoints(const std::vector<double>& coefficients, double lower, double upper) {
  return polynomialRoots(derivative(trimmed(coefficients)), lower, upper);
}

}  // namespace qenacad::ge
