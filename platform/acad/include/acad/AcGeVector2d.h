/*
 * Holds two components and gives them vector arithmetic, products and tolerance tests. Lengths
 * come from lengthSqrd, and the inline zero, unit and equality tests compare a length with
 * tol.equalVector(). The compound operators change the vector through set and return it, so calls
 * can be chained, while the plain operators leave their operands alone.
 */
#pragma once
// A vector in the plane.
#include <acad/AcGeTol.h>

#include <cmath>

class AcGeMatrix2d;

class ACAD_API AcGeVector2d {
public:
  double x = 0.0;
  double y = 0.0;

  static const AcGeVector2d kIdentity;  // the zero vector
  static const AcGeVector2d kXAxis;
  static const AcGeVector2d kYAxis;

  constexpr AcGeVector2d() = default;
  constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  constexpr AcGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }

  // As for points, index 0 is x and any other index is y.
  constexpr double operator[](unsigned i) const { return i == 0 ? x : y; }
  constexpr double& operator[](unsigned i) { return i == 0 ? x : y; }

  constexpr AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr AcGeVector2d operator-() const { return {-x, -y}; }
  constexpr AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  constexpr AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
  // Both sums are computed before set stores either, so adding a vector to itself works: (1, 2)
  // becomes (2, 4).
  constexpr AcGeVector2d& operator+=(const AcGeVector2d& v) { return set(x + v.x, y + v.y); }
  constexpr AcGeVector2d& operator-=(const AcGeVector2d& v) { return set(x - v.x, y - v.y); }
  constexpr AcGeVector2d& operator*=(double s) { return set(x * s, y * s); }
  constexpr AcGeVector2d& operator/=(double s) { return set(x / s, y / s); }
  constexpr AcGeVector2d& negate() { return set(-x, -y); }

  constexpr double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
  // Needs no square root, which keeps it usable in constant expressions.
  constexpr double lengthSqrd() const { return x * x + y * y; }
  double length() const { return std::sqrt(lengthSqrd()); }
  // The angle from the X axis, counter-clockwise, in [0, 2 pi).
  double angle() const;
  // The angle from this vector to v, counter-clockwise, in [0, 2 pi).
  double angleTo(const AcGeVector2d& v) const;

  AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol);
  AcGeVector2d& rotateBy(double angle);
  AcGeVector2d& transformBy(const AcGeMatrix2d& mat);
  // A quarter turn counter-clockwise with the length kept: (3, 1) gives (-1, 3). The zero vector
  // stays zero.
  AcGeVector2d perpVector() const { return {-y, x}; }

  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  // With equalVector at 1e-12, (1, 1e-6) still passes, as its length exceeds 1 by only about
  // 5e-13.
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  // Uses equalVector, where points use equalPoint. At 1e-12 and 1e-10, coordinates 5e-11 apart are
  // equal as points but not as vectors.
  bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;

  bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const AcGeVector2d& v) const { return !isEqualTo(v); }
};

constexpr AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }
