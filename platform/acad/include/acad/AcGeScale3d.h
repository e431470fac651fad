#pragma once
// Scale factors along the three axes (of a block reference, for example).
#include <acad/AcGeMatrix3d.h>

class ACAD_API AcGeScale3d {
public:
  double sx = 1.0;
  double sy = 1.0;
  double sz = 1.0;

  static const AcGeScale3d kIdentity;

  constexpr AcGeScale3d() = default;
  constexpr explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

  constexpr AcGeScale3d& set(double x, double y, double z) {
    sx = x;
    sy = y;
    sz = z;
    return *this;
  }

  constexpr double operator[](unsigned i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
  constexpr double& operator[](unsigned i) { return i == 0 ? sx : i == 1 ? sy : sz; }

  constexpr AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
  constexpr AcGeScale3d& operator*=(const AcGeScale3d& s) { return set(sx * s.sx, sy * s.sy, sz * s.sz); }
  constexpr AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
  constexpr AcGeScale3d& operator*=(double f) { return set(sx * f, sy * f, sz * f); }
  constexpr AcGeScale3d& setToProduct(const AcGeScale3d& a, const AcGeScale3d& b) { return *this = a * b; }

  // The reciprocal factors; a zero factor has no inverse and stays 0.
  AcGeScale3d inverse() const;
  AcGeScale3d& invert() { return *this = inverse(); }

  bool isProportional(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
  bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }

  // The diagonal matrix of the factors.
  AcGeMatrix3d& getMatrix(AcGeMatrix3d& mat) const;
  operator AcGeMatrix3d() const;
  // Sets the factors to the lengths of the matrix's three axis columns.
  AcGeScale3d& extractScale(const AcGeMatrix3d& mat);
  // As extractScale, then divides each non-zero column of mat by its length.
  AcGeScale3d& removeScale(AcGeMatrix3d& mat);
};

constexpr AcGeScale3d operator*(double f, const AcGeScale3d& s) { return s * f; }
