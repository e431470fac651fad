#pragma once
// A spatial index of connection ends for the search of fitting partners. Two ends can fit only
// when their positions lie within the sum of their distance tolerances plus the point tolerance,
// so a query with an end's position and tolerance widens by its own tolerance and the largest
// tolerance indexed. Candidates come in the order of their objects (the order given when an
// object's ends were indexed), then by connection index.
//
// The ends indexed before the first query are sorted into a grid of cells at that query; ends
// added or moved later are kept aside and looked at by every query until there are many of them.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>

#include <cstdint>
#include <deque>
#include <vector>

class CORVEX_API QenAnschlussSpatialIndex {
public:
    struct Entry {
        AcDbObjectId objectId;
        int order = 0;
        int index = 0;
        AcGePoint3d position;
        double tolerance = 0.0;
    };

    // pointTolerance: how far apart two ends with no distance tolerance may still fit.
    explicit QenAnschlussSpatialIndex(double pointTolerance);

    // Adds an end of the object; order places the object among the candidates.
    void insert(const AcDbObjectId& objectId, int order, int index, const AcGePoint3d& position, double tolerance);
    // The end of the object at from was moved to to.
    void move(const AcDbObjectId& objectId, int index, const AcGePoint3d& from, const AcGePoint3d& to);
    // The ends that may fit an end at position with that distance tolerance, in candidate
    // order. The entries stay valid while the index lives.
    void query(const AcGePoint3d& position, double tolerance, std::vector<const Entry*>& found);

    std::size_t size() const { return m_entries.size() - m_deadCount; }

private:
    struct CellKey {
        std::int64_t x, y, z;
        auto operator<=>(const CellKey&) const = default;
    };

    // False for a position that no cell can hold (not finite or far out).
    bool cellOf(const AcGePoint3d& position, CellKey& key) const;
    void build();
    // The slots of the cell in the grid (an empty range when it holds none).
    std::pair<const std::uint32_t*, const std::uint32_t*> cellSlots(const CellKey& key) const;
    bool near(const Entry& entry, const AcGePoint3d& position, double tolerance) const;

    double m_pointTolerance;
    double m_maxTolerance = 0.0;
    double m_cellSize;
    std::deque<Entry> m_entries;
    std::vector<bool> m_dead;
    std::size_t m_deadCount = 0;
    bool m_built = false;
    // The grid: sorted cell keys, where each cell's slots begin in m_sortedSlots, and the slots.
    std::vector<CellKey> m_cellKeys;
    std::vector<std::uint32_t> m_cellStarts;
    std::vector<std::uint32_t> m_sortedSlots;
    // Ends not in the grid: those added or moved after it was built and those no cell holds.
    std::vector<std::uint32_t> m_aside;
};
