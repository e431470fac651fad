// The plan grid answers every box that meets the query, in index order, as a scan would.
#include "../src/BoxGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Checks the grid against a plain scan: each box that meets a query must be among the grid's
// candidates, which may hold extra boxes but no repeats. One test uses random boxes, the other
// empty, point-sized and infinite ones, and both go through expectCovers.
struct P {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct TestBox {
  P lo, hi;
  bool empty() const { return lo.x > hi.x; }
  // Bounds are inclusive, so touching boxes meet. The margin widens only this box, on both sides
  // of each axis.
  bool meets(const TestBox& o, double margin) const {
    return lo.x - margin <= o.hi.x && o.lo.x <= hi.x + margin && lo.y - margin <= o.hi.y && o.lo.y <= hi.y + margin &&
           lo.z - margin <= o.hi.z && o.lo.z <= hi.z + margin;
  }
};

TestBox emptyBox() {
  // Inverted bounds make empty() true and keep the box from meeting ordinary boxes at a finite
  // margin.
  const double m = std::numeric_limits<double>::max();
  return {{m, m, m}, {-m, -m, -m}};
}

// Every box that meets the query is among the candidates, which ascend without repeats.
void expectCovers(const std::vector<TestBox>& boxes, const TestBox& query, double margin) {
  std::vector<const TestBox*> pointers;
  for (const TestBox& b : boxes) pointers.push_back(&b);
  const rombex::BoxGrid<TestBox> grid(pointers);
  std::vector<std::int32_t> found;
  grid.candidates(query, margin, found);
  // Strict ascent rules out repeats and is also what the binary search below relies on.
  for (std::size_t i = 1; i < found.size(); ++i) ASSERT_LT(found[i - 1], found[i]);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (query.meets(boxes[i], margin)) {
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<std::int32_t>(i)))
          << "box " << i << " meets the query but is not a candidate";
    }
  }
}

TEST(BoxGrid, CandidatesHoldEveryBoxAScanFinds) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-50.0, 50.0), size(0.0, 8.0), flat(0.0, 1.0);
  for (int round = 0; round < 20; ++round) {
    std::vector<TestBox> boxes;
    for (int i = 0; i < 300; ++i) {
      const P lo{at(random), at(random), at(random)};
      // Flat boxes (a face in a plane) and wide ones beside the cubes.
      const double w = i % 5 == 0 ? 0.0 : size(random), d = i % 7 == 0 ? 60.0 : size(random);
      boxes.push_back({lo, {lo.x + w, lo.y + d, lo.z + flat(random)}});
    }
    for (int q = 0; q < 50; ++q) {
      // The factor spreads the queries to 65 either way, so some start beyond the boxes' corners.
      const P lo{at(random) * 1.3, at(random) * 1.3, at(random)};
      const TestBox query{lo, {lo.x + size(random), lo.y + size(random), lo.z + size(random)}};
      expectCovers(boxes, query, q % 3 == 0 ? 0.0 : size(random));
    }
  }
}

TEST(BoxGrid, OddBoxesAndQueries) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<TestBox> boxes = {
      {{0, 0, 0}, {1, 1, 1}}, emptyBox(), {{5, 5, 0}, {5, 5, 0}}, {{-inf, 0, 0}, {inf, 1, 1}}, {{2, 2, 2}, {3, 3, 3}},
      {{10, 10, 0}, {10, 10, 0}}};
  // Some only just touch: 4.9 plus 0.1 reaches the point at 5. An infinite margin meets every box,
  // even the empty one.
  const std::vector<std::pair<TestBox, double>> queries = {
      {{{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}}, 0.0},      {{{5, 5, 0}, {5, 5, 0}}, 0.0},
      {{{4, 4, 0}, {4.9, 4.9, 0}}, 0.1},            {{{100, 100, 0}, {101, 101, 0}}, 200.0},
      {{{-1e300, -1e300, 0}, {1e300, 1e300, 0}}, 0.0}, {emptyBox(), 1.0},
      {{{0, 0, 0}, {1, 1, 1}}, inf},                 {{{9, 9, 0}, {9.5, 9.5, 0}}, 0.5}};
  for (const auto& [query, margin] : queries) expectCovers(boxes, query, margin);
  // One box only, and none.
  const TestBox point{{3, 3, 3}, {3, 3, 3}};
  expectCovers({point}, point, 0.0);
  expectCovers({}, point, 0.0);
}

}  // namespace
