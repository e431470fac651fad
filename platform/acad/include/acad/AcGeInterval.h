#pragma once
// An interval of real numbers, bounded or unbounded on either side; the parameter range of a
// surface along its axis.
#include <acad/AcGeTol.h>

class AcGeInterval {
public:
  // Unbounded on both sides.
  constexpr AcGeInterval() = default;
  // [lower, upper]; the bounds are swapped when given the wrong way round.
  constexpr AcGeInterval(double lower, double upper)
      : mLower(lower < upper ? lower : upper), mUpper(lower < upper ? upper : lower), mBoundedBelow(true),
        mBoundedAbove(true) {}
  // Bounded on one side only: below (boundedBelow true) or above.
  constexpr AcGeInterval(bool boundedBelow, double bound)
      : mLower(bound), mUpper(bound), mBoundedBelow(boundedBelow), mBoundedAbove(!boundedBelow) {}

  constexpr bool isBounded() const { return mBoundedBelow && mBoundedAbove; }
  constexpr bool isBoundedBelow() const { return mBoundedBelow; }
  constexpr bool isBoundedAbove() const { return mBoundedAbove; }
  constexpr bool isUnBounded() const { return !mBoundedBelow && !mBoundedAbove; }
  // Meaningful only on a bounded side.
  constexpr double lowerBound() const { return mLower; }
  constexpr double upperBound() const { return mUpper; }
  // Upper minus lower; 0 for an interval unbounded on either side.
  constexpr double length() const { return isBounded() ? mUpper - mLower : 0.0; }

  // True when value lies in the interval, within tol.equalPoint() of a bound.
  constexpr bool contains(double value, const AcGeTol& tol = AcGeContext::gTol) const {
    return (!mBoundedBelow || value >= mLower - tol.equalPoint()) &&
           (!mBoundedAbove || value <= mUpper + tol.equalPoint());
  }
  // The value moved into the interval.
  constexpr double clamp(double value) const {
    if (mBoundedBelow && value < mLower) return mLower;
    if (mBoundedAbove && value > mUpper) return mUpper;
    return value;
  }

private:
  double mLower = 0.0;
  double mUpper = 0.0;
  bool mBoundedBelow = false;
  bool mBoundedAbove = false;
};
