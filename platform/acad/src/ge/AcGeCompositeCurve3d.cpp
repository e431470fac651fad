/*
 * Chains several curves into one curve whose parameter runs from 0 to the sum of the piece
 * lengths. The object owns a copy of each piece, and beside it keeps where that piece starts on
 * the shared scale, its own lower bound and its length. Laying out fills in these numbers, so it
 * has to follow each change of the curves. Queries find a piece, shift the parameter into that
 * piece's own range, ask the curve, and shift the answer back.
 */
#include <acad/AcGeCompositeCurve3d.h>

#include <algorithm>
#include <limits>

AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeVoidPointerArray& curveList) { setCurveList(curveList); }

AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other) : AcGeCurve3d(other) {
  *this = other;
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::operator=(const AcGeCompositeCurve3d& other) {
  if (this == &other) return *this;
  // The copies are built aside and moved in last, so a copy that throws leaves the old pieces in
  // place. Offsets and lengths come along, so no new layout is needed.
  std::vector<Piece> copies;
  copies.reserve(other.mCurves.size());
  for (const Piece& piece : other.mCurves)
    copies.push_back({std::unique_ptr<AcGeCurve3d>(static_cast<AcGeCurve3d*>(piece.curve->copy())), piece.start,
                      piece.lower, piece.length});
  mCurves = std::move(copies);
  return *this;
}

AcGeCompositeCurve3d::~AcGeCompositeCurve3d() = default;

// The pointers handed out still belong to this object and go stale once its pieces are replaced.
// Do not delete them.
void AcGeCompositeCurve3d::getCurveList(AcGeVoidPointerArray& curveList) const {
  curveList.setLogicalLength(0);
  for (const Piece& piece : mCurves) curveList.append(piece.curve.get());
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::setCurveList(const AcGeVoidPointerArray& curveList) {
  std::vector<Piece> pieces;
  for (int i = 0; i < curveList.length(); ++i) {
    // The array holds void pointers, so the cast trusts the caller to pass only curves. Null
    // entries are dropped.
    const auto* curve = static_cast<const AcGeCurve3d*>(curveList[i]);
    if (curve == nullptr) continue;
    Piece piece;
    piece.curve.reset(static_cast<AcGeCurve3d*>(curve->copy()));
    pieces.push_back(std::move(piece));
  }
  // Replacing the pieces only after all copies exist lets a caller pass back pointers obtained
  // from getCurveList.
  mCurves = std::move(pieces);
  layOut();
  return *this;
}

// Places the pieces end to end. With own ranges [1, 3] and [0, 5], the first gets start 0, lower
// 1, length 2 and the second start 2, lower 0, length 5. Parameter 0.5 then means 1.5 on the first
// curve.
void AcGeCompositeCurve3d::layOut() {
  double start = 0.0;
  for (Piece& piece : mCurves) {
    AcGeInterval own;
    piece.curve->getInterval(own);
    piece.start = start;
    piece.lower = own.isBoundedBelow() ? own.lowerBound() : 0.0;
    // An unbounded piece gets length 0 and so takes up no room on the shared scale.
    piece.length = own.isBounded() ? own.length() : 0.0;
    start += piece.length;
  }
}

// A parameter on a joint belongs to the later piece: with lengths 2 and 3, parameter 2 gives index
// 1. Parameter 5 or more falls through to the last piece, and -1 means there are no pieces.
int AcGeCompositeCurve3d::pieceOf(double param) const {
  if (mCurves.empty()) return -1;
  for (std::size_t i = 0; i < mCurves.size(); ++i)
    if (param < mCurves[i].start + mCurves[i].length) return static_cast<int>(i);
  return static_cast<int>(mCurves.size()) - 1;
}

AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param) const {
  const int i = pieceOf(param);
  if (i < 0) return AcGePoint3d::kOrigin;
  const Piece& piece = mCurves[static_cast<std::size_t>(i)];
  // Clamping holds parameters before the start or past the end at the end points of the chain.
  const double local = std::clamp(param - piece.start, 0.0, piece.length);
  return piece.curve->evalPoint(piece.lower + local);
}

double AcGeCompositeCurve3d::paramOf(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  double best = std::numeric_limits<double>::max();
  double bestParam = 0.0;
  for (const Piece& piece : mCurves) {
    const double local = piece.curve->paramOf(pnt, tol);
    const double dist = piece.curve->evalPoint(local).distanceTo(pnt);
    // The strict comparison lets the earliest piece win a tie, such as a point on a joint.
    if (dist < best) {
      best = dist;
      bestParam = piece.start + std::clamp(local - piece.lower, 0.0, piece.length);
    }
  }
  return bestParam;
}

AcGePoint3d AcGeCompositeCurve3d::closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return evalPoint(paramOf(pnt, tol));
}

bool AcGeCompositeCurve3d::hasStartPoint(AcGePoint3d& startPoint) const {
  return !mCurves.empty() && mCurves.front().curve->hasStartPoint(startPoint);
}

bool AcGeCompositeCurve3d::hasEndPoint(AcGePoint3d& endPoint) const {
  return !mCurves.empty() && mCurves.back().curve->hasEndPoint(endPoint);
}

bool AcGeCompositeCurve3d::isClosed(const AcGeTol& tol) const {
  AcGePoint3d start, end;
  if (!hasStartPoint(start) || !hasEndPoint(end)) return false;
  // A single piece judges its own closure; a longer chain only compares its two outer ends.
  if (mCurves.size() == 1) return mCurves.front().curve->isClosed(tol);
  return start.isEqualTo(end, tol);
}

void AcGeCompositeCurve3d::getInterval(AcGeInterval& intrvl) const {
  const double end = mCurves.empty() ? 0.0 : mCurves.back().start + mCurves.back().length;
  intrvl = AcGeInterval(0.0, end);
}

bool AcGeCompositeCurve3d::explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
                                   const AcGeInterval* intrvl) const {
  bool any = false;
  for (const Piece& piece : mCurves) {
    // A piece that merely touches the interval is kept. The interval only selects pieces and is
    // not used to trim them.
    if (intrvl != nullptr && intrvl->isBounded() &&
        (piece.start + piece.length < intrvl->lowerBound() || piece.start > intrvl->upperBound()))
      continue;
    AcGeVoidPointerArray parts;
    AcGeIntArray isNew;
    piece.curve->explode(parts, isNew);
    for (int k = 0; k < parts.length(); ++k) {
      // Pieces that are the curve itself are copied, so that every answer is the caller's.
      auto* part = static_cast<AcGeCurve3d*>(parts[k]);
      explodedCurves.append(isNew[k] != 0 ? part : static_cast<AcGeCurve3d*>(part->copy()));
      newExplodedCurve.append(1);
      any = true;
    }
  }
  return any;
}

void AcGeCompositeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps,
                                           AcGePoint3dArray& pointArray, AcGeDoubleArray& paramArray) const {
  if (mCurves.empty()) return;
  const double lo = std::min(fromParam, toParam);
  const double hi = std::max(fromParam, toParam);
  AcGePoint3dArray points;
  AcGeDoubleArray params;
  for (const Piece& piece : mCurves) {
    // Cut the requested range down to this piece, still on the shared scale.
    const double a = std::max(lo, piece.start);
    const double b = std::min(hi, piece.start + piece.length);
    // Skips a piece met only at its joint when the neighbour has already supplied that point. A
    // request of one single parameter still gets its sample, because nothing has been collected
    // yet.
    if (b < a || (b == a && piece.length > 0.0 && !points.isEmpty())) continue;
    AcGePoint3dArray own;
    AcGeDoubleArray ownParams;
    piece.curve->getSamplePoints(piece.lower + (a - piece.start), piece.lower + (b - piece.start), approxEps, own,
                                 ownParams);
    for (int k = 0; k < own.length(); ++k) {
      // The first sample of a piece normally repeats the last one of the piece before.
      if (!points.isEmpty() && k == 0 && own[k].isEqualTo(points.last())) continue;
      points.append(own[k]);
      params.append(piece.start + (ownParams[k] - piece.lower));
    }
  }
  // Samples were gathered in ascending order, so a descending request is answered back to front.
  // Working in local arrays keeps whatever the caller's arrays already held out of the reversal.
  if (toParam < fromParam) {
    for (int k = points.length() - 1; k >= 0; --k) {
      pointArray.append(points[k]);
      paramArray.append(params[k]);
    }
    return;
  }
  pointArray.append(points);
  paramArray.append(params);
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::transformBy(const AcGeMatrix3d& xfm) {
  for (Piece& piece : mCurves) piece.curve->transformBy(xfm);
  // A transform can change the pieces' own intervals, so starts and lengths are computed again.
  layOut();
  return *this;
}
