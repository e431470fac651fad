#pragma once
// A uniform grid in view x and y over the boxes of a collector's objects, built for one pass:
// candidates() answers, ascending and without repeats, every index whose box overlaps2d the
// query box, and possibly a few more that the pass tests as it did in its scan. Boxes that are
// empty or not finite are answered for every query.
#include "corvex/hiddenline/qenHLRBox3f.h"
#include "corvex/framework/CorvexExport.h"

#include <vector>

class CORVEX_API qenHLRBoxGrid {
public:
    explicit qenHLRBoxGrid(const std::vector<qenHLRBox3f>& boxes);

    void candidates(const qenHLRBox3f& query, std::vector<int>& out) const;

private:
    int cellOf(int axis, double v) const;

    std::size_t m_count = 0;
    double m_origin[2] = {0.0, 0.0};
    double m_cell[2] = {1.0, 1.0};
    int m_side[2] = {1, 1};
    std::vector<std::vector<int>> m_cells;
    std::vector<int> m_everywhere;
};
