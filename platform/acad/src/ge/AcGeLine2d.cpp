/*
 * Projects a point onto a 2D line, or returns the line's base point when its direction is
 * negligible.
 */
#include <acad/AcGeLine2d.h>

AcGePoint2d AcGeLine2d::closestPointTo(const AcGePoint2d& point, const AcGeTol& tol) const {
  const double len2 = mDirection.lengthSqrd();
  if (std::sqrt(len2) <= tol.equalVector()) return mPoint;
  return mPoint + mDirection * ((point - mPoint).dotProduct(mDirection) / len2);
}
