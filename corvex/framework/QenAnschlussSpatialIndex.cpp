/*
 * Stores connection ends in numbered slots and sorts those slots into a grid of cubic cells, so
 * that ends near a position are found without testing each one. insert and move change only the
 * slots and the list kept aside; query calls build when there is no current grid, then collects,
 * filters and orders the candidates. A slot is never removed or reused: with a grid in place, a
 * moved end has its old slot marked dead and gets a new one. m_cellSize changes only in build,
 * because the stored keys hold only for the size they were computed with.
 */
#include "corvex/framework/QenAnschlussSpatialIndex.h"

#include <acad/AcGeVector3d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Cells further out than this many cells from the origin are not used.
constexpr double kMaxCell = 1.0e15;
// Ends kept aside before the grid is built again.
constexpr std::size_t kMaxAside = 256;

}  // namespace

// The lower bound of 1e-9 keeps the cell size above zero, as cellOf divides by it. The initialiser
// of m_cellSize reads m_pointTolerance, so that member must stay declared first.
QenAnschlussSpatialIndex::QenAnschlussSpatialIndex(double pointTolerance)
    : m_pointTolerance(std::max(std::fabs(pointTolerance), 1e-9)), m_cellSize(2.0 * m_pointTolerance)
{
}

bool QenAnschlussSpatialIndex::cellOf(const AcGePoint3d& position, CellKey& key) const
{
    const double x = std::floor(position.x / m_cellSize);
    const double y = std::floor(position.y / m_cellSize);
    const double z = std::floor(position.z / m_cellSize);
    // The negated form also rejects NaN, for which every comparison is false. It has to come
    // before the casts, since converting a double outside the int64 range is undefined.
    if (!(std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell && std::fabs(z) < kMaxCell))
        return false;
    key = {static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), static_cast<std::int64_t>(z)};
    return true;
}

void QenAnschlussSpatialIndex::insert(const AcDbObjectId& objectId, int order, int index, const AcGePoint3d& position,
                                      double tolerance)
{
    // Only the size of a signed tolerance widens a search. m_maxTolerance never shrinks, so it
    // stays an upper bound for the indexed ends.
    const double reach = std::fabs(tolerance);
    m_maxTolerance = std::max(m_maxTolerance, reach);
    m_entries.push_back({objectId, order, index, position, reach});
    m_dead.push_back(false);
    // Without a grid nothing more is needed, since build visits every live slot. With one, the
    // grid does not know the new slot; the 257th slot aside drops the grid, and the next query
    // sorts them all in.
    if (m_built) {
        m_aside.push_back(static_cast<std::uint32_t>(m_entries.size() - 1));
        if (m_aside.size() > kMaxAside)
            m_built = false;
    }
}

// With a grid, from must fall into the same cell as the stored position unless the end is kept
// aside. An end that is not found leaves the index unchanged.
void QenAnschlussSpatialIndex::move(const AcDbObjectId& objectId, int index, const AcGePoint3d& from,
                                    const AcGePoint3d& to)
{
    const auto matches = [&](std::uint32_t slot) {
        const Entry& entry = m_entries[slot];
        return !m_dead[slot] && entry.objectId == objectId && entry.index == index;
    };
    // The number of entries stands for "not found", as no slot has that number.
    std::uint32_t slot = static_cast<std::uint32_t>(m_entries.size());
    if (const auto it = std::find_if(m_aside.begin(), m_aside.end(), matches); it != m_aside.end()) {
        slot = *it;
    } else if (CellKey key{}; m_built && cellOf(from, key)) {
        const auto [begin, end] = cellSlots(key);
        if (const auto* found = std::find_if(begin, end, matches); found != end)
            slot = *found;
    } else if (!m_built) {
        for (std::uint32_t i = 0; i < m_entries.size(); ++i)
            if (matches(i)) {
                slot = i;
                break;
            }
    }
    if (slot == m_entries.size())
        return;
    // No grid depends on the old position here, so the entry can be changed in place.
    if (!m_built) {
        m_entries[slot].position = to;
        return;
    }
    // The grid entry goes; the end is kept aside at its new place.
    Entry moved = m_entries[slot];
    moved.position = to;
    m_dead[slot] = true;
    ++m_deadCount;
    // Takes out the old slot if it was aside itself, so that repeated moves of one end do not fill
    // the list with dead slots.
    m_aside.erase(std::remove(m_aside.begin(), m_aside.end(), slot), m_aside.end());
    m_entries.push_back(moved);
    m_dead.push_back(false);
    m_aside.push_back(static_cast<std::uint32_t>(m_entries.size() - 1));
    if (m_aside.size() > kMaxAside)
        m_built = false;
}

void QenAnschlussSpatialIndex::build()
{
    // A query reaches at most two tolerances and twice the point tolerance: about one cell on
    // each side.
    m_cellSize = std::max(m_cellSize, 2.0 * (m_maxTolerance + m_pointTolerance));
    std::vector<std::pair<CellKey, std::uint32_t>> placed;
    placed.reserve(m_entries.size());
    m_aside.clear();
    for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) {
        if (m_dead[slot])
            continue;
        CellKey key{};
        if (cellOf(m_entries[slot].position, key))
            placed.emplace_back(key, slot);
        else
            m_aside.push_back(slot);
    }
    std::sort(placed.begin(), placed.end());
    m_cellKeys.clear();
    m_cellStarts.clear();
    m_sortedSlots.clear();
    m_sortedSlots.reserve(placed.size());
    // Equal keys are now adjacent. Keys A, A, B give m_cellKeys {A, B} and, with the closing entry
    // added below, m_cellStarts {0, 2, 3}.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i == 0 || placed[i].first != placed[i - 1].first) {
            m_cellKeys.push_back(placed[i].first);
            m_cellStarts.push_back(static_cast<std::uint32_t>(i));
        }
        m_sortedSlots.push_back(placed[i].second);
    }
    // The closing entry lets cellSlots read the end of the last cell as the start of the next one.
    m_cellStarts.push_back(static_cast<std::uint32_t>(placed.size()));
    m_built = true;
}

std::pair<const std::uint32_t*, const std::uint32_t*> QenAnschlussSpatialIndex::cellSlots(const CellKey& key) const
{
    const auto it = std::lower_bound(m_cellKeys.begin(), m_cellKeys.end(), key);
    if (it == m_cellKeys.end() || *it != key)
        return {nullptr, nullptr};
    const auto cell = static_cast<std::size_t>(it - m_cellKeys.begin());
    return {m_sortedSlots.data() + m_cellStarts[cell], m_sortedSlots.data() + m_cellStarts[cell + 1]};
}

bool QenAnschlussSpatialIndex::near(const Entry& entry, const AcGePoint3d& position, double tolerance) const
{
    // Twice the point tolerance: the fit tests compare each position with the other's axis.
    return position.distanceTo(entry.position) <= tolerance + entry.tolerance + 2.0 * m_pointTolerance;
}

void QenAnschlussSpatialIndex::query(const AcGePoint3d& position, double tolerance, std::vector<const Entry*>& found)
{
    found.clear();
    if (!m_built)
        build();
    const double own = std::fabs(tolerance);
    // With point tolerance 1 and largest tolerance 4, build makes cells of 10. A query with
    // tolerance 4 reaches 4 + 4 + 2 = 10 each way, so it touches at most three cells per axis.
    const double reach = own + m_maxTolerance + 2.0 * m_pointTolerance;
    CellKey low{};
    CellKey high{};
    const AcGeVector3d span(reach, reach, reach);
    const bool inCells = cellOf(position - span, low) && cellOf(position + span, high);
    // Multiplied as doubles because the product of three int64 spans could overflow. Each cell
    // visited costs a binary search, so a block of more cells than are occupied is handled by
    // scanning the slots instead.
    const double cellCount = inCells ? static_cast<double>(high.x - low.x + 1) * static_cast<double>(high.y - low.y + 1) *
                                           static_cast<double>(high.z - low.z + 1)
                                     : 0.0;
    for (const std::uint32_t slot : m_aside)
        if (!m_dead[slot])
            found.push_back(&m_entries[slot]);
    if (!inCells || cellCount > static_cast<double>(m_cellKeys.size())) {
        // A position far out, or a reach over more cells than there are: look at every cell.
        for (const std::uint32_t slot : m_sortedSlots)
            if (!m_dead[slot] && (!inCells || near(m_entries[slot], position, own)))
                found.push_back(&m_entries[slot]);
    } else {
        for (std::int64_t x = low.x; x <= high.x; ++x)
            for (std::int64_t y = low.y; y <= high.y; ++y)
                for (std::int64_t z = low.z; z <= high.z; ++z) {
                    const auto [begin, end] = cellSlots(CellKey{x, y, z});
                    for (const std::uint32_t* slot = begin; slot != end; ++slot)
                        if (!m_dead[*slot] && near(m_entries[*slot], position, own))
                            found.push_back(&m_entries[*slot]);
                }
    }
    // Ends kept aside are offered unfiltered only when no cell holds them.
    std::erase_if(found, [&](const Entry* entry) {
        CellKey key{};
        // An entry without a cell stays whatever its distance, which may not even be a number; any
        // other must be near.
        return cellOf(entry->position, key) && !near(*entry, position, own);
    });
    // Makes the result independent of which branch found an end and of whether it was aside.
    std::sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) {
        return a->order != b->order ? a->order < b->order : a->index < b->index;
    });
}
