/*
 * Keeps positions and displacements apart by type: point minus point gives an AcGeVector2d, and
 * point plus or minus a vector gives a point. The compound forms compute both coordinates first
 * and store them through set. Equality runs through operator-, the vector's length and a
 * tolerance, so == and != are not exact comparisons.
 */
#pragma once
// A point in the plane.
#include <acad/AcGeVector2d.h>

class ACAD_API AcGePoint2d {
public:
  double x = 0.0;
  double y = 0.0;

  static const AcGePoint2d kOrigin;

  constexpr AcGePoint2d() = default;
  constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  constexpr AcGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }

  // Index 0 is x; every other index answers y, with no range check.
  constexpr double operator[](unsigned i) const { return i == 0 ? x : y; }
  constexpr double& operator[](unsigned i) { return i == 0 ? x : y; }

  constexpr AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  constexpr AcGePoint2d& operator+=(const AcGeVector2d& v) { return set(x + v.x, y + v.y); }
  constexpr AcGePoint2d& operator-=(const AcGeVector2d& v) { return set(x - v.x, y - v.y); }
  constexpr AcGePoint2d operator*(double s) const { return {x * s, y * s}; }
  constexpr AcGePoint2d operator/(double s) const { return {x / s, y / s}; }

  constexpr AcGeVector2d asVector() const { return {x, y}; }

  double distanceTo(const AcGePoint2d& p) const { return (*this - p).length(); }
  // The bound is inclusive. With equalPoint at 1e-10, points 5e-11 apart are equal and points
  // 2e-10 apart are not.
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  AcGePoint2d& transformBy(const AcGeMatrix2d& mat);
  AcGePoint2d& rotateBy(double angle, const AcGePoint2d& center = kOrigin);
  AcGePoint2d& scaleBy(double factor, const AcGePoint2d& center = kOrigin);

  // Not transitive: points can each equal a middle one yet differ from each other.
  bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }
};

constexpr AcGePoint2d operator*(double s, const AcGePoint2d& p) { return p * s; }
