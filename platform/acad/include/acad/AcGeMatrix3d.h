#pragma once
// A 4x4 transformation of 3D space acting on column vectors: p' = M * p. The translation
// sits in the last column, entry[i][3].
#include <acad/AcGePoint3d.h>

class AcGeLine3d;
class AcGePlane;

class ACAD_API AcGeMatrix3d {
public:
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static const AcGeMatrix3d kIdentity;

  constexpr AcGeMatrix3d() = default;

  constexpr double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
  constexpr double& operator()(unsigned row, unsigned column) { return entry[row][column]; }
  constexpr const double* operator[](unsigned row) const { return entry[row]; }
  constexpr double* operator[](unsigned row) { return entry[row]; }

  AcGeMatrix3d& setToIdentity() { return *this = AcGeMatrix3d(); }

  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
  // this = m * this
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& m) { return *this = m * *this; }
  // this = this * m
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& m) { return *this = *this * m; }
  AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) { return *this = a * b; }

  // Inversion. A singular matrix stays as it is (invert) or gives itself (inverse); test
  // with isSingular first, or use the overload that reports success.
  AcGeMatrix3d& invert();
  AcGeMatrix3d inverse() const;
  bool inverse(AcGeMatrix3d& result, double tol) const;
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeMatrix3d& transposeIt();
  AcGeMatrix3d transpose() const;
  double det() const;

  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }

  // Shape of the linear part: columns pairwise perpendicular and of equal length (uniform),
  // or merely pairwise perpendicular and of non-zero length (scaled).
  bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerspective(const AcGeTol& tol = AcGeContext::gTol) const;
  // The largest scale factor of the linear part (the length of its longest column).
  double scale() const;

  AcGeMatrix3d& setTranslation(const AcGeVector3d& v);
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  // Columns: xAxis, yAxis, zAxis, origin.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                               const AcGeVector3d& zAxis);
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis, AcGeVector3d& zAxis) const;

  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  // The setTo forms below leave the identity on degenerate input (a zero axis or direction,
  // a projection direction in the plane, a "from" system whose axes are dependent).
  // Counter-clockwise about axis (right-hand rule) through center.
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  // Reflection in a point (det -1), a line (a half turn about it, det 1) or a plane (det -1).
  AcGeMatrix3d& setToMirroring(const AcGePoint3d& mirrorPoint);
  AcGeMatrix3d& setToMirroring(const AcGeLine3d& line);
  AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
  // Parallel projection onto the plane along projectDir.
  AcGeMatrix3d& setToProjection(const AcGePlane& projectionPlane, const AcGeVector3d& projectDir);
  // The transformation taking the "from" system onto the "to" system: the from origin goes to
  // the to origin, each from axis to the matching to axis.
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                   const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                   const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                   const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
  // World to the system of a plane through the origin with this normal (U axis by the
  // arbitrary-axis rule), and back.
  AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal);
  AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane);
  AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal);
  AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane);

  static AcGeMatrix3d translation(const AcGeVector3d& v);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d mirroring(const AcGePoint3d& mirrorPoint);
  static AcGeMatrix3d mirroring(const AcGeLine3d& line);
  static AcGeMatrix3d mirroring(const AcGePlane& plane);
  static AcGeMatrix3d projection(const AcGePlane& projectionPlane, const AcGeVector3d& projectDir);
  static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                    const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                    const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                    const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
  static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
  static AcGeMatrix3d worldToPlane(const AcGePlane& plane);
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
  static AcGeMatrix3d planeToWorld(const AcGePlane& plane);
};

ACAD_API AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);
ACAD_API AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);
