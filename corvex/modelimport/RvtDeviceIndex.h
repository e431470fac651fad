#pragma once
// Finds the first device record (in file order) within a reach of a point without scanning
// every record: the record positions are kept in a grid of cells as wide as the reach, so a
// search looks at the 27 cells around the point. Internal to the model import.
#include "corvex/modelimport/RvtImportData.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class RvtDeviceIndex {
public:
    RvtDeviceIndex(const std::vector<RvtImportData::RvtImportDeviceData>& devices, double reach);

    // The index of the first record whose position lies within the reach; -1 when none does.
    int find(const AcGePoint3d& point) const;

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y && z == other.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    // False for coordinates too far out for a cell number.
    bool cellOf(const AcGePoint3d& point, Cell& cell) const;

    const std::vector<RvtImportData::RvtImportDeviceData>& m_devices;
    double m_reach;
    std::unordered_map<Cell, std::vector<int>, CellHash> m_cells;
    // Records without a cell, searched one by one.
    std::vector<int> m_outliers;
};
