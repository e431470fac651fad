#pragma once
// The DWG fields of the oval and round straight-duct records, which differ only in where their
// fields start: four doubles, the spiral-seam flag, the two connector kinds (not in version 1)
// and the text, in that order.
#include "corvex/framework/qenFieldTable.h"

#include <vector>

inline std::vector<qenFieldTable::Item> straightDuctItems(int firstDouble, qenFieldTable::Filed integers,
                                                          bool withKinds)
{
    std::vector<qenFieldTable::Item> items;
    for (int f = firstDouble; f < firstDouble + 4; ++f)
        items.push_back({f, qenFieldTable::Filed::Double});
    items.push_back({firstDouble + 4, integers});
    if (withKinds) {
        items.push_back({firstDouble + 5, integers});
        items.push_back({firstDouble + 6, integers});
    }
    items.push_back({firstDouble + 7, qenFieldTable::Filed::Text});
    return items;
}
