/*
 * Builds, combines and inverts 3x3 matrices that act on 2D points and vectors as columns, with the
 * translation in the third column. The setTo methods overwrite the whole matrix and return *this,
 * and the static factories run them on a fresh matrix. Inversion, the singularity test and the
 * alignment setter share one elimination routine, and differ in the tolerance they pass and in
 * what they do when it fails. In a product a * b, b acts on the point first.
 */
#include <acad/AcGeMatrix2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

// constinit forces compile-time initialisation, so static initialisers in other files can read
// this value whatever order they run in.
constinit const AcGeMatrix2d AcGeMatrix2d::kIdentity;

namespace {

// Relative to the largest entry, not absolute: with a largest entry of 1000, a pivot of 1e-12
// counts as zero.
constexpr double kSingularTol = 1e-14;

// Gauss-Jordan elimination with partial pivoting; false when a pivot is below tol times the
// largest entry.
bool invertMatrix(const AcGeMatrix2d& m, AcGeMatrix2d& out, double tol) {
  double a[3][3];
  double largest = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      a[i][j] = m.entry[i][j];
      largest = std::max(largest, std::fabs(a[i][j]));
    }
  if (largest == 0.0) return false;
  // out has to start as the identity: the row operations that reduce a to the identity turn out
  // into the inverse.
  out = AcGeMatrix2d();
  for (int c = 0; c < 3; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // The <= also rejects an exact zero when tol is 0, which keeps the division below defined. out
    // may be half reduced here, so callers pass a local.
    if (std::fabs(a[pivot][c]) <= tol * largest) return false;
    if (pivot != c)
      for (int j = 0; j < 3; ++j) {
        std::swap(a[c][j], a[pivot][j]);
        std::swap(out.entry[c][j], out.entry[pivot][j]);
      }
    const double inv = 1.0 / a[c][c];
    for (int j = 0; j < 3; ++j) {
      a[c][j] *= inv;
      out.entry[c][j] *= inv;
    }
    for (int r = 0; r < 3; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      // Saved first, because the loop overwrites a[r][c] when j reaches c.
      const double f = a[r][c];
      for (int j = 0; j < 3; ++j) {
        a[r][j] -= f * a[c][j];
        out.entry[r][j] -= f * out.entry[c][j];
      }
    }
  }
  return true;
}

}  // namespace

AcGeMatrix2d AcGeMatrix2d::operator*(const AcGeMatrix2d& m) const {
  AcGeMatrix2d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

AcGePoint2d operator*(const AcGeMatrix2d& m, const AcGePoint2d& p) {
  const auto& e = m.entry;
  AcGePoint2d r(e[0][0] * p.x + e[0][1] * p.y + e[0][2], e[1][0] * p.x + e[1][1] * p.y + e[1][2]);
  const double w = e[2][0] * p.x + e[2][1] * p.y + e[2][2];
  // Perspective divide, skipped when w is 0. With bottom row (0, 0, 2) and identity elsewhere, (4,
  // 6) gives w = 2 and becomes (2, 3).
  if (w != 1.0 && w != 0.0) r = r / w;
  return r;
}

// The translation column and bottom row take no part, so directions do not shift. setToRotation
// relies on this.
AcGeVector2d operator*(const AcGeMatrix2d& m, const AcGeVector2d& v) {
  const auto& e = m.entry;
  return {e[0][0] * v.x + e[0][1] * v.y, e[1][0] * v.x + e[1][1] * v.y};
}

// A singular matrix stays unchanged and the caller gets no signal; inverse() likewise returns a
// plain copy.
AcGeMatrix2d& AcGeMatrix2d::invert() {
  AcGeMatrix2d inv;
  if (invertMatrix(*this, inv, kSingularTol)) *this = inv;
  return *this;
}

AcGeMatrix2d AcGeMatrix2d::inverse() const {
  AcGeMatrix2d inv;
  return invertMatrix(*this, inv, kSingularTol) ? inv : *this;
}

// The caller's tolerance replaces kSingularTol, so with a larger one a matrix can be reported
// singular here and still be inverted by invert().
bool AcGeMatrix2d::isSingular(const AcGeTol& tol) const {
  AcGeMatrix2d inv;
  return !invertMatrix(*this, inv, tol.equalVector());
}

AcGeMatrix2d& AcGeMatrix2d::transposeIt() {
  // j starts above the diagonal so that each pair is swapped once; a full loop would swap
  // everything back.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

double AcGeMatrix2d::det() const {
  const auto& m = entry;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool AcGeMatrix2d::isEqualTo(const AcGeMatrix2d& m, const AcGeTol& tol) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

AcGeMatrix2d& AcGeMatrix2d::setTranslation(const AcGeVector2d& v) {
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

// The axes become columns as given, without normalising, so (1, 0) maps to origin + xAxis and long
// axes scale.
AcGeMatrix2d& AcGeMatrix2d::setCoordSystem(const AcGePoint2d& origin, const AcGeVector2d& xAxis,
                                           const AcGeVector2d& yAxis) {
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[0][2] = origin.x;
  entry[1][2] = origin.y;
  entry[2][0] = entry[2][1] = 0.0;
  entry[2][2] = 1.0;
  return *this;
}

void AcGeMatrix2d::getCoordSystem(AcGePoint2d& origin, AcGeVector2d& xAxis, AcGeVector2d& yAxis) const {
  xAxis.set(entry[0][0], entry[1][0]);
  yAxis.set(entry[0][1], entry[1][1]);
  origin.set(entry[0][2], entry[1][2]);
}

AcGeMatrix2d& AcGeMatrix2d::setToTranslation(const AcGeVector2d& v) {
  setToIdentity();
  return setTranslation(v);
}

AcGeMatrix2d& AcGeMatrix2d::setToRotation(double angle, const AcGePoint2d& center) {
  setToIdentity();
  const double c = std::cos(angle), s = std::sin(angle);
  entry[0][0] = c;
  entry[0][1] = -s;
  entry[1][0] = s;
  entry[1][1] = c;
  // Makes center the fixed point: c - R c. A quarter turn about (1, 0) gives R c = (0, 1) and
  // translation (1, -1), which brings (1, 0) back to itself.
  return setTranslation(center.asVector() - *this * center.asVector());
}

AcGeMatrix2d& AcGeMatrix2d::setToScaling(double scale, const AcGePoint2d& center) {
  setToIdentity();
  entry[0][0] = entry[1][1] = scale;
  return setTranslation(center.asVector() * (1.0 - scale));
}

AcGeMatrix2d& AcGeMatrix2d::setToAlignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromXAxis,
                                               const AcGeVector2d& fromYAxis, const AcGePoint2d& toOrigin,
                                               const AcGeVector2d& toXAxis, const AcGeVector2d& toYAxis) {
  AcGeMatrix2d from, fromInverse, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis);
  // from must have independent axes, but they need not be unit or perpendicular. Otherwise the
  // result falls back to the identity.
  if (!invertMatrix(from, fromInverse, kSingularTol)) return setToIdentity();
  return *this = to * fromInverse;
}

AcGeMatrix2d AcGeMatrix2d::translation(const AcGeVector2d& v) { return AcGeMatrix2d().setToTranslation(v); }

AcGeMatrix2d AcGeMatrix2d::rotation(double angle, const AcGePoint2d& center) {
  return AcGeMatrix2d().setToRotation(angle, center);
}

AcGeMatrix2d AcGeMatrix2d::scaling(double scale, const AcGePoint2d& center) {
  return AcGeMatrix2d().setToScaling(scale, center);
}

AcGeMatrix2d AcGeMatrix2d::alignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromXAxis,
                                         const AcGeVector2d& fromYAxis, const AcGePoint2d& toOrigin,
                                         const AcGeVector2d& toXAxis, const AcGeVector2d& toYAxis) {
  return AcGeMatrix2d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, toOrigin, toXAxis, toYAxis);
}
