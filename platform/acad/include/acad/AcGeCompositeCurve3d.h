#pragma once
// A chain of curves, each kept as a copy owned by the composite. Curve i takes the part of the
// composite's parameter range that follows curve i - 1, as long as its own interval; an
// unbounded curve counts as length 0. Sense and continuity are not checked: the curves stand
// as they were given. Explodes into copies of its curves.
#include <acad/AcGeCurve3d.h>

#include <memory>
#include <vector>

class ACAD_API AcGeCompositeCurve3d : public AcGeCurve3d {
public:
  AcGeCompositeCurve3d() = default;
  // Copies of the AcGeCurve3d objects the list points to; null entries are skipped.
  explicit AcGeCompositeCurve3d(const AcGeVoidPointerArray& curveList);
  AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other);
  AcGeCompositeCurve3d& operator=(const AcGeCompositeCurve3d& other);
  ~AcGeCompositeCurve3d() override;

  // The composite's own curves (not copies; they live as long as the composite).
  void getCurveList(AcGeVoidPointerArray& curveList) const;
  int numCurves() const { return static_cast<int>(mCurves.size()); }
  // Replaces the curves by copies of the listed ones.
  AcGeCompositeCurve3d& setCurveList(const AcGeVoidPointerArray& curveList);

  AcGePoint3d evalPoint(double param) const override;
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool hasStartPoint(AcGePoint3d& startPoint) const override;
  bool hasEndPoint(AcGePoint3d& endPoint) const override;
  // True when the last curve ends where the first starts.
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
  void getInterval(AcGeInterval& intrvl) const override;
  // Copies of the curves (flag 1); a nested compound curve is exploded in turn.
  bool explode(AcGeVoidPointerArray& explodedCurves, AcGeIntArray& newExplodedCurve,
               const AcGeInterval* intrvl = nullptr) const override;
  // Each curve's samples within the range, in order; a joint point appears once.
  void getSamplePoints(double fromParam, double toParam, double approxEps, AcGePoint3dArray& pointArray,
                       AcGeDoubleArray& paramArray) const override;

  AcGe::EntityId type() const override { return AcGe::kCompositeCrv3d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCompositeCrv3d || AcGeCurve3d::isKindOf(id); }
  AcGeCompositeCurve3d* copy() const override { return new AcGeCompositeCurve3d(*this); }
  AcGeCompositeCurve3d& transformBy(const AcGeMatrix3d& xfm) override;

private:
  struct Piece {
    std::unique_ptr<AcGeCurve3d> curve;
    double start = 0.0;   // composite parameter where the piece begins
    double lower = 0.0;   // the piece's own lower bound
    double length = 0.0;  // the piece's interval length
  };
  void layOut();
  // The piece of a composite parameter (clamped to the range); -1 without curves.
  int pieceOf(double param) const;
  std::vector<Piece> mCurves;
};
