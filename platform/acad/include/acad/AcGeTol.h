#pragma once
// Tolerances of geometric comparisons and the process-wide default.
#include <acad/AcGe.h>

// equalPoint: two points closer than this are equal.
// equalVector: two vectors whose difference is shorter than this are equal; also the
// bound for zero length, unit length, parallel and perpendicular tests.
class AcGeTol {
public:
  constexpr AcGeTol() = default;
  constexpr AcGeTol(double equalPoint, double equalVector) : mEqualPoint(equalPoint), mEqualVector(equalVector) {}

  constexpr double equalPoint() const { return mEqualPoint; }
  constexpr double equalVector() const { return mEqualVector; }
  constexpr void setEqualPoint(double value) { mEqualPoint = value; }
  constexpr void setEqualVector(double value) { mEqualVector = value; }

private:
  double mEqualPoint = 1e-10;
  double mEqualVector = 1e-12;
};

// Process-wide settings of the geometry library.
class ACAD_API AcGeContext {
public:
  // The default tolerance of every comparison that takes no explicit one.
  static AcGeTol gTol;
};
