#pragma once
// One walker of the laying raster: its head node, anchor, direction and the nodes and directions
// it has claimed (the first node is its start). Owned by the raster; its number is the code of
// the nodes it claims.
#include "corvex/framework/CorvexExport.h"

#include <climits>
#include <vector>

struct rasterNode {
    int col = INT_MAX;
    int row = INT_MAX;
    bool operator==(const rasterNode& o) const { return col == o.col && row == o.row; }
    bool operator!=(const rasterNode& o) const { return !(*this == o); }
    bool isSet() const { return col != INT_MAX && row != INT_MAX; }
};

class CORVEX_API rasterPath {
public:
    explicit rasterPath(int number);

    int number() const { return m_number; }
    const rasterNode& head() const { return m_head; }
    void setHead(const rasterNode& n) { m_head = n; }
    int direction() const { return m_dir; }
    void setDirection(int d) { m_dir = d; }
    const rasterNode& anchor() const { return m_anchor; }
    void setAnchor(const rasterNode& n) { m_anchor = n; }

    // Appends a node with the direction it was entered in and makes it the head.
    void append(const rasterNode& n, int dir);
    // Removes the last entry; false when none is left.
    bool removeLast();
    // Cuts the lists after the entry at index (kept).
    void truncateAfter(int index);
    int count() const { return static_cast<int>(m_nodes.size()); }
    // Throws std::invalid_argument outside 0 .. count-1.
    const rasterNode& node(int index) const;
    int dirAt(int index) const;
    const std::vector<rasterNode>& nodes() const { return m_nodes; }

    int walkStatus = 0;
    int backStatus = 0;

private:
    rasterNode m_head;
    rasterNode m_anchor;
    int m_dir = 0;
    std::vector<rasterNode> m_nodes;
    std::vector<int> m_dirs;
    int m_number;
};
