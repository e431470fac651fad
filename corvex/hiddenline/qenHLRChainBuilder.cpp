/*
 * Turns loose 2D segments into line and polyline entities by joining them end to end. addSegment
 * reduces its points to indices into m_vertices, so joining compares integers and the tolerance
 * matters only while segments are added. chains works out its result from m_segments anew on each
 * call and makeCurves builds entities from that, so neither changes what is stored. clear has to
 * run before segments of another style are added.
 */
#include "corvex/hiddenline/qenHLRChainBuilder.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeTol.h>

#include <algorithm>

void qenHLRChainBuilder::clear()
{
    m_vertices.clear();
    m_segments.clear();
}

// Linear search, so the cost of filling grows with the square of the vertex count. Points are only
// appended, which keeps the indices in m_segments valid until clear.
int qenHLRChainBuilder::vertexOf(const AcGePoint2d& point)
{
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
        if (m_vertices[i].isEqualTo(point, AcGeContext::gTol))
            return static_cast<int>(i);
    m_vertices.push_back(point);
    return static_cast<int>(m_vertices.size()) - 1;
}

void qenHLRChainBuilder::addSegment(const AcGePoint2d& start, const AcGePoint2d& end)
{
    const int a = vertexOf(start);
    const int b = vertexOf(end);
    // Ends that fall on one vertex would give a chain that visits the same point twice in a row.
    if (a != b)
        m_segments.emplace_back(a, b);
}

std::vector<std::vector<AcGePoint2d>> qenHLRChainBuilder::chains() const
{
    std::vector<std::deque<int>> chains;
    for (const auto& [a, b] : m_segments) {
        bool placed = false;
        for (std::size_t k = 0; k < chains.size() && !placed; ++k) {
            std::deque<int>& chain = chains[k];
            int added = -1;
            bool atFront = false;
            // Chain 0,1,2 with segment (2,0) matches at the back and becomes 0,1,2,0: a closed
            // ring repeats its first index.
            if (chain.front() == a) {
                chain.push_front(b);
                added = b;
                atFront = true;
            } else if (chain.back() == a) {
                chain.push_back(b);
                added = b;
            } else if (chain.front() == b) {
                chain.push_front(a);
                added = a;
                atFront = true;
            } else if (chain.back() == b) {
                chain.push_back(a);
                added = a;
            } else {
                continue;
            }
            placed = true;
            // A later chain ending in the new point is joined on at that end.
            for (std::size_t later = k + 1; later < chains.size(); ++later) {
                std::deque<int> other = chains[later];
                if (other.front() != added && other.back() != added)
                    continue;
                // The new point is the front of the chain, so the other chain must end in it and
                // gives up its copy: 5,1,2 and 5,7 become 7,5,1,2.
                if (atFront) {
                    if (other.front() == added)
                        std::reverse(other.begin(), other.end());
                    other.pop_back();
                    chain.insert(chain.begin(), other.begin(), other.end());
                } else {
                    if (other.back() == added)
                        std::reverse(other.begin(), other.end());
                    other.pop_front();
                    chain.insert(chain.end(), other.begin(), other.end());
                }
                // Erasing behind k keeps the reference chain valid.
                chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(later));
                break;
            }
        }
        if (!placed)
            chains.push_back({a, b});
    }
    std::vector<std::vector<AcGePoint2d>> out;
    out.reserve(chains.size());
    for (const std::deque<int>& chain : chains) {
        std::vector<AcGePoint2d> points;
        points.reserve(chain.size());
        for (int index : chain)
            points.push_back(m_vertices[static_cast<std::size_t>(index)]);
        out.push_back(std::move(points));
    }
    return out;
}

std::vector<AcDbEntity*> qenHLRChainBuilder::makeCurves() const
{
    std::vector<AcDbEntity*> curves;
    for (const std::vector<AcGePoint2d>& chain : chains()) {
        // A chain starts with two indices and only grows, so smaller sizes do not occur.
        if (chain.size() == 2) {
            curves.push_back(new AcDbLine(AcGePoint3d(chain[0].x, chain[0].y, 0.0), AcGePoint3d(chain[1].x, chain[1].y, 0.0)));
            continue;
        }
        auto* polyline = new AcDbPolyline(static_cast<unsigned int>(chain.size()));
        for (std::size_t i = 0; i < chain.size(); ++i)
            polyline->addVertexAt(static_cast<unsigned int>(i), chain[i], 0.0, -1.0, -1.0);
        curves.push_back(polyline);
    }
    return curves;
}
