#pragma once
// A vector in 3D space.
#include <acad/AcGeTol.h>

#include <cmath>

class AcGeMatrix3d;
class AcGePlanarEnt;
class AcGeVector2d;

class ACAD_API AcGeVector3d {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  static const AcGeVector3d kIdentity;  // the zero vector
  static const AcGeVector3d kXAxis;
  static const AcGeVector3d kYAxis;
  static const AcGeVector3d kZAxis;

  constexpr AcGeVector3d() = default;
  constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The vector at plane coordinates (u, v) of the plane's axes.
  AcGeVector3d(const AcGePlanarEnt& plane, const AcGeVector2d& vec2d);

  constexpr AcGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }

  constexpr double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
  constexpr double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

  constexpr AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr AcGeVector3d operator-() const { return {-x, -y, -z}; }
  constexpr AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr AcGeVector3d& operator+=(const AcGeVector3d& v) { return set(x + v.x, y + v.y, z + v.z); }
  constexpr AcGeVector3d& operator-=(const AcGeVector3d& v) { return set(x - v.x, y - v.y, z - v.z); }
  constexpr AcGeVector3d& operator*=(double s) { return set(x * s, y * s, z * s); }
  constexpr AcGeVector3d& operator/=(double s) { return set(x / s, y / s, z / s); }
  constexpr AcGeVector3d& negate() { return set(-x, -y, -z); }

  constexpr AcGeVector3d& setToSum(const AcGeVector3d& a, const AcGeVector3d& b) { return *this = a + b; }
  constexpr AcGeVector3d& setToProduct(const AcGeVector3d& v, double s) { return *this = v * s; }
  AcGeVector3d& setToProduct(const AcGeMatrix3d& mat, const AcGeVector3d& v);

  constexpr double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }

  constexpr double lengthSqrd() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(lengthSqrd()); }

  // A unit vector of the same direction; the zero vector stays zero (within tol).
  AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
  // As normalize, and flag tells k0This when the vector was of zero length.
  AcGeVector3d& normalize(const AcGeTol& tol, AcGeError& flag);

  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  // Direction tests; a zero-length vector is neither parallel nor perpendicular to anything.
  bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;

  // The unsigned angle to v, in [0, pi].
  double angleTo(const AcGeVector3d& v) const;
  // The angle from this vector to v measured counter-clockwise about reference, in [0, 2 pi).
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
  // The angle, counter-clockwise about the plane's normal and in [0, 2 pi), from the plane's
  // U axis to the projection of this vector onto the plane.
  double angleOnPlane(const AcGePlanarEnt& plane) const;

  // A vector perpendicular to this one by the arbitrary-axis rule: world Y x this when both
  // |x| and |y| are below 1/64, else world Z x this. Not normalised.
  AcGeVector3d perpVector() const;
  // Index of the component of largest magnitude (0, 1 or 2).
  unsigned largestElement() const;

  AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
  AcGeVector3d& mirror(const AcGeVector3d& normalToPlane);
  AcGeVector3d& transformBy(const AcGeMatrix3d& mat);

  // The projection onto the plane through the origin with planeNormal, along projectDirection.
  // Answers the vector unchanged when the direction lies in the plane.
  AcGeVector3d project(const AcGeVector3d& planeNormal, const AcGeVector3d& projectDirection) const;
  AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const;

  // The components in the plane's U and V axes.
  AcGeVector2d convert2d(const AcGePlanarEnt& plane) const;

  // Equality within the global tolerance.
  bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }
};

constexpr AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }
