/*
 * Represents a circular arc by its centre, unit normal, unit reference vector in the plane, radius
 * and two angles counted from that vector about the normal. The set overloads report bad input as
 * an error code, which the constructors turn into an exception. setAngles keeps the end angle
 * within one turn after the start, and paramOf gives parameters counted on from the start;
 * closestPointTo and projIntersectWith rely on both when they compare a parameter with mEndAngle
 * alone.
 */
#include <acad/AcGeCircArc3d.h>

#include <acad/AcGeLinearEnt3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kTwoPi = AcGeCircArc3d::kTwoPi;

void require(AcGeError error, const char* what) {
  if (error != AcGe::kOk) throw std::invalid_argument(what);
}

}  // namespace

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
  require(set(center, normal, radius), "AcGeCircArc3d: zero normal");
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle) {
  require(set(center, normal, refVec, radius, startAngle, endAngle), "AcGeCircArc3d: degenerate axes");
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint) {
  require(set(startPoint, pnt, endPoint), "AcGeCircArc3d: the three points do not define a circle");
}

AcGeError AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
  if (normal.isZeroLength()) return AcGe::k0Arg2;
  // A circle given by its normal has no zero direction of its own, so perpVector supplies one in
  // the plane.
  return set(center, normal, normal.perpVector(), radius);
}

AcGeError AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle) {
  if (normal.isZeroLength()) return AcGe::k0Arg2;
  // The axes are checked before anything is stored, so a failed call leaves the arc as it was.
  const AcGeError error = setAxes(normal, refVec);
  if (error != AcGe::kOk) return error;
  mCenter = center;
  setRadius(radius);
  setAngles(startAngle, endAngle);
  return AcGe::kOk;
}

AcGeError AcGeCircArc3d::set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint) {
  const AcGeTol& tol = AcGeContext::gTol;
  if (startPoint.isEqualTo(pnt, tol)) return AcGe::kEqualArg1Arg2;
  if (startPoint.isEqualTo(endPoint, tol)) return AcGe::kEqualArg1Arg3;
  if (pnt.isEqualTo(endPoint, tol)) return AcGe::kEqualArg2Arg3;
  const AcGeVector3d a = startPoint - endPoint;
  const AcGeVector3d b = pnt - endPoint;
  const AcGeVector3d axb = a.crossProduct(b);
  // Collinear when pnt lies on the line through the two ends.
  if (axb.length() / a.length() <= tol.equalPoint()) return AcGe::kLinearlyDependentArg1Arg2Arg3;
  // The centre of the circle through three points, relative to endPoint. For (1,0,0), (0,1,0),
  // (-1,0,0): a = (2,0,0), b = (1,1,0), axb = (0,0,2), and (0,4,0) x (0,0,2) / 8 = (1,0,0), which
  // leads from endPoint to the origin.
  const AcGePoint3d center =
      endPoint + (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / (2.0 * axb.lengthSqrd());
  // Running start -> pnt -> end counter-clockwise about the normal.
  const AcGeVector3d normal = (pnt - startPoint).crossProduct(endPoint - pnt).normal();
  const AcGeVector3d ref = startPoint - center;
  mCenter = center;
  mNormal = normal;
  mRefVec = ref.normal();
  mRadius = ref.length();
  // The reference vector points at startPoint, so the arc begins at 0 and its end angle is the
  // turn to endPoint about the normal.
  mStartAngle = 0.0;
  mEndAngle = mRefVec.angleTo(endPoint - center, mNormal);
  return AcGe::kOk;
}

AcGePlane AcGeCircArc3d::getPlane() const { return AcGePlane(mCenter, mRefVec, mNormal.crossProduct(mRefVec)); }

AcGeCircArc3d& AcGeCircArc3d::setRadius(double radius) {
  mRadius = std::fabs(radius);
  return *this;
}

AcGeCircArc3d& AcGeCircArc3d::setAngles(double startAngle, double endAngle) {
  // Adds the fewest whole turns that bring the end up to the start: 3 pi/2 to pi/2 becomes 3 pi/2
  // to 5 pi/2. Anything beyond one turn is then cut to a full circle.
  if (endAngle < startAngle) endAngle += std::ceil((startAngle - endAngle) / kTwoPi) * kTwoPi;
  if (endAngle - startAngle > kTwoPi) endAngle = startAngle + kTwoPi;
  mStartAngle = startAngle;
  mEndAngle = endAngle;
  return *this;
}

AcGeError AcGeCircArc3d::setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec) {
  if (normal.isZeroLength()) return AcGe::k0Arg1;
  if (refVec.isZeroLength()) return AcGe::k0Arg2;
  const AcGeVector3d n = normal.normal();
  // Only the part of refVec in the plane counts. A refVec along the normal has no such part, which
  // the unit-length test detects.
  const AcGeVector3d ref = refVec.orthoProject(n).normal();
  if (!ref.isUnitLength()) return AcGe::kDegenerateGeometry;
  mNormal = n;
  mRefVec = ref;
  return AcGe::kOk;
}

double AcGeCircArc3d::length(double fromParam, double toParam) const { return mRadius * std::fabs(toParam - fromParam); }

bool AcGeCircArc3d::isInside(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  // The offset along the normal is dropped, so points above or below the disc count too. The arc's
  // angles play no part.
  const AcGeVector3d inPlane = (pnt - mCenter).orthoProject(mNormal);
  return inPlane.length() < mRadius - tol.equalPoint();
}

bool AcGeCircArc3d::projIntersectWith(const AcGeLinearEnt3d& linEnt, const AcGeVector3d& projDir, int& numInt,
                                      AcGePoint3d& pntOnArc1, AcGePoint3d& pntOnArc2, AcGePoint3d& pntOnLine1,
                                      AcGePoint3d& pntOnLine2, const AcGeTol& tol) const {
  numInt = 0;
  const double dn = projDir.dotProduct(mNormal);
  // Projection divides by dn, which vanishes when projDir runs parallel to the arc's plane.
  if (projDir.isZeroLength() || std::fabs(dn) <= tol.equalVector() * projDir.length()) return false;
  // The curve's point of parameter t lands on q0 + t * w in the arc's plane.
  const AcGePoint3d p = linEnt.pointOnLine();
  const AcGeVector3d v = linEnt.direction();
  const AcGePoint3d q0 = p - projDir * ((p - mCenter).dotProduct(mNormal) / dn);
  const AcGeVector3d w = v - projDir * (v.dotProduct(mNormal) / dn);
  const double a = w.dotProduct(w);
  // w is zero when the line runs along projDir: its image is a single point and the quadratic has
  // no leading term.
  if (a <= tol.equalPoint() * tol.equalPoint()) return false;
  const AcGeVector3d m = q0 - mCenter;
  const double b = 2.0 * w.dotProduct(m);
  const double c = m.dotProduct(m) - mRadius * mRadius;
  // disc equals 4 a (r^2 - h^2), h being the distance of the projected line from the centre. Near
  // a tangent r^2 - h^2 is about 2 r (r - h), so the band below stands for a gap of one point
  // tolerance.
  const double disc = b * b - 4.0 * a * c;
  // A tangent within the point tolerance counts as one crossing.
  const double tangentBand = 4.0 * a * 2.0 * mRadius * tol.equalPoint();
  if (disc < -tangentBand) return false;
  double roots[2];
  int count = 0;
  if (disc <= tangentBand) {
    roots[count++] = -b / (2.0 * a);
  } else {
    const double s = std::sqrt(disc);
    roots[count++] = (-b - s) / (2.0 * a);
    roots[count++] = (-b + s) / (2.0 * a);
  }
  AcGePoint3d onArc[2], onLine[2];
  for (int k = 0; k < count; ++k) {
    // One root serves both points, as projection keeps the parameter. The bounds of the line are
    // tested on the unprojected point.
    const AcGePoint3d line = p + v * roots[k];
    if (!linEnt.isOn(line, tol)) continue;
    const AcGePoint3d arc = q0 + w * roots[k];
    if (!isFullCircle() && paramOf(arc, tol) > mEndAngle + tol.equalVector()) continue;
    onArc[numInt] = arc;
    onLine[numInt] = line;
    ++numInt;
  }
  // Only as many points are written as numInt tells; the other outputs keep the caller's values.
  if (numInt > 0) {
    pntOnArc1 = onArc[0];
    pntOnLine1 = onLine[0];
  }
  if (numInt > 1) {
    pntOnArc2 = onArc[1];
    pntOnLine2 = onLine[1];
  }
  return numInt > 0;
}

AcGePoint3d AcGeCircArc3d::evalPoint(double param) const {
  return mCenter + (mRefVec * std::cos(param) + mNormal.crossProduct(mRefVec) * std::sin(param)) * mRadius;
}

double AcGeCircArc3d::paramOf(const AcGePoint3d& pnt, const AcGeTol&) const {
  const AcGeVector3d v = pnt - mCenter;
  double angle = std::atan2(v.dotProduct(mNormal.crossProduct(mRefVec)), v.dotProduct(mRefVec));
  // Measures onwards from the start: with a start of 3 pi/2, a point at angle 0 has the offset -3
  // pi/2, raised to pi/2, and the parameter 2 pi.
  double offset = std::fmod(angle - mStartAngle, kTwoPi);
  if (offset < 0.0) offset += kTwoPi;
  // A tiny negative offset can round up to a whole turn, which would put the start point at the
  // far end of the range.
  if (offset >= kTwoPi) offset = 0.0;
  return mStartAngle + offset;
}

AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  const AcGeVector3d inPlane = (pnt - mCenter).orthoProject(mNormal);
  // Every point of the circle is equally near to a point on the axis.
  if (inPlane.length() <= tol.equalPoint()) return startPoint();
  const double angle = paramOf(pnt, tol);
  if (angle <= mEndAngle) return evalPoint(angle);
  // Past the end of the arc the nearest point is one of its two ends; a tie goes to the start.
  const AcGePoint3d start = startPoint(), end = endPoint();
  return start.distanceTo(pnt) <= end.distanceTo(pnt) ? start : end;
}

bool AcGeCircArc3d::hasStartPoint(AcGePoint3d& startPnt) const {
  startPnt = startPoint();
  return true;
}

bool AcGeCircArc3d::hasEndPoint(AcGePoint3d& endPnt) const {
  endPnt = endPoint();
  return true;
}

bool AcGeCircArc3d::isClosed(const AcGeTol& tol) const { return isFullCircle() || startPoint().isEqualTo(endPoint(), tol); }

bool AcGeCircArc3d::isFullCircle() const { return mEndAngle - mStartAngle >= kTwoPi - 1e-12; }

AcGeCircArc3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& xfm) {
  if (!xfm.isUniScaledOrtho()) throw std::invalid_argument("AcGeCircArc3d::transformBy: the image is not a circle");
  // Both images are taken before any member changes, since perp needs the old normal and reference
  // vector.
  const AcGeVector3d ref = xfm * mRefVec;
  const AcGeVector3d perp = xfm * mNormal.crossProduct(mRefVec);
  // The normal follows the images of the in-plane axes, so a mirrored arc keeps its angles.
  mCenter = xfm * mCenter;
  // mRefVec had length 1, so the length of its image is the scale of the transformation.
  mRadius *= ref.length();
  mNormal = ref.crossProduct(perp).normal();
  mRefVec = ref.normal();
  return *this;
}

void AcGeCircArc3d::getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                                    AcGeDoubleArray& paramArray) const {
  const double span = toParam - fromParam;
  // The sagitta of a step d is r (1 - cos(d / 2)).
  int steps = 1;
  // Radius 1 with approxEps 0.5 gives a step of 2 acos(0.5) = 2 pi / 3, about three pieces for a
  // full turn, which the minimum below raises to four.
  if (mRadius > 0.0 && approxEps > 0.0 && approxEps < mRadius) {
    const double step = 2.0 * std::acos(1.0 - approxEps / mRadius);
    steps = static_cast<int>(std::ceil(std::fabs(span) / step));
  } else if (approxEps <= 0.0) {
    steps = 64;
  }
  // Without this minimum a large approxEps would leave a full circle as one piece whose two ends
  // coincide. The cap after it bounds the number of points for a very small approxEps.
  steps = std::max(steps, std::fabs(span) > 3.0 ? 4 : 1);
  steps = std::min(steps, 100000);
  for (int i = 0; i <= steps; ++i) {
    // The last sample uses toParam itself, so rounding cannot move the end; steps pieces give
    // steps + 1 points.
    const double param = i == steps ? toParam : fromParam + span * i / steps;
    pointArray.append(evalPoint(param));
    paramArray.append(param);
  }
}
