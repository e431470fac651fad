/*
 * Supplies default behaviour for curves that have no better method of their own, built on
 * evalPoint and getInterval. Sampling splits a parameter range until the chords lie close enough
 * to the curve. Projection along a direction uses those samples to find a starting bracket and
 * then narrows it.
 */
#include <acad/AcGeCurve3d.h>

#include <algorithm>
#include <cmath>

bool AcGeCurve3d::explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
                          const AcGeInterval* intrvl) const {
  if (intrvl != nullptr) {
    AcGeInterval own;
    getInterval(own);
    // The overlap test needs both intervals bounded; otherwise the curve counts as inside.
    if (intrvl->isBounded() && own.isBounded() &&
        (own.upperBound() < intrvl->lowerBound() || own.lowerBound() > intrvl->upperBound()))
      return false;
  }
  // The curve answers with itself, and the flag 0 tells the caller that this is no new object to
  // delete.
  explodedCurves.append(const_cast<AcGeCurve3d*>(this));
  newExplodedCurve.append(0);
  return true;
}

namespace {

// Halves [a, b] until the chord's middle lies within eps of the curve's middle point; depth
// bounds the work on a curve that never straightens (a cusp).
void refine(const AcGeCurve3d& curve, double a, const AcGePoint3d& pa, double b, const AcGePoint3d& pb, double eps,
            int depth, AcGePoint3dArray& points, AcGeDoubleArray& params) {
  const double m = 0.5 * (a + b);
  const AcGePoint3d pm = curve.evalPoint(m);
  const AcGePoint3d chordMiddle = pa + (pb - pa) * 0.5;
  // The first two levels always split, giving at least four spans. Otherwise an S-shaped curve
  // whose middle lies on the chord would pass as straight.
  if (depth < 20 && (pm.distanceTo(chordMiddle) > eps || depth < 2)) {
    refine(curve, a, pa, m, pm, eps, depth + 1, points, params);
    refine(curve, m, pm, b, pb, eps, depth + 1, points, params);
    return;
  }
  // Only the end of a span is added; its start came from the span before or from the caller.
  // Joints therefore appear once.
  points.append(pb);
  params.append(b);
}

}  // namespace

void AcGeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                                  AcGeDoubleArray& paramArray) const {
  const double eps = approxEps > 0.0 ? approxEps : AcGeContext::gTol.equalPoint();
  const AcGePoint3d start = evalPoint(fromParam);
  pointArray.append(start);
  paramArray.append(fromParam);
  if (toParam == fromParam) return;
  refine(*this, fromParam, start, toParam, evalPoint(toParam), eps, 0, pointArray, paramArray);
}

AcGePoint3d AcGeCurve3d::projClosestPointTo(const AcGePoint3d& pnt, const AcGeVector3d& projectDirection,
                                            const AcGeTol& tol) const {
  AcGeInterval range;
  getInterval(range);
  // Without a direction or a finite range to sample, the plain closest point is the answer.
  if (projectDirection.isZeroLength(tol) || !range.isBounded())
    return closestPointTo(pnt, tol);
  const AcGeVector3d d = projectDirection.normal();
  // Distance from the sight line through pnt.
  auto off = [&](double t) {
    const AcGeVector3d v = evalPoint(t) - pnt;
    return (v - d * v.dotProduct(d)).length();
  };
  AcGePoint3dArray points;
  AcGeDoubleArray params;
  getSamplePoints(range.lowerBound(), range.upperBound(), std::max(tol.equalPoint(), 1e-9), points, params);
  if (params.length() == 0)
    return closestPointTo(pnt, tol);
  int best = 0;
  for (int i = 1; i < params.length(); ++i)
    if (off(params[i]) < off(params[best]))
      best = i;
  // Golden-section search between the neighbours of the best sample.
  double a = params[std::max(best - 1, 0)], b = params[std::min(best + 1, params.length() - 1)];
  // The golden ratio fraction, about 0.618: on [0, 1] the probes are 0.382 and 0.618, and the part
  // beyond the worse probe is dropped.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int i = 0; i < 100 && b - a > 1e-12 * (1.0 + std::fabs(a)); ++i) {
    const double c = b - g * (b - a), e = a + g * (b - a);
    if (off(c) < off(e))
      b = e;
    else
      a = c;
  }
  const double t = 0.5 * (a + b);
  // Keeping the best sample as a fallback means the search cannot make the result worse.
  return off(t) < off(params[best]) ? evalPoint(t) : evalPoint(params[best]);
}
