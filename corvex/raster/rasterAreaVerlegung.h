#pragma once
// The laying raster: lays one pipe as a route of straight runs through a planar area. After
// `initialize` (grid, blocking, start and end exchange, four start walkers) `recalc` lays the
// pattern (2 spiral, 3 meander, 4 double meander) and `getRohrPunkte` reads the route from the
// supply connection point to the return connection point. The route is laid by the layout
// library's `CRohrweg` at the laying distance along the raster axes turned by the laying angle,
// keeping the blocking distance (0.9 node spacings) from every edge; it never crosses itself and
// its right-angle corners are cut to 45-degree chamfers where the chamfer keeps that distance.
// A failed `initialize` leaves nothing to lay, and where no route fits there is none:
// `getRohrPunkte` then answers no points.
#include "corvex/framework/CorvexExport.h"
#include "corvex/raster/rasterArea.h"
#include "corvex/raster/rasterInitData.h"

#include <acad/AcGePoint3dArray.h>

#include <vector>

class CORVEX_API rasterAreaVerlegung : public rasterArea {
public:
    // Nodes above this count are refused.
    static constexpr long long kMaxNodes = 104857600LL;

    rasterAreaVerlegung();

    bool initialize(const rasterInitData* data);
    void recalc();
    // Clears points, rebuilds the route and appends its points; answers their count.
    int getRohrPunkte(AcGePoint3dArray& points);

    bool isInitialized() const { return m_initialized; }
    // What the last initialize with an area was given (its area pointer is not kept alive).
    const rasterInitData& lastInitData() const { return m_lastData; }
    bool exchanged() const { return m_exchanged; }
    int supplySide() const { return m_supplySide; }
    int returnSide() const { return m_returnSide; }

private:
    bool buildGrid(const rasterInitData& data);
    void block(const rasterInitData& data);
    void exchangeStartEnd(bool& f);
    bool startWalkers(bool f);
    bool createWalker(int number, const rasterNode& at, bool f, rasterNode& entry);
    void mapAngle();

    bool near(const rasterNode& a, const rasterNode& b, int tol) const;
    // The route of the pattern in the grid's frame turned by the laying angle (supply first).
    void layRoute();

    bool m_initialized = false;
    rasterInitData m_lastData;
    std::vector<int> m_counters;
    std::vector<int> m_prevCounters;
    std::vector<AcGePoint3dArray> m_holes;
    AcGePoint3dArray m_laid;
    AcGePoint3dArray m_points;
};
