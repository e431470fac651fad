/*
 * Builds, classifies and inverts 4x4 matrices acting on 3D points and vectors as columns, with the
 * translation in the fourth column and perspective terms in the bottom row. Most setters first
 * reset to the identity, fill the upper 3x3 part and then derive the translation from a point that
 * must stay fixed, so that order matters. Degenerate input to the rotation, line mirror,
 * projection, alignment and normal-based plane setters yields the identity instead of an error.
 * The static factories apply the matching setter to a fresh matrix.
 */
#include <acad/AcGeMatrix3d.h>

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Initialised at compile time through constinit, so it is ready before any dynamic initialiser
// runs.
constinit const AcGeMatrix3d AcGeMatrix3d::kIdentity;

namespace {

AcGeVector3d column(const AcGeMatrix3d& m, int c) { return {m.entry[0][c], m.entry[1][c], m.entry[2][c]}; }

// Gauss-Jordan elimination with partial pivoting. A pivot below tol times the largest entry
// counts as zero: the matrix is singular and out is left unspecified.
bool invertMatrix(const AcGeMatrix3d& m, AcGeMatrix3d& out, double tol) {
  double a[4][4];
  double largest = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.entry[i][j];
      largest = std::max(largest, std::fabs(a[i][j]));
    }
  if (largest == 0.0) return false;
  // Starts as the identity and receives every row operation applied to a, so it ends as the
  // inverse once a has become the identity. m was copied above and is not read again.
  out = AcGeMatrix3d();
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest remaining entry in the column keeps the multipliers small and finds a
    // usable row when the diagonal entry is zero.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Since largest is over the whole matrix, translation and bottom row included, scaling every
    // entry by the same factor does not change the verdict.
    if (std::fabs(a[pivot][c]) <= tol * largest) return false;
    if (pivot != c)
      for (int j = 0; j < 4; ++j) {
        std::swap(a[c][j], a[pivot][j]);
        std::swap(out.entry[c][j], out.entry[pivot][j]);
      }
    const double inv = 1.0 / a[c][c];
    for (int j = 0; j < 4; ++j) {
      a[c][j] *= inv;
      out.entry[c][j] *= inv;
    }
    for (int r = 0; r < 4; ++r) {
      // The pivot row must be skipped, or it would subtract itself to zero; rows already zero in
      // this column need no work.
      if (r == c || a[r][c] == 0.0) continue;
      // A copy is needed because a[r][c] itself becomes zero during the loop.
      const double f = a[r][c];
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= f * a[c][j];
        out.entry[r][j] -= f * out.entry[c][j];
      }
    }
  }
  return true;
}

constexpr double kSingularTol = 1e-14;

// Exact comparison, unlike isPerspective(): a bottom-row entry of 1e-15 already makes this false.
bool isAffine(const AcGeMatrix3d& m) {
  return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}

// The unit U axis of a plane with this normal by the arbitrary-axis rule.
AcGeVector3d arbitraryXAxis(const AcGeVector3d& normal) { return normal.perpVector().normal(); }

}  // namespace

// The right operand acts first: (a * b) * p is a applied to b * p for affine matrices. The result
// is built in a separate matrix, so m may be *this.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  const auto& e = m.entry;
  AcGePoint3d r(e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3],
                e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
                e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]);
  const double w = e[3][0] * p.x + e[3][1] * p.y + e[3][2] * p.z + e[3][3];
  // Homogeneous divide. Affine matrices have w = 1 and skip it; at w = 0 there is no finite image
  // and the undivided coordinates are returned.
  if (w != 1.0 && w != 0.0) r /= w;
  return r;
}

// Uses the upper 3x3 part alone. The setters depend on this when they compute *this * center
// before the translation is set.
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
  const auto& e = m.entry;
  return {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z, e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
          e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

// Keeps the old value when the matrix is singular. Callers that must detect this can use the
// overload of inverse() that returns bool.
AcGeMatrix3d& AcGeMatrix3d::invert() {
  AcGeMatrix3d inv;
  if (invertMatrix(*this, inv, kSingularTol)) *this = inv;
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
  AcGeMatrix3d inv;
  return invertMatrix(*this, inv, kSingularTol) ? inv : *this;
}

// result is written on success only, and through a local, so it may be the matrix being inverted.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tol) const {
  AcGeMatrix3d inv;
  if (!invertMatrix(*this, inv, tol)) return false;
  result = inv;
  return true;
}

// tol.equalVector() acts as a relative pivot threshold here, measured against the largest entry,
// and not as a bound on the determinant.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const {
  AcGeMatrix3d inv;
  return !invertMatrix(*this, inv, tol.equalVector());
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const {
  AcGeMatrix3d t(*this);
  return t.transposeIt();
}

double AcGeMatrix3d::det() const {
  const auto& m = entry;
  // Expansion by 2x2 minors of the first two rows against the last two.
  const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  // s0 to s5 take the column pairs 01, 02, 03, 12, 13, 23 from the top rows; c0 to c5 take the
  // same pairs from the bottom rows.
  const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  // Each s is paired with the c of the two complementary columns, hence the reversed indices. For
  // a uniform scaling by 2, s0 = 4 and c5 = 2, so the result is 8.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

// Perpendicular columns suffice: their lengths may differ, and a mirroring passes as well.
bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const {
  if (!isAffine(*this)) return false;
  const AcGeVector3d c[3] = {column(*this, 0), column(*this, 1), column(*this, 2)};
  return c[0].isPerpendicularTo(c[1], tol) && c[1].isPerpendicularTo(c[2], tol) && c[0].isPerpendicularTo(c[2], tol);
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  const double l0 = column(*this, 0).length(), l1 = column(*this, 1).length(), l2 = column(*this, 2).length();
  // The bound grows with the longest axis. With a tolerance of 0.001 and lengths 1000, 1000 and
  // 1000.5 it is 1.0005, so the lengths count as equal.
  const double bound = tol.equalVector() * std::max({l0, l1, l2});
  return std::fabs(l0 - l1) <= bound && std::fabs(l1 - l2) <= bound && std::fabs(l0 - l2) <= bound;
}

bool AcGeMatrix3d::isPerspective(const AcGeTol& tol) const {
  return std::fabs(entry[3][0]) > tol.equalVector() || std::fabs(entry[3][1]) > tol.equalVector() ||
         std::fabs(entry[3][2]) > tol.equalVector() || std::fabs(entry[3][3] - 1.0) > tol.equalVector();
}

// The longest column wins, so axis scales 1, 2 and 5 give 5. Lengths carry no sign: a mirroring by
// -1 gives 1.
double AcGeMatrix3d::scale() const {
  return std::max({column(*this, 0).length(), column(*this, 1).length(), column(*this, 2).length()});
}

// Replaces the translation instead of adding to it, and leaves the other entries alone.
AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// Writes all sixteen entries, so no reset is needed beforehand. The axes are stored as given, and
// their lengths become the scale along each axis.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
  const AcGeVector3d axes[3] = {xAxis, yAxis, zAxis};
  for (int c = 0; c < 3; ++c) {
    entry[0][c] = axes[c].x;
    entry[1][c] = axes[c].y;
    entry[2][c] = axes[c].z;
    entry[3][c] = 0.0;
  }
  entry[0][3] = origin.x;
  entry[1][3] = origin.y;
  entry[2][3] = origin.z;
  entry[3][3] = 1.0;
  return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
  xAxis = column(*this, 0);
  yAxis = column(*this, 1);
  zAxis = column(*this, 2);
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  return setTranslation(v);
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  setToIdentity();
  // The formula below holds for a unit axis only, so the length of the argument has no effect on
  // the angle.
  const AcGeVector3d a = axis.normal();
  if (a.isZeroLength()) return *this;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Rodrigues' formula, t a a^T + c I + s [a]x. For a = (0, 0, 1) it reduces to the 2D rotation in
  // x and y, with t + c = 1 at entry[2][2].
  entry[0][0] = t * a.x * a.x + c;
  entry[0][1] = t * a.x * a.y - s * a.z;
  entry[0][2] = t * a.x * a.z + s * a.y;
  entry[1][0] = t * a.x * a.y + s * a.z;
  entry[1][1] = t * a.y * a.y + c;
  entry[1][2] = t * a.y * a.z - s * a.x;
  entry[2][0] = t * a.x * a.z - s * a.y;
  entry[2][1] = t * a.y * a.z + s * a.x;
  entry[2][2] = t * a.z * a.z + c;
  // p' = R (p - c) + c
  return setTranslation(center.asVector() - *this * center.asVector());
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) {
  setToIdentity();
  entry[0][0] = entry[1][1] = entry[2][2] = scale;
  // Keeps center fixed: c * scale + c * (1 - scale) = c. With scale 3 and center (2, 0, 0) the
  // translation is (-4, 0, 0).
  return setTranslation(center.asVector() * (1.0 - scale));
}

// Scaling by -1 gives p' = 2c - p, so mirroring the origin in (1, 2, 3) lands on (2, 4, 6).
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& mirrorPoint) { return setToScaling(-1.0, mirrorPoint); }

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGeLine3d& line) {
  setToIdentity();
  const AcGeVector3d d = line.direction();
  if (d.isZeroLength()) return *this;
  // A half turn about the line: 2 d d^T - I.
  const double dv[3] = {d.x, d.y, d.z};
  // Needs d to be of unit length. For the z direction the result is diag(-1, -1, 1).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = 2.0 * dv[i] * dv[j] - (i == j ? 1.0 : 0.0);
  const AcGeVector3d p = line.pointOnLine().asVector();
  // Whichever point of the line is used, it must map to itself, which fixes the translation.
  return setTranslation(p - *this * p);
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
  setToIdentity();
  const AcGeVector3d n = plane.normal();
  const double nv[3] = {n.x, n.y, n.z};
  // Householder reflection I - 2 n n^T, which flips the component along the unit normal and keeps
  // the rest.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * nv[i] * nv[j];
  // Shifts the mirror from the world origin to the plane. For the plane z = 3 the shift is 6, so z
  // = 5 goes to -5 + 6 = 1.
  return setTranslation(n * (2.0 * n.dotProduct(plane.pointOnPlane().asVector())));
}

AcGeMatrix3d& AcGeMatrix3d::setToProjection(const AcGePlane& projectionPlane, const AcGeVector3d& projectDir) {
  setToIdentity();
  const AcGeVector3d n = projectionPlane.normal();
  const double along = n.dotProduct(projectDir);
  // A direction lying in the plane never reaches it. The bound scales with projectDir, so the
  // vector's length does not affect the test.
  if (std::fabs(along) <= AcGeContext::gTol.equalVector() * projectDir.length()) return *this;
  // p' = p - dir (n . (p - o)) / (n . dir)
  const double dv[3] = {projectDir.x / along, projectDir.y / along, projectDir.z / along};
  const double nv[3] = {n.x, n.y, n.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] -= dv[i] * nv[j];
  const double offset = n.dotProduct(projectionPlane.pointOnPlane().asVector());
  // For the plane z = 2 and direction (1, 0, -1), along is -1 and the translation is (-2, 0, 2);
  // the point (0, 0, 5) then lands on (3, 0, 2).
  return setTranslation(AcGeVector3d(dv[0], dv[1], dv[2]) * offset);
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                               const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                               const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
  AcGeMatrix3d from, fromInverse, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  if (!invertMatrix(from, fromInverse, kSingularTol)) return setToIdentity();
  // fromInverse turns a world point into coordinates of the source system, and to places the same
  // coordinates in the target system.
  return *this = to * fromInverse;
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal) {
  const AcGeVector3d n = normal.normal();
  if (n.isZeroLength()) return setToIdentity();
  const AcGeVector3d x = arbitraryXAxis(n);
  // n x x, in this order, makes the system right-handed with n as its z axis. The origin stays at
  // the world origin.
  return setCoordSystem(AcGePoint3d::kOrigin, x, n.crossProduct(x).normal(), n);
}

// Takes the plane's own origin and axes, so the result can differ from the overload that is given
// just the normal and picks its own x axis.
AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane) {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  return setCoordSystem(origin, u, v, plane.normal());
}

// Transposing works here because the translation is zero; a nonzero one would end up in the bottom
// row.
AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal) {
  // The plane system is orthonormal: its inverse is its transpose.
  return setToPlaneToWorld(normal).transposeIt();
}

// The plane's origin fills the translation column, so a transpose would not do and a full
// inversion is needed.
AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane) { return setToPlaneToWorld(plane).invert(); }

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  return AcGeMatrix3d().setToRotation(angle, axis, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double scale, const AcGePoint3d& center) {
  return AcGeMatrix3d().setToScaling(scale, center);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& mirrorPoint) { return AcGeMatrix3d().setToMirroring(mirrorPoint); }

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGeLine3d& line) { return AcGeMatrix3d().setToMirroring(line); }

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane) { return AcGeMatrix3d().setToMirroring(plane); }

AcGeMatrix3d AcGeMatrix3d::projection(const AcGePlane& projectionPlane, const AcGeVector3d& projectDir) {
  return AcGeMatrix3d().setToProjection(projectionPlane, projectDir);
}

AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                         const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
  return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis, toYAxis,
                                           toZAxis);
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) { return AcGeMatrix3d().setToWorldToPlane(normal); }

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane) { return AcGeMatrix3d().setToWorldToPlane(plane); }

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) { return AcGeMatrix3d().setToPlaneToWorld(normal); }

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane) { return AcGeMatrix3d().setToPlaneToWorld(plane); }
