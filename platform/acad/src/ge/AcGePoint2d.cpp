/*
 * Changes a 2D point in place by matrix, rotation or scaling; the latter two work on the offset
 * from center, which stays fixed.
 */
#include <acad/AcGePoint2d.h>

#include <acad/AcGeMatrix2d.h>

constinit const AcGePoint2d AcGePoint2d::kOrigin(0.0, 0.0);

AcGePoint2d& AcGePoint2d::transformBy(const AcGeMatrix2d& mat) { return *this = mat * *this; }

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& center) {
  return *this = center + (*this - center).rotateBy(angle);
}

AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& center) {
  return *this = center + (*this - center) * factor;
}
