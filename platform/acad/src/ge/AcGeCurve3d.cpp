#include <acad/AcGeCurve3d.h>

#include <algorithm>
#include <cmath>

bool AcGeCurve3d::explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
                          const AcGeInterval* intrvl) const {
  if (intrvl != nullptr) {
    AcGeInterval own;
    getInterval(own);
    if (intrvl->isBounded() && own.isBounded() &&
        (own.upperBound() < intrvl->lowerBound() || own.lowerBound() > intrvl->upperBound()))
      return false;
  }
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
  if (depth < 20 && (pm.distanceTo(chordMiddle) > eps || depth < 2)) {
    refine(curve, a, pa, m, pm, eps, depth + 1, points, params);
    refine(curve, m, pm, b, pb, eps, depth + 1, points, params);
    return;
  }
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
