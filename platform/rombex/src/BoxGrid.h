#pragma once
// A uniform grid in plan (x, y) over axis-aligned boxes, for finding the boxes that may meet a
// query box within a margin. candidates() answers, in ascending order and without repeats, every
// box index whose box meets the query within the margin (Box::meets), and possibly others: the
// caller still tests each. Boxes that are empty or not finite are answered for every query.
// Box is any type with lo and hi points (x, y, z) and empty().
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rombex {

template <class Box>
class BoxGrid {
public:
  explicit BoxGrid(const std::vector<const Box*>& boxes) : m_size(boxes.size()) {
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = *boxes[i];
      if (!placeable(b)) continue;
      lo[0] = std::min(lo[0], b.lo.x);
      lo[1] = std::min(lo[1], b.lo.y);
      hi[0] = std::max(hi[0], b.hi.x);
      hi[1] = std::max(hi[1], b.hi.y);
    }
    if (lo[0] <= hi[0]) {
      const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes.size())))), 1, 1024);
      for (int a = 0; a < 2; ++a) {
        m_origin[a] = lo[a];
        m_count[a] = hi[a] > lo[a] ? side : 1;
        m_cell[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / side : 1.0;
      }
    }
    m_cells.resize(static_cast<std::size_t>(m_count[0]) * static_cast<std::size_t>(m_count[1]));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = *boxes[i];
      if (!placeable(b)) {
        m_everywhere.push_back(static_cast<std::int32_t>(i));
        continue;
      }
      const int x0 = cellOf(0, b.lo.x), x1 = cellOf(0, b.hi.x);
      const int y0 = cellOf(1, b.lo.y), y1 = cellOf(1, b.hi.y);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) m_cells[index(x, y)].push_back(static_cast<std::int32_t>(i));
    }
  }

  // The indices of the boxes that may meet the query within the margin, ascending.
  void candidates(const Box& query, double margin, std::vector<std::int32_t>& out) const {
    out.clear();
    const double qlo[2] = {query.lo.x - margin, query.lo.y - margin};
    const double qhi[2] = {query.hi.x + margin, query.hi.y + margin};
    if (!(std::isfinite(qlo[0]) && std::isfinite(qlo[1]) && std::isfinite(qhi[0]) && std::isfinite(qhi[1])) ||
        query.empty() || !(margin >= 0.0)) {
      // Nothing to prune by: every box, as a scan would see them.
      for (std::size_t i = 0; i < m_size; ++i) out.push_back(static_cast<std::int32_t>(i));
      return;
    }
    const int x0 = cellOf(0, qlo[0]), x1 = cellOf(0, qhi[0]);
    const int y0 = cellOf(1, qlo[1]), y1 = cellOf(1, qhi[1]);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const std::vector<std::int32_t>& cell = m_cells[index(x, y)];
        out.insert(out.end(), cell.begin(), cell.end());
      }
    out.insert(out.end(), m_everywhere.begin(), m_everywhere.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

private:
  static bool placeable(const Box& b) {
    return !b.empty() && std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.hi.x) &&
           std::isfinite(b.hi.y) && b.lo.y <= b.hi.y;
  }
  // Monotone in v, so boxes whose ranges overlap get cell ranges that overlap.
  int cellOf(int axis, double v) const {
    const double c = std::floor((v - m_origin[axis]) / m_cell[axis]);
    if (!(c > 0.0)) return 0;
    return c >= m_count[axis] - 1 ? m_count[axis] - 1 : static_cast<int>(c);
  }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_count[0]) + static_cast<std::size_t>(x);
  }

  std::size_t m_size = 0;
  double m_origin[2] = {0.0, 0.0};
  double m_cell[2] = {1.0, 1.0};
  int m_count[2] = {1, 1};
  std::vector<std::vector<std::int32_t>> m_cells;
  std::vector<std::int32_t> m_everywhere;
};

}  // namespace rombex
