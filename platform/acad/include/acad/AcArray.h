/*
 * Keeps a contiguous run of values in a std::vector whose size() is the physical length, with a
 * separate count of the elements in use. Public access by index goes through checked(), which
 * tests against that count and not against the vector. Operations that add elements call
 * reserveFor() before they write, and those that drop elements refill the vacated slots with T().
 * The refill releases what dropped values held and lets setLogicalLength() grow into spare slots
 * without clearing them. Growth may move the storage, so pointers, references and iterators taken
 * earlier go stale.
 */
#pragma once
// A growable array of values with the host's interface: a logical length (the elements in
// use) inside a physical length (the elements allocated). Elements past the logical length
// are default-constructed values. Indexes are int; an index out of range throws
// std::out_of_range.
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

// T must be default-constructible, since spare slots hold real T objects. bool does not fit:
// std::vector<bool> packs its bits and has no T* to offer begin() or asArrayPtr().
template <class T>
class AcArray {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  // The array starts empty whatever physicalLength is: AcArray(10) has length() 0 and ten spare
  // slots.
  explicit AcArray(int physicalLength = 0, int growLength = 8)
      : mGrowLength(growLength > 0 ? growLength : 8) {
    if (physicalLength < 0) throw std::out_of_range("AcArray: negative physical length");
    mData.resize(static_cast<std::size_t>(physicalLength));
  }
  // Spare slots are not copied: a source with 3 of 8 slots in use gives a copy whose logical and
  // physical lengths are both 3.
  AcArray(const AcArray& other)
      : mData(other.begin(), other.end()), mLogical(other.mLogical), mGrowLength(other.mGrowLength) {}
  AcArray(AcArray&& other) noexcept
      : mData(std::move(other.mData)), mLogical(std::exchange(other.mLogical, 0)), mGrowLength(other.mGrowLength) {
    // The source ends with both lengths 0, so its count cannot point past its emptied storage.
    other.mData.clear();
  }
  // The grow length stays this array's own, here and in move assignment.
  AcArray& operator=(const AcArray& other) {
    if (this != &other) {
      if (static_cast<int>(mData.size()) < other.mLogical) {
        mData.assign(other.begin(), other.end());
      } else {
        std::copy(other.begin(), other.end(), mData.begin());
        // Going from 5 elements to 2 leaves old values in slots 2 to 4; they are reset to keep
        // spare slots default.
        if (mLogical > other.mLogical) std::fill(mData.begin() + other.mLogical, mData.begin() + mLogical, T());
      }
      mLogical = other.mLogical;
    }
    return *this;
  }
  AcArray& operator=(AcArray&& other) noexcept {
    if (this != &other) {
      mData = std::move(other.mData);
      other.mData.clear();
      mLogical = std::exchange(other.mLogical, 0);
    }
    return *this;
  }
  ~AcArray() = default;

  // Different lengths compare unequal; physical and grow lengths do not count.
  bool operator==(const AcArray& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
  bool operator!=(const AcArray& other) const { return !(*this == other); }

  T& operator[](int i) { return mData[checked(i)]; }
  const T& operator[](int i) const { return mData[checked(i)]; }
  T& at(int i) { return mData[checked(i)]; }
  const T& at(int i) const { return mData[checked(i)]; }
  AcArray& setAt(int i, const T& value) {
    mData[checked(i)] = value;
    return *this;
  }
  AcArray& setAll(const T& value) {
    std::fill(begin(), end(), value);
    return *this;
  }
  T& first() { return at(0); }
  const T& first() const { return at(0); }
  // On an empty array the index is -1, so checked() throws.
  T& last() { return at(mLogical - 1); }
  const T& last() const { return at(mLogical - 1); }

  // Appends and answers the new element's index.
  int append(const T& value) {
    T copy(value);  // value may live in this array
    reserveFor(mLogical + 1);
    mData[static_cast<std::size_t>(mLogical)] = std::move(copy);
    return mLogical++;
  }
  AcArray& append(const AcArray& other) {
    // Self-append reads from a temporary, so growth cannot disturb the source: [1,2] becomes
    // [1,2,1,2].
    if (&other == this) {
      AcArray copy(other);
      return append(copy);
    }
    reserveFor(mLogical + other.mLogical);
    std::copy(other.begin(), other.end(), mData.begin() + mLogical);
    mLogical += other.mLogical;
    return *this;
  }
  // Inserts before index; index == length() appends.
  AcArray& insertAt(int index, const T& value) {
    if (index < 0 || index > mLogical) throw std::out_of_range("AcArray::insertAt: index out of range");
    // Copied first because value may refer to an element that the reallocation or the shift below
    // moves.
    T copy(value);
    reserveFor(mLogical + 1);
    // Shifts from the back so that no element is overwritten before it has moved.
    std::move_backward(mData.begin() + index, mData.begin() + mLogical, mData.begin() + mLogical + 1);
    mData[static_cast<std::size_t>(index)] = std::move(copy);
    ++mLogical;
    return *this;
  }
  AcArray& removeAt(int index) {
    checked(index);
    std::move(mData.begin() + index + 1, mData.begin() + mLogical, mData.begin() + index);
    mData[static_cast<std::size_t>(--mLogical)] = T();
    return *this;
  }
  // Removes the elements from startIndex to endIndex, both included.
  AcArray& removeSubArray(int startIndex, int endIndex) {
    checked(startIndex);
    checked(endIndex);
    if (endIndex < startIndex) throw std::out_of_range("AcArray::removeSubArray: end before start");
    // Removing 1 to 3 from six elements moves 4 and 5 into slots 1 and 2; tail is then slot 3,
    // slots 3 to 5 are reset and the length becomes 3.
    auto tail = std::move(mData.begin() + endIndex + 1, mData.begin() + mLogical, mData.begin() + startIndex);
    std::fill(tail, mData.begin() + mLogical, T());
    mLogical -= endIndex - startIndex + 1;
    return *this;
  }
  AcArray& removeFirst() { return removeAt(0); }
  AcArray& removeLast() { return removeAt(mLogical - 1); }
  // Removes the first element equal to value at or after start; false when there is none.
  bool remove(const T& value, int start = 0) {
    int at = -1;
    if (!find(value, at, start)) return false;
    // value may refer to an element of this array, so it must not be read after this call.
    removeAt(at);
    return true;
  }
  AcArray& removeAll() {
    // The storage is kept, so refilling up to the old physical length does not reallocate.
    std::fill(begin(), end(), T());
    mLogical = 0;
    return *this;
  }

  bool contains(const T& value, int start = 0) const { return findFrom(value, start) >= 0; }
  // foundAt is left untouched when nothing matches.
  bool find(const T& value, int& foundAt, int start = 0) const {
    const int at = findFrom(value, start);
    if (at < 0) return false;
    foundAt = at;
    return true;
  }
  // The index of the first element equal to value, or -1.
  int find(const T& value) const { return findFrom(value, 0); }
  int findFrom(const T& value, int start) const {
    // A negative start counts as 0; a start at or past the length finds nothing.
    for (int i = std::max(start, 0); i < mLogical; ++i)
      if (mData[static_cast<std::size_t>(i)] == value) return i;
    return -1;
  }

  int length() const { return mLogical; }
  int logicalLength() const { return mLogical; }
  int physicalLength() const { return static_cast<int>(mData.size()); }
  bool isEmpty() const { return mLogical == 0; }
  int growLength() const { return mGrowLength; }
  AcArray& setGrowLength(int growLength) {
    if (growLength > 0) mGrowLength = growLength;
    return *this;
  }
  // Growing exposes default-constructed elements; shrinking drops the tail.
  AcArray& setLogicalLength(int n) {
    if (n < 0) throw std::out_of_range("AcArray::setLogicalLength: negative length");
    if (n < mLogical) std::fill(mData.begin() + n, mData.begin() + mLogical, T());
    reserveFor(n);
    mLogical = n;
    return *this;
  }
  // Reallocates to exactly n elements; a shorter physical length cuts the logical length.
  AcArray& setPhysicalLength(int n) {
    if (n < 0) throw std::out_of_range("AcArray::setPhysicalLength: negative length");
    std::vector<T> data;
    data.reserve(static_cast<std::size_t>(n));
    // With 5 in use, n = 3 keeps three elements, while n = 10 keeps all five and adds five default
    // ones.
    const int keep = std::min(n, mLogical);
    std::move(mData.begin(), mData.begin() + keep, std::back_inserter(data));
    data.resize(static_cast<std::size_t>(n));
    mData = std::move(data);
    mLogical = keep;
    return *this;
  }

  AcArray& reverse() {
    std::reverse(begin(), end());
    return *this;
  }
  AcArray& swap(int i1, int i2) {
    std::swap(mData[checked(i1)], mData[checked(i2)]);
    return *this;
  }

  T* asArrayPtr() { return mData.data(); }
  const T* asArrayPtr() const { return mData.data(); }

  iterator begin() { return mData.data(); }
  iterator end() { return mData.data() + mLogical; }
  const_iterator begin() const { return mData.data(); }
  const_iterator end() const { return mData.data() + mLogical; }

private:
  std::size_t checked(int i) const {
    if (i < 0 || i >= mLogical) throw std::out_of_range("AcArray: index out of range");
    return static_cast<std::size_t>(i);
  }
  void reserveFor(int n) {
    const int physical = static_cast<int>(mData.size());
    if (n <= physical) return;
    // Grows by the larger of the grow length and half the present size, so long arrays reallocate
    // less often. With a grow length of 8, single appends give 8, 16, 24, then 36.
    mData.resize(static_cast<std::size_t>(std::max(n, physical + std::max(mGrowLength, physical / 2))));
  }

  std::vector<T> mData;  // the physical elements
  int mLogical = 0;
  int mGrowLength = 8;
};
