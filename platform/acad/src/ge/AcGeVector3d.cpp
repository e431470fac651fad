/*
 * Direction tests, angles, projections and changes of coordinates for vectors in space. The
 * direction tests normalise both sides first, so tolerances apply to angles and not to lengths,
 * and a zero vector fails each of them. Work on a plane goes through the u and v axes of its
 * coordinate system; the origin is fetched but not used, since a vector has no position.
 * Operations that would need a direction from a zero vector leave their operand unchanged.
 */
#include <acad/AcGeVector3d.h>

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlanarEnt.h>
#include <acad/AcGeVector2d.h>

#include <numbers>

// Constant initialisation makes this and the axes below ready before any dynamic initialiser in
// the program runs.
constinit AcGeTol AcGeContext::gTol;

constinit const AcGeVector3d AcGeVector3d::kIdentity(0.0, 0.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
constinit const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

AcGeVector3d::AcGeVector3d(const AcGePlanarEnt& plane, const AcGeVector2d& vec2d) {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  *this = u * vec2d.x + v * vec2d.y;
}

AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& mat, const AcGeVector3d& v) { return *this = mat * v; }

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
  const double len = length();
  if (len <= tol.equalVector()) return *this;
  return *this / len;
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) { return *this = normal(tol); }

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol, AcGeError& flag) {
  // The flag reports a zero vector, which normalize then leaves as it is.
  flag = isZeroLength(tol) ? AcGe::k0This : AcGe::kOk;
  return normalize(tol);
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  // The distance between the unit vectors is 0 for equal directions and 2 for opposite ones, so
  // opposite vectors fail here though isParallelTo accepts them.
  return (normal() - v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
  // atan2 keeps full precision near 0 and pi, where acos of the dot product does not.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
  const AcGeVector3d cross = crossProduct(v);
  double angle = std::atan2(cross.length(), dotProduct(v));
  // The plain angle lies in [0, pi]; a cross product pointing against the reference means the turn
  // goes the long way round. From X to Y this gives pi/2 about +Z and 3 pi/2 about -Z.
  if (cross.dotProduct(reference) < 0.0) {
    angle = kTwoPi - angle;
    if (angle >= kTwoPi) angle = 0.0;
  }
  return angle;
}

double AcGeVector3d::angleOnPlane(const AcGePlanarEnt& plane) const {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  // A vector perpendicular to the plane has no part along u or v and gets angle 0.
  double angle = std::atan2(dotProduct(v), dotProduct(u));
  if (angle < 0.0) angle += kTwoPi;
  if (angle >= kTwoPi) angle = 0.0;
  return angle;
}

AcGeVector3d AcGeVector3d::perpVector() const {
  constexpr double kLimit = 1.0 / 64.0;
  // Crossing with Z would nearly vanish for a vector close to the Z axis, so Y takes over there:
  // (0, 0, 1) gives (1, 0, 0). The result is perpendicular but not normalised.
  if (std::fabs(x) < kLimit && std::fabs(y) < kLimit) return kYAxis.crossProduct(*this);
  return kZAxis.crossProduct(*this);
}

unsigned AcGeVector3d::largestElement() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  // A tie goes to the earlier axis: (-5, 5, 1) answers 0.
  if (ax >= ay && ax >= az) return 0;
  return ay >= az ? 1 : 2;
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) {
  return *this = AcGeMatrix3d::rotation(angle, axis) * *this;
}

AcGeVector3d& AcGeVector3d::mirror(const AcGeVector3d& normalToPlane) {
  const AcGeVector3d n = normalToPlane.normal();
  if (n.isZeroLength()) return *this;
  // Takes away the part along the normal twice, so (1, 2, 3) mirrored in the plane with normal Z
  // becomes (1, 2, -3).
  return *this -= n * (2.0 * dotProduct(n));
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& mat) { return *this = mat * *this; }

AcGeVector3d AcGeVector3d::project(const AcGeVector3d& planeNormal, const AcGeVector3d& projectDirection) const {
  const double along = projectDirection.dotProduct(planeNormal);
  // A direction lying in the plane never reaches it. Scaling the tolerance by both lengths makes
  // this a test of the angle, and a zero normal or direction also ends here.
  if (std::fabs(along) <= AcGeContext::gTol.equalVector() * planeNormal.length() * projectDirection.length())
    return *this;
  // With normal Z and direction (1, 0, 1), the vector (1, 0, 2) loses twice the direction and
  // becomes (-1, 0, 0).
  return *this - projectDirection * (dotProduct(planeNormal) / along);
}

AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const {
  const AcGeVector3d n = planeNormal.normal();
  return *this - n * dotProduct(n);
}

AcGeVector2d AcGeVector3d::convert2d(const AcGePlanarEnt& plane) const {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  return {dotProduct(u), dotProduct(v)};
}
