/*
 * Checks the dynamic array: inserting, removing, searching, growing, copying and comparing. Most
 * tests build a small array, change it step by step and compare the whole contents after copying
 * them to a standard vector. The steps build on each other, so an expected value depends on the
 * calls before it. Bad positions throw, whereas a failed search or removal by value reports false
 * or -1.
 */
#include <acad/AcArray.h>
#include <acad/AcGePoint3dArray.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<T> items(const AcArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

AcArray<int> make(std::initializer_list<int> v) {
  AcArray<int> a;
  for (int x : v) a.append(x);
  return a;
}

TEST(AcArray, InsertAtBothEndsAndInTheMiddle) {
  AcArray<int> a = make({1, 2, 3});
  // The contents go from {1, 2, 3} to {0, 1, 2, 3}, then {0, 1, 9, 2, 3}, and the last insert adds
  // the 4.
  a.insertAt(0, 0);
  a.insertAt(2, 9);
  a.insertAt(a.length(), 4);  // at the end: appends
  EXPECT_EQ(items(a), (std::vector<int>{0, 1, 9, 2, 3, 4}));
  EXPECT_THROW(a.insertAt(a.length() + 1, 5), std::out_of_range);
  EXPECT_THROW(a.insertAt(-1, 5), std::out_of_range);
  EXPECT_EQ(a.length(), 6);
}

TEST(AcArray, RemoveAtFirstLastAndOutOfRange) {
  AcArray<int> a = make({1, 2, 3, 4});
  a.removeFirst();
  a.removeLast();
  EXPECT_EQ(items(a), (std::vector<int>{2, 3}));
  a.removeAt(1);
  EXPECT_EQ(items(a), (std::vector<int>{2}));
  EXPECT_THROW(a.removeAt(1), std::out_of_range);
  a.removeAt(0);
  EXPECT_TRUE(a.isEmpty());
  EXPECT_THROW(a.removeLast(), std::out_of_range);
  EXPECT_THROW(a.first(), std::out_of_range);
  EXPECT_THROW(a[0], std::out_of_range);
}

TEST(AcArray, FindFromAStartIndex) {
  const AcArray<int> a = make({5, 7, 5, 9});
  // A value no search can return, so a write on failure would show.
  int at = -7;
  EXPECT_TRUE(a.find(5, at));
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(a.find(5, at, 1));
  EXPECT_EQ(at, 2);
  at = -7;
  EXPECT_FALSE(a.find(5, at, 3));
  EXPECT_EQ(at, -7);  // untouched when not found
  // A start index past the end is simply a miss and does not throw.
  EXPECT_FALSE(a.find(5, at, 100));
  EXPECT_EQ(a.find(9), 3);
  EXPECT_EQ(a.find(4), -1);
  EXPECT_TRUE(a.contains(7));
  EXPECT_FALSE(a.contains(7, 2));
}

TEST(AcArray, RemoveTakesOnlyTheFirstMatch) {
  AcArray<int> a = make({5, 7, 5});
  EXPECT_TRUE(a.remove(5));
  EXPECT_EQ(items(a), (std::vector<int>{7, 5}));
  EXPECT_FALSE(a.remove(8));
  // The 7 now sits at index 0, before the start index, so it is not found.
  EXPECT_FALSE(a.remove(7, 1));
  EXPECT_EQ(a.length(), 2);
}

TEST(AcArray, AppendingItselfOrItsOwnElementsWhileGrowing) {
  AcArray<std::string> a(1, 1);
  a.append("x");
  // The storage must be full here, or the next append would not reallocate and the aliasing would
  // go untested.
  ASSERT_EQ(a.physicalLength(), 1);
  a.append(a[0]);  // the source lives in storage that the append reallocates
  // The source grows along with the target; the append must add the two original elements and
  // stop.
  a.append(a);
  EXPECT_EQ(items(a), (std::vector<std::string>{"x", "x", "x", "x"}));
  a.insertAt(0, a.last());
  EXPECT_EQ(a.length(), 5);
  EXPECT_EQ(a[0], "x");
}

TEST(AcArray, LogicalAndPhysicalLength) {
  AcArray<std::string> a;
  a.append("a");
  a.append("b");
  a.append("c");
  a.setLogicalLength(1);
  a.setLogicalLength(3);  // grown again: no stale values come back
  EXPECT_EQ(items(a), (std::vector<std::string>{"a", "", ""}));
  // Shrinking the storage below the length cuts the elements to fit.
  a.setPhysicalLength(2);
  EXPECT_EQ(a.length(), 2);
  EXPECT_EQ(a.physicalLength(), 2);
  a.setPhysicalLength(10);
  EXPECT_EQ(a.length(), 2);
  EXPECT_EQ(a.physicalLength(), 10);
  EXPECT_THROW(a.setLogicalLength(-1), std::out_of_range);
  a.removeAll();
  EXPECT_TRUE(a.isEmpty());
  // Emptying the array keeps its storage.
  EXPECT_EQ(a.physicalLength(), 10);
}

TEST(AcArray, ValueSemantics) {
  AcArray<int> a = make({1, 2, 3});
  AcArray<int> b = a;
  b[0] = 10;
  b.append(4);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  a = b;
  EXPECT_EQ(a, b);
  AcArray<int> c = std::move(a);
  EXPECT_EQ(c, b);
  EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): moved-from arrays are empty
  c.reverse();
  EXPECT_EQ(items(c), (std::vector<int>{4, 3, 2, 10}));
  c.swap(0, 3);
  EXPECT_EQ(items(c), (std::vector<int>{10, 3, 2, 4}));
  // Both indices are inclusive: positions 1 to 2 of {10, 3, 2, 4} go, leaving {10, 4}.
  c.removeSubArray(1, 2);
  EXPECT_EQ(items(c), (std::vector<int>{10, 4}));
  EXPECT_EQ(c.asArrayPtr()[1], 4);
}

TEST(AcArray, PointArraysCompareWithinTolerance) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(1, 2, 3));
  // Differs in the last coordinate by 1e-12, which exact comparison would miss.
  EXPECT_TRUE(pts.contains(AcGePoint3d(1, 2, 3 + 1e-12)));
  int sum = 0;
  for (const AcGePoint3d& p : pts) sum += static_cast<int>(p.x + p.y + p.z);
  EXPECT_EQ(sum, 6);
}

}  // namespace
