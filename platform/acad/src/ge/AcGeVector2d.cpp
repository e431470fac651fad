/*
 * Angles and direction tests for vectors in the plane. Angles come from atan2 and are folded into
 * [0, 2 pi). The direction tests compare unit vectors, so length has no influence, and they answer
 * false when either vector is zero within tolerance.
 */
#include <acad/AcGeVector2d.h>

#include <acad/AcGeMatrix2d.h>

#include <numbers>

constinit const AcGeVector2d AcGeVector2d::kIdentity(0.0, 0.0);
constinit const AcGeVector2d AcGeVector2d::kXAxis(1.0, 0.0);
constinit const AcGeVector2d AcGeVector2d::kYAxis(0.0, 1.0);

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double fullTurn(double angle) {
  if (angle < 0.0) angle += kTwoPi;
  // A tiny negative angle plus 2 pi can round to 2 pi itself; folding that to 0 keeps the range
  // half open.
  return angle >= kTwoPi ? 0.0 : angle;
}
}  // namespace

double AcGeVector2d::angle() const { return fullTurn(std::atan2(y, x)); }

double AcGeVector2d::angleTo(const AcGeVector2d& v) const {
  // Counterclockwise from this vector to v: from (0, 1) to (1, 0) the cross product is -1 and the
  // dot product 0, which gives 3 pi/2.
  return fullTurn(std::atan2(x * v.y - y * v.x, dotProduct(v)));
}

AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const {
  const double len = length();
  if (len <= tol.equalVector()) return *this;
  return *this / len;
}

AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol) { return *this = normal(tol); }

AcGeVector2d& AcGeVector2d::rotateBy(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return set(x * c - y * s, x * s + y * c);
}

AcGeVector2d& AcGeVector2d::transformBy(const AcGeMatrix2d& mat) { return *this = mat * *this; }

bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  const AcGeVector2d a = normal(), b = v.normal();
  // The cross product of unit vectors is the sine of their angle, so opposite directions count as
  // parallel too.
  return std::fabs(a.x * b.y - a.y * b.x) <= tol.equalVector();
}

bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return (normal() - v.normal()).length() <= tol.equalVector();
}

bool AcGeVector2d::isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}
