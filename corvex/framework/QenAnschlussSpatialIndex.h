#pragma once
// A spatial index of connection ends for the search of fitting partners. Two ends can fit only
// when their positions lie within the sum of their distance tolerances plus the point tolerance,
// so a query with an end's position and tolerance widens by its own tolerance and the largest
// tolerance indexed. Candidates come in the order of their objects (the order given when an
// object's first end was indexed), then by connection index.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>

#include <cstdint>
#include <unordered_map>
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
    // The end was moved.
    void move(const AcDbObjectId& objectId, int index, const AcGePoint3d& position);
    // The ends that may fit an end at position with that distance tolerance, in candidate order.
    void query(const AcGePoint3d& position, double tolerance, std::vector<const Entry*>& found) const;

    std::size_t size() const { return m_entries.size(); }

private:
    struct CellKey {
        std::int64_t x, y, z;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const CellKey& key) const noexcept;
    };
    struct EndKey {
        AcDbObjectId id;
        int index;
        bool operator==(const EndKey&) const = default;
    };
    struct EndHash {
        std::size_t operator()(const EndKey& key) const noexcept;
    };

    // False for a position that no cell can hold (not finite or far out); such ends are
    // offered to every query.
    bool cellOf(const AcGePoint3d& position, CellKey& key) const;
    void place(std::size_t slot);
    void unplace(std::size_t slot);
    // Rebuilds the cells for a larger cell size.
    void rebuild();

    double m_pointTolerance;
    double m_maxTolerance = 0.0;
    double m_cellSize;
    std::vector<Entry> m_entries;
    std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> m_cells;
    std::vector<std::size_t> m_unplaced;
    std::unordered_map<EndKey, std::size_t, EndHash> m_slots;
};
