#pragma once
// Joins the 2D segments of one style of a sub-entity into chains. A point equal to a stored one
// (gTol) reuses its vertex (first match). Segments are taken in insertion order: the first chain
// (in creation order) with one of the segment's points at its front or back (tested a front,
// a back, b front, b back) grows by the other point there, and a later chain ending in that new
// point is joined on and removed; a segment touching no chain starts a new one. A chain of two
// points becomes an AcDbLine, a longer one an AcDbPolyline (bulge 0, widths -1), all at z = 0.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint2d.h>

#include <deque>
#include <vector>

class AcDbEntity;

class CORVEX_API qenHLRChainBuilder {
public:
    void clear();
    void addSegment(const AcGePoint2d& start, const AcGePoint2d& end);
    bool isEmpty() const { return m_segments.empty(); }

    // The chains as point lists, in creation order.
    std::vector<std::vector<AcGePoint2d>> chains() const;
    // New curves of the chains (the caller owns them).
    std::vector<AcDbEntity*> makeCurves() const;

private:
    int vertexOf(const AcGePoint2d& point);

    std::vector<AcGePoint2d> m_vertices;
    std::vector<std::pair<int, int>> m_segments;
};
