#include "corvex/framework/QenAnschlussSpatialIndex.h"

#include <acad/AcGeVector3d.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Cells further out than this many cells from the origin are not used.
constexpr double kMaxCell = 1.0e15;

std::size_t mix(std::size_t seed, std::size_t value) noexcept
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t QenAnschlussSpatialIndex::CellHash::operator()(const CellKey& key) const noexcept
{
    const std::hash<std::int64_t> h;
    return mix(mix(h(key.x), h(key.y)), h(key.z));
}

std::size_t QenAnschlussSpatialIndex::EndHash::operator()(const EndKey& key) const noexcept
{
    return mix(std::hash<AcDbObjectId>{}(key.id), std::hash<int>{}(key.index));
}

QenAnschlussSpatialIndex::QenAnschlussSpatialIndex(double pointTolerance)
    : m_pointTolerance(std::max(std::fabs(pointTolerance), 1e-9)), m_cellSize(2.0 * m_pointTolerance)
{
}

bool QenAnschlussSpatialIndex::cellOf(const AcGePoint3d& position, CellKey& key) const
{
    const double x = std::floor(position.x / m_cellSize);
    const double y = std::floor(position.y / m_cellSize);
    const double z = std::floor(position.z / m_cellSize);
    if (!(std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell && std::fabs(z) < kMaxCell))
        return false;
    key = {static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), static_cast<std::int64_t>(z)};
    return true;
}

void QenAnschlussSpatialIndex::place(std::size_t slot)
{
    CellKey key{};
    if (cellOf(m_entries[slot].position, key))
        m_cells[key].push_back(slot);
    else
        m_unplaced.push_back(slot);
}

void QenAnschlussSpatialIndex::unplace(std::size_t slot)
{
    const auto drop = [slot](std::vector<std::size_t>& slots) {
        if (const auto it = std::find(slots.begin(), slots.end(), slot); it != slots.end()) {
            *it = slots.back();
            slots.pop_back();
        }
    };
    CellKey key{};
    if (!cellOf(m_entries[slot].position, key)) {
        drop(m_unplaced);
        return;
    }
    if (const auto it = m_cells.find(key); it != m_cells.end()) {
        drop(it->second);
        if (it->second.empty())
            m_cells.erase(it);
    }
}

void QenAnschlussSpatialIndex::rebuild()
{
    m_cells.clear();
    m_unplaced.clear();
    for (std::size_t slot = 0; slot < m_entries.size(); ++slot)
        place(slot);
}

void QenAnschlussSpatialIndex::insert(const AcDbObjectId& objectId, int order, int index, const AcGePoint3d& position,
                                      double tolerance)
{
    const double reach = std::fabs(tolerance);
    const EndKey key{objectId, index};
    if (const auto it = m_slots.find(key); it != m_slots.end()) {
        unplace(it->second);
        Entry& entry = m_entries[it->second];
        entry.position = position;
        entry.tolerance = reach;
        m_maxTolerance = std::max(m_maxTolerance, reach);
        place(it->second);
        return;
    }
    m_entries.push_back({objectId, order, index, position, reach});
    m_slots.emplace(key, m_entries.size() - 1);
    if (reach > m_maxTolerance) {
        m_maxTolerance = reach;
        // A query reaches at most two tolerances and the point tolerance: keep that within one
        // cell on each side.
        const double wanted = 2.0 * (m_maxTolerance + m_pointTolerance);
        if (wanted > m_cellSize) {
            m_cellSize = wanted;
            rebuild();
            return;
        }
    }
    place(m_entries.size() - 1);
}

void QenAnschlussSpatialIndex::move(const AcDbObjectId& objectId, int index, const AcGePoint3d& position)
{
    const auto it = m_slots.find(EndKey{objectId, index});
    if (it == m_slots.end())
        return;
    unplace(it->second);
    m_entries[it->second].position = position;
    place(it->second);
}

void QenAnschlussSpatialIndex::query(const AcGePoint3d& position, double tolerance,
                                     std::vector<const Entry*>& found) const
{
    found.clear();
    const double own = std::fabs(tolerance);
    // Twice the point tolerance: the fit tests compare each position with the other's axis.
    const double reach = own + m_maxTolerance + 2.0 * m_pointTolerance;
    const auto near = [&](const Entry& entry) {
        const double limit = own + entry.tolerance + 2.0 * m_pointTolerance;
        return position.distanceTo(entry.position) <= limit;
    };
    CellKey low{};
    CellKey high{};
    const bool inCells = cellOf(position - AcGeVector3d(reach, reach, reach), low) &&
                         cellOf(position + AcGeVector3d(reach, reach, reach), high);
    const double cellCount = inCells ? static_cast<double>(high.x - low.x + 1) * static_cast<double>(high.y - low.y + 1) *
                                           static_cast<double>(high.z - low.z + 1)
                                     : 0.0;
    if (!inCells) {
        // A position far out: every end is a candidate.
        for (const Entry& entry : m_entries)
            found.push_back(&entry);
    } else if (cellCount > static_cast<double>(m_entries.size())) {
        // A reach wider than the ends are many: look at each end once.
        for (const Entry& entry : m_entries)
            if (near(entry))
                found.push_back(&entry);
        for (const std::size_t slot : m_unplaced)
            if (!near(m_entries[slot]))
                found.push_back(&m_entries[slot]);
    } else {
        for (const std::size_t slot : m_unplaced)
            found.push_back(&m_entries[slot]);
        for (std::int64_t x = low.x; x <= high.x; ++x)
            for (std::int64_t y = low.y; y <= high.y; ++y)
                for (std::int64_t z = low.z; z <= high.z; ++z) {
                    const auto it = m_cells.find(CellKey{x, y, z});
                    if (it == m_cells.end())
                        continue;
                    for (const std::size_t slot : it->second)
                        if (near(m_entries[slot]))
                            found.push_back(&m_entries[slot]);
                }
    }
    std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) {
        return a->order != b->order ? a->order < b->order : a->index < b->index;
    });
}
