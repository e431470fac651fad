#pragma once
// A point in 3D space.
#include <acad/AcGeVector3d.h>

class AcGeLinearEnt3d;
class AcGePoint2d;

class ACAD_API AcGePoint3d {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  static const AcGePoint3d kOrigin;

  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point at plane coordinates pnt2d of the plane.
  AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& pnt2d);

  constexpr AcGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }

  constexpr double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
  constexpr double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

  constexpr AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  constexpr AcGePoint3d& operator+=(const AcGeVector3d& v) { return set(x + v.x, y + v.y, z + v.z); }
  constexpr AcGePoint3d& operator-=(const AcGeVector3d& v) { return set(x - v.x, y - v.y, z - v.z); }
  constexpr AcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr AcGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr AcGePoint3d& operator*=(double s) { return set(x * s, y * s, z * s); }
  constexpr AcGePoint3d& operator/=(double s) { return set(x / s, y / s, z / s); }

  constexpr AcGePoint3d& setToSum(const AcGePoint3d& p, const AcGeVector3d& v) { return *this = p + v; }
  AcGePoint3d& setToProduct(const AcGeMatrix3d& mat, const AcGePoint3d& p);

  // The vector from the origin to this point.
  constexpr AcGeVector3d asVector() const { return {x, y, z}; }

  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  AcGePoint3d& transformBy(const AcGeMatrix3d& mat);
  AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = kOrigin);
  AcGePoint3d& mirror(const AcGePlanarEnt& plane);
  AcGePoint3d& scaleBy(double factor, const AcGePoint3d& center = kOrigin);

  // The projection onto the plane along projectDirection; the point unchanged when the
  // direction lies in the plane.
  AcGePoint3d project(const AcGePlanarEnt& plane, const AcGeVector3d& projectDirection) const;
  AcGePoint3d orthoProject(const AcGePlanarEnt& plane) const;

  // The plane coordinates of the point's orthogonal projection onto the plane.
  AcGePoint2d convert2d(const AcGePlanarEnt& plane) const;

  // Equality within the global tolerance.
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
};

constexpr AcGePoint3d operator*(double s, const AcGePoint3d& p) { return p * s; }
