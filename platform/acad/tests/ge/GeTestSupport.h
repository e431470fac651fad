/*
 * Lets tests compare two points or vectors by distance and print both values when they differ.
 * near3 returns a gtest AssertionResult for use inside EXPECT_TRUE, and its failure text relies on
 * the stream operators.
 */
#pragma once
// Comparisons of geometric values in tests, with readable failure messages.
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const AcGePoint3d& p) {
  return os << "point(" << p.x << ", " << p.y << ", " << p.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const AcGeVector3d& v) {
  return os << "vector(" << v.x << ", " << v.y << ", " << v.z << ")";
}

template <class T>
::testing::AssertionResult near3(const T& actual, const T& expected, double eps = 1e-9) {
  // Squared distance is compared with squared eps, which spares the root; a NaN coordinate fails
  // the comparison.
  const double d = (actual.x - expected.x) * (actual.x - expected.x) + (actual.y - expected.y) * (actual.y - expected.y) +
                   (actual.z - expected.z) * (actual.z - expected.z);
  if (d <= eps * eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}
