/*
 * Models a patch of a torus as a tube circle swept about an axis. U is the angle about the axis; V
 * runs around the tube, from the outward radial direction towards the axis direction. The setters
 * bring radii and angle ranges into a normal form that the queries rely on. Each query rebuilds a
 * RevolutionFrame from the stored parts for the U side and handles V in the meridian plane.
 * Intersection solves a quartic along the line, then filters the hits by the curve's extent and
 * both angle ranges.
 */
#include <acad/AcGeTorus.h>

#include <acad/AcGeLinearEnt3d.h>

#include "GeRevolution.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using qenacad::ge::makeFrame;
using qenacad::ge::RevolutionFrame;

AcGeTorus::AcGeTorus() = default;

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                     const AcGeVector3d& axisOfSymmetry) {
  if (set(majorRadius, minorRadius, origin, axisOfSymmetry) != AcGe::kOk) throw std::invalid_argument("AcGeTorus: zero axis");
}

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                     const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, double startAngleU,
                     double endAngleU, double startAngleV, double endAngleV) {
  if (set(majorRadius, minorRadius, origin, axisOfSymmetry, refAxis, startAngleU, endAngleU, startAngleV,
          endAngleV) != AcGe::kOk)
    throw std::invalid_argument("AcGeTorus: zero axis");
}

AcGeError AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                         const AcGeVector3d& axisOfSymmetry) {
  // The perpendicular need not have unit length: setAxes normalises it and picks another if it
  // comes out zero.
  return set(majorRadius, minorRadius, origin, axisOfSymmetry, axisOfSymmetry.perpVector(), 0.0,
             qenacad::ge::kTwoPi, 0.0, qenacad::ge::kTwoPi);
}

AcGeError AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                         const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, double startAngleU,
                         double endAngleU, double startAngleV, double endAngleV) {
  RevolutionFrame frame;
  // Tested before any member is written, so a refused call leaves the torus as it was; the
  // constructors turn the error into an exception.
  if (!frame.setAxes(axisOfSymmetry, refAxis)) return AcGe::kDegenerateGeometry;
  mMajorRadius = std::fabs(majorRadius);
  mMinorRadius = std::fabs(minorRadius);
  mOrigin = origin;
  mAxis = frame.axis;
  mRef = frame.ref;
  setAnglesInU(startAngleU, endAngleU);
  setAnglesInV(startAngleV, endAngleV);
  return AcGe::kOk;
}

void AcGeTorus::getAnglesInU(double& start, double& end) const {
  start = mStartU;
  end = mEndU;
}

void AcGeTorus::getAnglesInV(double& start, double& end) const {
  start = mStartV;
  end = mEndV;
}

bool AcGeTorus::isClosed() const {
  // isFullTurn looks at the two angles alone, so the same kind of frame can carry the V range as
  // well.
  return makeFrame(mOrigin, mAxis, mRef, mStartU, mEndU).isFullTurn() &&
         makeFrame(mOrigin, mAxis, mRef, mStartV, mEndV).isFullTurn();
}

AcGeTorus& AcGeTorus::setMajorRadius(double radius) {
  mMajorRadius = std::fabs(radius);
  return *this;
}

AcGeTorus& AcGeTorus::setMinorRadius(double radius) {
  mMinorRadius = std::fabs(radius);
  return *this;
}

AcGeTorus& AcGeTorus::setAnglesInU(double start, double end) {
  RevolutionFrame frame;
  // A temporary frame does the normalising: (0, -pi/2) is stored as (0, 3 pi/2), and a span above
  // a full turn is cut to one.
  frame.setAngles(start, end);
  mStartU = frame.startAngle;
  mEndU = frame.endAngle;
  return *this;
}

AcGeTorus& AcGeTorus::setAnglesInV(double start, double end) {
  RevolutionFrame frame;
  frame.setAngles(start, end);
  mStartV = frame.startAngle;
  mEndV = frame.endAngle;
  return *this;
}

namespace {

// Distance of a point from the unbounded torus.
double torusDistance(const RevolutionFrame& frame, double major, double minor, const AcGePoint3d& pnt) {
  return std::fabs(std::hypot(frame.perpOf(pnt).length() - major, frame.heightOf(pnt)) - minor);
}

}  // namespace

bool AcGeTorus::intersectWith(const AcGeLinearEnt3d& linEnt, int& numInt, AcGePoint3d& p1, AcGePoint3d& p2,
                              AcGePoint3d& p3, AcGePoint3d& p4, const AcGeTol& tol) const {
  numInt = 0;
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartU, mEndU);
  const double scale = mMajorRadius + mMinorRadius;
  // The steps below divide by this outer radius; the negated test also turns away NaN.
  if (!(scale > 0.0)) return false;
  const AcGeVector3d dir = linEnt.direction();
  // The line's point nearest the centre, and the line within the bounding sphere about it.
  const double s0 = -(linEnt.pointOnLine() - mOrigin).dotProduct(dir);
  const AcGePoint3d mid = linEnt.pointOnLine() + dir * s0;
  const AcGeVector3d q = (mid - mOrigin) / scale;
  // The point tolerance in scaled units plus a small floor, so that a line grazing the outer
  // sphere is not lost to rounding.
  const double slack = 1e-9 + tol.equalPoint() / scale;
  if (q.length() > 1.0 + slack) return false;
  const double half = std::sqrt(std::max(0.0, 1.0 - q.lengthSqrd())) * (1.0 + 1e-6) + slack;
  // In units of the outer radius, along the line from mid:
  // (t^2 + k)^2 - 4 R^2 |perp(q + t dir)|^2 = 0.
  const double major = mMajorRadius / scale, minor = mMinorRadius / scale;
  const AcGeVector3d qp = q - mAxis * q.dotProduct(mAxis);
  const AcGeVector3d dp = dir - mAxis * dir.dotProduct(mAxis);
  // q is perpendicular to the unit direction, so |q + t dir|^2 is t^2 + |q|^2. That is why the
  // quartic has no cubic term and k is constant along the line.
  const double k = q.lengthSqrd() + major * major - minor * minor;
  const double m = 4.0 * major * major;
  // Coefficients run from the constant up. Radii 3 and 1 with a line through the centre,
  // perpendicular to the axis, give k = 0.5 and m = 2.25, hence 0.25 - 1.25 t^2 + t^4. Its roots
  // +-0.5 and +-1 are the distances 2 and 4 from the centre.
  const std::vector<double> poly{k * k - m * qp.lengthSqrd(), -2.0 * m * qp.dotProduct(dp),
                                 2.0 * k - m * dp.lengthSqrd(), 0.0, 1.0};
  std::vector<double> roots = qenacad::ge::polynomialRoots(poly, -half, half);
  // A touching line: a critical point on the surface.
  for (double t : qenacad::ge::criticalPoints(poly, -half, half))
    if (torusDistance(frame, mMajorRadius, mMinorRadius, mid + dir * (t * scale)) <=
        tol.equalPoint() * std::max(1.0, scale))
      roots.push_back(t);
  // The critical points were appended behind the roots, and the duplicate test below compares only
  // with the last accepted hit, so it needs ascending order.
  std::sort(roots.begin(), roots.end());
  double lower, upper;
  qenacad::ge::paramRange(linEnt, lower, upper);
  AcGePoint3d* out[4] = {&p1, &p2, &p3, &p4};
  double last = 0.0;
  for (double t : roots) {
    // Back to the distance from pointOnLine(), the measure in which paramRange gives its bounds.
    const double param = s0 + t * scale;
    // A touching point can arrive both as a root and as a critical point; hits this close together
    // count once.
    if (numInt > 0 && std::fabs(param - last) <= tol.equalPoint() * std::max(1.0, scale)) continue;
    if (param < lower - tol.equalPoint() || param > upper + tol.equalPoint()) continue;
    const AcGePoint3d pnt = mid + dir * (t * scale);
    const double angleU = frame.angleOf(pnt);
    if (!frame.containsAngle(angleU)) continue;
    const AcGeVector3d radial = frame.radial(angleU);
    // From the tube's centre to the hit; its parts along the axis and the radial direction give
    // the V angle.
    const AcGeVector3d w = pnt - (mOrigin + radial * mMajorRadius);
    if (!qenacad::ge::angleInRange(mStartV, mEndV, std::atan2(w.dotProduct(mAxis), w.dotProduct(radial)))) continue;
    // The caller supplies four points, so a further hit must not be stored.
    if (numInt == 4) break;
    *out[numInt++] = pnt;
    last = param;
  }
  return numInt > 0;
}

AcGePoint3d AcGeTorus::closestPointTo(const AcGePoint3d& pnt, const AcGeTol&) const {
  const RevolutionFrame frame = makeFrame(mOrigin, mAxis, mRef, mStartU, mEndU);
  return qenacad::ge::nearestOverAngles(frame, pnt, [&](double angleU) {
    // In the meridian plane of this angle: the nearest point of the tube circle's arc.
    const AcGeVector3d radial = frame.radial(angleU);
    const AcGePoint3d tubeCenter = mOrigin + radial * mMajorRadius;
    const AcGeVector3d w = pnt - tubeCenter;
    // When U was clamped to an end of its range, w also leans out of the meridian plane. Its
    // projection is enough, since the leaning part adds the same to the distance of every point on
    // the circle.
    const double wr = w.dotProduct(radial), wz = w.dotProduct(mAxis);
    // From the tube's centre every V is equally near, and the 0 that atan2 gives might lie outside
    // the range; the start never does.
    const double angleV = (wr == 0.0 && wz == 0.0) ? mStartV : std::atan2(wz, wr);
    auto at = [&](double v) { return tubeCenter + (radial * std::cos(v) + mAxis * std::sin(v)) * mMinorRadius; };
    if (qenacad::ge::angleInRange(mStartV, mEndV, angleV)) return at(angleV);
    // Outside the arc the nearest point is one of its ends; a tie goes to the start.
    const AcGePoint3d first = at(mStartV), last = at(mEndV);
    return first.distanceTo(pnt) <= last.distanceTo(pnt) ? first : last;
  });
}

AcGeTorus& AcGeTorus::transformBy(const AcGeMatrix3d& xfm) {
  // This throws before changing anything, so the radii are scaled only once the frame has moved. V
  // keeps its range even under a mirroring, because the radial and axis directions it is measured
  // from are carried along.
  const double scale = qenacad::ge::transformFrame(xfm, mOrigin, mAxis, mRef, mStartU, mEndU);
  mMajorRadius *= scale;
  mMinorRadius *= scale;
  return *this;
}
