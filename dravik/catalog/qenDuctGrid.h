#pragma once
// The step grids of the variable catalogue records that cover a request, in record order, and
// the request rounded to them: one list min, min + step, ... up to and including max per
// covering record, appended one after the other. The list is kept as segments (first value,
// step, count) and searched arithmetically, so a fine grid over a wide range costs nothing; the
// answers are those of walking the appended list value by value.
#include "dravik/duct/DravikExport.h"

#include <cstddef>
#include <vector>

class DRAVIK_API qenDuctGrid {
public:
    // Appends the record's grid when it covers the request (min - step/2 <= request <= max +
    // step/2); true when it covers. A step not above 0 has no grid and covers nothing; min above
    // max covers with an empty grid.
    bool add(double min, double max, double step, double request);
    // With the list r and the request e: r[0] when e < r[0], else e; the first i with r[i] < e <=
    // r[i + 1] gives r[i + 1]; finally e > r[n - 1] > 0 gives r[n - 1]. False for an empty list.
    bool snap(double request, double& result) const;
    // Number of values in the list.
    long long size() const;

private:
    struct Segment {
        double min;
        double step;
        long long count;
        double at(long long j) const { return min + static_cast<double>(j) * step; }
    };
    std::vector<Segment> m_segments;
};
