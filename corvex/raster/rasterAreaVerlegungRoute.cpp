// The route of the laying raster: supply walker, then the return walker backwards, with right
// angles cut to chamfers and straight runs reduced to their ends.
#include "corvex/raster/rasterAreaVerlegung.h"

#include <algorithm>

int rasterAreaVerlegung::getRohrPunkte(AcGePoint3dArray& points)
{
    points.setLogicalLength(0);
    m_points.setLogicalLength(0);
    m_route.clear();
    if (!m_initialized || walkerCount() <= std::max(m_supplyIdx, m_returnIdx))
        return 0;
    const rasterPath& P = walker(m_supplyIdx);
    const rasterPath& Q = walker(m_returnIdx);
    for (const rasterNode& n : P.nodes())
        if (n.isSet())
            m_route.push_back(n);
    for (auto it = Q.nodes().rbegin(); it != Q.nodes().rend(); ++it)
        if (it->isSet())
            m_route.push_back(*it);

    // Right angles become chamfers; the cut node is never entered again.
    for (size_t i = 0; i + 3 < m_route.size(); ++i) {
        const int d1 = dir(m_route[i], m_route[i + 1]);
        const int d2 = dir(m_route[i + 1], m_route[i + 2]);
        const int diff = (d2 - d1 + 8) % 8;
        if (diff == 2 || diff == 6) {
            setCode(m_route[i + 1], rcReleased);
            m_route.erase(m_route.begin() + static_cast<long>(i) + 1);
        }
    }
    // Straight runs keep their ends.
    std::vector<rasterNode> kept;
    const size_t n = m_route.size();
    for (size_t i = 0; i < n; ++i) {
        if (i == 0 || i + 2 >= n || dir(kept.back(), m_route[i]) != dir(m_route[i], m_route[i + 1]))
            kept.push_back(m_route[i]);
    }
    for (const rasterNode& k : kept) {
        AcGePoint3d pt;
        getPoint(pt, k.col, k.row);
        m_points.append(pt);
    }
    if (m_points.isEmpty())
        return 0;
    if (m_exchanged) {
        m_points.reverse();
        m_points[0] = m_returnPoint;
        m_points[m_points.length() - 1] = m_supplyPoint;
    } else {
        m_points[0] = m_supplyPoint;
        m_points[m_points.length() - 1] = m_returnPoint;
    }
    points = m_points;
    return points.length();
}
