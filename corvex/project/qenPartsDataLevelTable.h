#pragma once
// The level values of a parts-data dictionary's records, read in one walk, answering the
// dictionary's look-ups by level (getL1DataArray, getL2DataArray, getAt of one and two levels)
// with the dictionary's answers: for building lists of every record, where asking the dictionary
// would walk all records for each value. Valid while the dictionary and its records stay unchanged.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

#include <array>
#include <vector>

class qenPartsDataDict;

class CORVEX_API qenPartsDataLevelTable {
public:
    explicit qenPartsDataLevelTable(const qenPartsDataDict& dict);

    int getL1DataArray(std::vector<double>& values) const;
    int getL2DataArray(double l1, std::vector<double>& values) const;
    AcDbObjectId getAt(double l1) const;
    AcDbObjectId getAt(double l1, double l2) const;

private:
    // The positions (ascending) of the records whose first level matches l1.
    std::vector<std::size_t> matchingFirst(double l1) const;

    std::vector<AcDbObjectId> m_ids;
    std::vector<std::array<double, 4>> m_levels;
    std::vector<std::size_t> m_byFirst;  // positions by first level, values that are numbers only
};
