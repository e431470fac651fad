/*
 * Sorts the device records into hashed grid cells once, in the constructor, and answers each
 * search from the cells around the point plus the outlier list. The index holds a reference to the
 * caller's vector and reads positions from it during find, so the vector must outlive the index
 * and keep its records in place.
 */
#include "corvex/modelimport/RvtDeviceIndex.h"

#include <cmath>

namespace {

constexpr double kMaxCell = 1e15;

}  // namespace

std::size_t RvtDeviceIndex::CellHash::operator()(const Cell& c) const
{
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

RvtDeviceIndex::RvtDeviceIndex(const std::vector<RvtImportData::RvtImportDeviceData>& devices, double reach)
    : m_devices(devices), m_reach(reach > 0.0 ? reach : 1.0)
{
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        Cell cell{};
        if (cellOf(devices[static_cast<std::size_t>(i)].position, cell))
            m_cells[cell].push_back(i);
        else
            m_outliers.push_back(i);
    }
}

bool RvtDeviceIndex::cellOf(const AcGePoint3d& point, Cell& cell) const
{
    const double c[3] = {std::floor(point.x / m_reach), std::floor(point.y / m_reach), std::floor(point.z / m_reach)};
    // Written as a negated less-than so that NaN, for which the comparison is false, is refused
    // like a value too large for a cell.
    for (double v : c)
        if (!(std::fabs(v) < kMaxCell))
            return false;
    cell = {static_cast<std::int64_t>(c[0]), static_cast<std::int64_t>(c[1]), static_cast<std::int64_t>(c[2])};
    return true;
}

int RvtDeviceIndex::find(const AcGePoint3d& point) const
{
    int best = -1;
    auto consider = [&](int i) {
        if ((best < 0 || i < best) && m_devices[static_cast<std::size_t>(i)].position.distanceTo(point) <= m_reach)
            best = i;
    };
    Cell centre{};
    if (cellOf(point, centre)) {
        // Two points within the reach differ by at most one cell per axis: with a reach of 10, x =
        // 19 is in cell 1 and x = 29 in cell 2.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = m_cells.find({centre.x + dx, centre.y + dy, centre.z + dz});
                    if (it == m_cells.end())
                        continue;
                    for (int i : it->second) {
                        if (best >= 0 && i > best)
                            break;  // each cell lists its records in file order
                        consider(i);
                    }
                }
    } else {
        // A point without a cell can still be near a record just inside the limit, so the whole
        // grid is scanned; consider keeps the smallest index whatever order the map yields.
        for (const auto& [cell, records] : m_cells)
            for (int i : records)
                consider(i);
    }
    for (int i : m_outliers)
        consider(i);
    return best;
}
