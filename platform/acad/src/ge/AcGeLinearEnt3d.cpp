/*
 * Shared geometry for straight entities, stored as a base point and a vector whose length matters:
 * parameter 0 is the base point and 1 the tip of the vector. Most queries first solve for the
 * endless carrying line through footParam and then let clampParam pull the parameter into what the
 * entity covers. Intersection in space builds on the closest points of two entities, while the
 * projected form solves in a plane across the viewing direction.
 */
#include <acad/AcGeLinearEnt3d.h>

#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>

const AcGeLine3d AcGeLine3d::kXAxis(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
const AcGeLine3d AcGeLine3d::kYAxis(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
const AcGeLine3d AcGeLine3d::kZAxis(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);

AcGeLine3d AcGeLinearEnt3d::getLine() const { return AcGeLine3d(mPoint, mVector); }

void AcGeLinearEnt3d::getPerpPlane(const AcGePoint3d& pnt, AcGePlane& plane) const { plane.set(pnt, mVector); }

// Gives the parameter of the perpendicular foot on the carrying line, not yet clamped. With vector
// (4, 0, 0) from the origin, the point (3, 5, 0) gives 12 / 16 = 0.75. A zero vector gives 0, the
// base point.
double AcGeLinearEnt3d::footParam(const AcGePoint3d& pnt) const {
  const double len2 = mVector.lengthSqrd();
  return len2 == 0.0 ? 0.0 : (pnt - mPoint).dotProduct(mVector) / len2;
}

double AcGeLinearEnt3d::paramOf(const AcGePoint3d& pnt, const AcGeTol&) const { return clampParam(footParam(pnt)); }

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& pnt, const AcGeTol&) const {
  return evalPoint(clampParam(footParam(pnt)));
}

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGeLinearEnt3d& other, AcGePoint3d& pntOnOther,
                                            const AcGeTol& tol) const {
  const AcGeVector3d& d1 = mVector;
  const AcGeVector3d& d2 = other.mVector;
  const AcGeVector3d r = mPoint - other.mPoint;
  const double a = d1.lengthSqrd(), e = d2.lengthSqrd();
  double s = 0.0, t = 0.0;
  if (a == 0.0 && e == 0.0) {
    // two points
  } else if (a == 0.0) {
    // This entity is a point, so only the other one has a parameter to find; the next branch is
    // the mirror case, with the sign turned because r points from the other base to this one.
    t = other.clampParam(d2.dotProduct(r) / e);
  } else if (e == 0.0) {
    s = clampParam(-d1.dotProduct(r) / a);
  } else {
    // The closest parameters of the carrying lines, clamped to this entity; then the other's
    // parameter for that point, and when that one had to be clamped, this one's again.
    if (!d1.isParallelTo(d2, tol)) {
      const double b = d1.dotProduct(d2), c = d1.dotProduct(r), f = d2.dotProduct(r);
      // For vectors (2, 0, 0) from the origin and (0, 2, 0) from (1, -1, 0), a = e = 4, b = 0, c =
      // -2 and f = 2. So s = 8 / 16 = 0.5, the point (1, 0, 0).
      s = clampParam((b * f - c * e) / (a * e - b * b));
    } else {
      // Parallel lines would make the divisor above vanish. Any facing pair is equally close, so
      // the foot of the other base point is taken.
      s = clampParam(footParam(other.mPoint));
    }
    const double foot = other.footParam(evalPoint(s));
    t = other.clampParam(foot);
    // The exact comparison detects whether clamping moved the parameter.
    if (t != foot) s = clampParam(footParam(other.evalPoint(t)));
  }
  pntOnOther = other.evalPoint(t);
  return evalPoint(s);
}

double AcGeLinearEnt3d::distanceTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
  AcGePoint3d onOther;
  return closestPointTo(other, onOther, tol).distanceTo(onOther);
}

// Reports a single shared point and leaves intPt untouched on failure. Entities that are not
// parallel meet when their closest points agree within the tolerance.
bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& intPt, const AcGeTol& tol) const {
  if (mVector.isZeroLength(tol) || other.mVector.isZeroLength(tol)) return false;
  if (!isParallelTo(other, tol)) {
    AcGePoint3d onOther;
    const AcGePoint3d onThis = closestPointTo(other, onOther, tol);
    if (!onThis.isEqualTo(onOther, tol)) return false;
    intPt = onThis;
    return true;
  }
  if (!isColinearTo(other, tol)) return false;
  // Collinear: only two segments that touch end to end share a single point.
  AcGePoint3d otherStart, otherEnd, thisEnd;
  if (!hasEndPoint(thisEnd) || !other.hasStartPoint(otherStart) || !other.hasEndPoint(otherEnd)) return false;
  const AcGeVector3d u = direction();
  const double length = mVector.length();
  const double o1 = (otherStart - mPoint).dotProduct(u), o2 = (otherEnd - mPoint).dotProduct(u);
  // Distances along this segment bound the shared stretch. With length 5, another segment from 5
  // to 8 gives lo = hi = 5, a touch. From 3 to 8 gives 3 to 5, a whole overlap, and from 7 to 8
  // gives lo above hi, a gap; both return false.
  const double lo = std::max(0.0, std::min(o1, o2));
  const double hi = std::min(length, std::max(o1, o2));
  if (hi < lo - tol.equalPoint() || hi - lo > tol.equalPoint()) return false;
  intPt = mPoint + u * ((lo + hi) / 2.0);
  return true;
}

bool AcGeLinearEnt3d::projIntersectWith(const AcGeLinearEnt3d& other, const AcGeVector3d& projDir,
                                        AcGePoint3d& pntOnThisLine, AcGePoint3d& pntOnOtherLine,
                                        const AcGeTol& tol) const {
  if (projDir.isZeroLength() || mVector.isZeroLength(tol) || other.mVector.isZeroLength(tol)) return false;
  const AcGeVector3d d = projDir.normal();
  // Strips the part along the viewing direction, which leaves vectors in the projection plane.
  const auto flat = [&d](const AcGeVector3d& v) { return v - d * v.dotProduct(d); };
  const AcGeVector3d u = direction();
  const AcGeVector3d v = other.direction();
  const AcGeVector3d uf = flat(u), vf = flat(v);
  const AcGeVector3d n = uf.crossProduct(vf);
  // Parallel in the projection, or one of them seen end-on.
  if (n.length() <= tol.equalVector() * std::max(uf.length(), 1.0) * std::max(vf.length(), 1.0)) return false;
  // s uf - t vf = w in the projection plane.
  const AcGeVector3d w = flat(other.mPoint - mPoint);
  const double nn = n.dotProduct(n);
  // Crossing the equation with vf removes t, and crossing it with uf removes s; the dot product
  // with n then reads off the factor.
  const double s = w.crossProduct(vf).dotProduct(n) / nn;
  const double t = w.crossProduct(uf).dotProduct(n) / nn;
  const AcGePoint3d onThis = mPoint + u * s;
  const AcGePoint3d onOther = other.mPoint + v * t;
  // The solution holds for the carrying lines, so each point must also lie on its own entity. The
  // two points may differ in depth along the viewing direction.
  if (!isOn(onThis, tol) || !other.isOn(onOther, tol)) return false;
  pntOnThisLine = onThis;
  pntOnOtherLine = onOther;
  return true;
}

bool AcGeLinearEnt3d::intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& intPt, const AcGeTol& tol) const {
  const AcGeVector3d n = plane.normal();
  // An entity parallel to the plane is refused even when it lies in it, as there is no single
  // point.
  if (mVector.isZeroLength(tol) || std::fabs(n.dotProduct(direction())) <= tol.equalVector()) return false;
  const double t = n.dotProduct(plane.pointOnPlane() - mPoint) / n.dotProduct(mVector);
  const AcGePoint3d hit = evalPoint(t);
  const double inside = clampParam(t);
  // A hit just beyond an end still counts when that end lies within the tolerance of it. The point
  // returned is the one on the plane, not the clamped end.
  if (inside != t && !evalPoint(inside).isEqualTo(hit, tol)) return false;
  intPt = hit;
  return true;
}

bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
  return mVector.isParallelTo(other.mVector, tol);
}

bool AcGeLinearEnt3d::isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
  return mVector.isPerpendicularTo(other.mVector, tol);
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
  if (!isParallelTo(other, tol)) return false;
  // For parallel entities one point decides: the other base point must coincide with its foot on
  // this carrying line.
  const AcGePoint3d foot = mPoint + mVector * footParam(other.mPoint);
  return foot.isEqualTo(other.mPoint, tol);
}

AcGeLinearEnt3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& xfm) {
  // The tip is transformed before the base point is overwritten. Taking the difference afterwards
  // cancels any translation, which a vector must not pick up.
  const AcGePoint3d end = xfm * (mPoint + mVector);
  mPoint = xfm * mPoint;
  mVector = end - mPoint;
  return *this;
}

// A straight segment is exact with its two ends, so the tolerance is ignored. Equal parameters
// give one sample.
void AcGeLineSeg3d::getSamplePoints(double fromParam, double toParam, double, AcGePoint3dArray& pointArray,
                                    AcGeDoubleArray& paramArray) const {
  pointArray.append(evalPoint(fromParam));
  paramArray.append(fromParam);
  if (toParam == fromParam) return;
  pointArray.append(evalPoint(toParam));
  paramArray.append(toParam);
}

AcGePoint3d AcGeLinearEnt3d::projClosestPointTo(const AcGePoint3d& pnt, const AcGeVector3d& projectDirection,
                                                const AcGeTol& tol) const {
  // Seen end-on, the entity shrinks to a point and the direction cannot tell its points apart.
  if (projectDirection.isZeroLength(tol) || mVector.isParallelTo(projectDirection, tol))
    return closestPointTo(pnt, tol);
  AcGePoint3d onSight;
  // The point nearest to the sight line through pnt is the one that appears closest when looking
  // along the direction.
  return closestPointTo(AcGeLine3d(pnt, projectDirection), onSight, tol);
}
