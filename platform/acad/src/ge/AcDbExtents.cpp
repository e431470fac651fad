/*
 * Grows an axis-aligned box to cover points, other boxes, sweeps along a vector and transformed
 * copies; an empty box takes its first point as both corners.
 */
#include <acad/AcDbExtents.h>

#include <algorithm>

void AcDbExtents::addPoint(const AcGePoint3d& pt) {
  if (isEmpty()) {
    mMin = mMax = pt;
    return;
  }
  mMin.set(std::min(mMin.x, pt.x), std::min(mMin.y, pt.y), std::min(mMin.z, pt.z));
  mMax.set(std::max(mMax.x, pt.x), std::max(mMax.y, pt.y), std::max(mMax.z, pt.z));
}

void AcDbExtents::addExt(const AcDbExtents& src) {
  if (src.isEmpty()) return;
  addPoint(src.mMin);
  addPoint(src.mMax);
}

void AcDbExtents::expandBy(const AcGeVector3d& v) {
  if (isEmpty()) return;
  for (unsigned i = 0; i < 3; ++i) {
    if (v[i] > 0.0)
      mMax[i] += v[i];
    else
      mMin[i] += v[i];
  }
}

void AcDbExtents::transformBy(const AcGeMatrix3d& mat) {
  if (isEmpty()) return;
  // Copied before the reset below clears them. All eight corners are mapped because a rotation can
  // turn any of them into an extreme.
  const AcGePoint3d lo = mMin, hi = mMax;
  *this = AcDbExtents();
  for (int corner = 0; corner < 8; ++corner)
    addPoint(mat * AcGePoint3d((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z));
}
