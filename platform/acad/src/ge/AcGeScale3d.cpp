/*
 * Holds one scale factor per axis and moves between the factors and a matrix: they become its
 * diagonal, and are read back as the lengths of its first three columns.
 */
#include <acad/AcGeScale3d.h>

#include <cmath>

constinit const AcGeScale3d AcGeScale3d::kIdentity(1.0, 1.0, 1.0);

namespace {
// A zero factor stays zero instead of turning into infinity, so the inverse of (2, 0, 4) is (0.5,
// 0, 0.25).
double reciprocal(double f) { return f == 0.0 ? 0.0 : 1.0 / f; }

AcGeVector3d column(const AcGeMatrix3d& m, int c) { return {m.entry[0][c], m.entry[1][c], m.entry[2][c]}; }
}  // namespace

AcGeScale3d AcGeScale3d::inverse() const { return {reciprocal(sx), reciprocal(sy), reciprocal(sz)}; }

bool AcGeScale3d::isProportional(const AcGeTol& tol) const {
  return std::fabs(sx - sy) <= tol.equalPoint() && std::fabs(sy - sz) <= tol.equalPoint();
}

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const {
  return std::fabs(sx - s.sx) <= tol.equalPoint() && std::fabs(sy - s.sy) <= tol.equalPoint() &&
         std::fabs(sz - s.sz) <= tol.equalPoint();
}

AcGeMatrix3d& AcGeScale3d::getMatrix(AcGeMatrix3d& mat) const {
  mat.setToIdentity();
  mat.entry[0][0] = sx;
  mat.entry[1][1] = sy;
  mat.entry[2][2] = sz;
  return mat;
}

AcGeScale3d::operator AcGeMatrix3d() const {
  AcGeMatrix3d mat;
  return getMatrix(mat);
}

// Lengths are never negative, so a mirroring does not show in the factors and is still in the
// matrix after removeScale.
AcGeScale3d& AcGeScale3d::extractScale(const AcGeMatrix3d& mat) {
  return set(column(mat, 0).length(), column(mat, 1).length(), column(mat, 2).length());
}

AcGeScale3d& AcGeScale3d::removeScale(AcGeMatrix3d& mat) {
  extractScale(mat);
  const double factors[3] = {sx, sy, sz};
  for (int c = 0; c < 3; ++c) {
    // A zero column has no direction to restore; dividing it would fill it with NaN.
    if (factors[c] == 0.0) continue;
    for (int r = 0; r < 3; ++r) mat.entry[r][c] /= factors[c];
  }
  return *this;
}
