/*
 * Treats a list of points as a curve whose parameter is the vertex index plus the fraction along
 * the following segment. evalPoint() and paramOf() convert between parameters and points, and
 * closestPointTo() chains them. Parameters count vertices, not distance, so equal steps can cover
 * unequal lengths.
 */
#include <acad/AcGePolyline3d.h>

#include <acad/AcGeLineSeg3d.h>

#include <algorithm>
#include <cmath>
#include <limits>

AcGePolyline3d& AcGePolyline3d::setFitPointAt(int index, const AcGePoint3d& point) {
  mPoints.setAt(index, point);
  return *this;
}

double AcGePolyline3d::length() const {
  double sum = 0.0;
  for (int i = 1; i < mPoints.length(); ++i) sum += mPoints[i - 1].distanceTo(mPoints[i]);
  return sum;
}

AcGePoint3d AcGePolyline3d::evalPoint(double param) const {
  const int n = mPoints.length();
  if (n == 0) return AcGePoint3d::kOrigin;
  if (n == 1 || param <= 0.0) return mPoints[0];
  // Handling the last vertex here ensures that i + 1 below is a valid index. Parameter 2.5 then
  // gives the midpoint of points 2 and 3.
  if (param >= n - 1) return mPoints[n - 1];
  const int i = static_cast<int>(std::floor(param));
  const double t = param - i;
  return mPoints[i] + (mPoints[i + 1] - mPoints[i]) * t;
}

double AcGePolyline3d::paramOf(const AcGePoint3d& pnt, const AcGeTol&) const {
  const int n = mPoints.length();
  if (n < 2) return 0.0;
  double best = std::numeric_limits<double>::max();
  double bestParam = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const AcGeVector3d d = mPoints[i + 1] - mPoints[i];
    const double len2 = d.dotProduct(d);
    // Projects pnt onto the segment's line; a zero-length segment uses its start, avoiding a
    // division by zero. The clamp keeps the result within the segment.
    double t = len2 > 0.0 ? (pnt - mPoints[i]).dotProduct(d) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dist = (mPoints[i] + d * t).distanceTo(pnt);
    // The strict < keeps the earliest segment on a tie, so a shared vertex gets its parameter from
    // the segment that ends there.
    if (dist < best) {
      best = dist;
      bestParam = i + t;
    }
  }
  return bestParam;
}

AcGePoint3d AcGePolyline3d::closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return evalPoint(paramOf(pnt, tol));
}

bool AcGePolyline3d::hasStartPoint(AcGePoint3d& startPoint) const {
  if (mPoints.isEmpty()) return false;
  startPoint = mPoints.first();
  return true;
}

bool AcGePolyline3d::hasEndPoint(AcGePoint3d& endPoint) const {
  if (mPoints.isEmpty()) return false;
  endPoint = mPoints.last();
  return true;
}

bool AcGePolyline3d::isClosed(const AcGeTol& tol) const {
  // At least three points are required, so two coinciding points do not count as closed.
  return mPoints.length() > 2 && mPoints.first().isEqualTo(mPoints.last(), tol);
}

void AcGePolyline3d::getInterval(AcGeInterval& intrvl) const {
  // Without max, an empty polyline would have an upper bound of -1.
  intrvl = AcGeInterval(0.0, std::max(0, mPoints.length() - 1));
}

bool AcGePolyline3d::explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
                             const AcGeInterval* intrvl) const {
  bool any = false;
  for (int i = 0; i + 1 < mPoints.length(); ++i) {
    if (mPoints[i].isEqualTo(mPoints[i + 1])) continue;
    // Segments are kept whole, not trimmed: with four points, the interval 1.5 to 2.5 yields
    // segments 1-2 and 2-3.
    if (intrvl != nullptr && intrvl->isBounded() && (i + 1 < intrvl->lowerBound() || i > intrvl->upperBound()))
      continue;
    // Nothing here deletes the new segments; the caller receives raw pointers to them.
    explodedCurves.append(new AcGeLineSeg3d(mPoints[i], mPoints[i + 1]));
    newExplodedCurve.append(1);
    any = true;
  }
  return any;
}

// Samples both ends and the vertices strictly between them, in travel order: 0.5 to 2.5 gives 0.5,
// 1, 2, 2.5. The two output arrays are appended to in step.
void AcGePolyline3d::getSamplePoints(double fromParam, double toParam, double, AcGePoint3dArray& pointArray,
                                     AcGeDoubleArray& paramArray) const {
  pointArray.append(evalPoint(fromParam));
  paramArray.append(fromParam);
  if (toParam == fromParam) return;
  const bool up = toParam > fromParam;
  if (up) {
    for (int i = static_cast<int>(std::floor(fromParam)) + 1; i < toParam; ++i) {
      if (i <= fromParam || i >= mPoints.length()) continue;
      pointArray.append(mPoints[i]);
      paramArray.append(i);
    }
  } else {
    // ceil minus 1 is the first vertex strictly below fromParam, so starting on a vertex does not
    // sample it twice.
    for (int i = static_cast<int>(std::ceil(fromParam)) - 1; i > toParam; --i) {
      if (i >= fromParam || i < 0 || i >= mPoints.length()) continue;
      pointArray.append(mPoints[i]);
      paramArray.append(i);
    }
  }
  pointArray.append(evalPoint(toParam));
  paramArray.append(toParam);
}

AcGePolyline3d& AcGePolyline3d::transformBy(const AcGeMatrix3d& xfm) {
  for (int i = 0; i < mPoints.length(); ++i) mPoints[i].transformBy(xfm);
  return *this;
}
