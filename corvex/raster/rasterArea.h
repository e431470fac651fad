#pragma once
// The grid of the laying raster. A square grid of nodes (one code byte each, `enRasterCode`)
// lies over the raster plane, its blocked nodes marked by the areas; the laid routes are kept as
// walkers (`rasterPath`). Directions run clockwise from up (increasing row): 0 N, 1 NE, 2 E,
// 3 SE, 4 S, 5 SW, 6 W, 7 NW.
#include "corvex/framework/CorvexExport.h"
#include "corvex/raster/rasterPath.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum enRasterCode : std::uint8_t {
    rcFree = 0,
    rcBlocked = 15,
    rcReleased = 128,
};

class CORVEX_API rasterArea {
public:
    rasterArea();
    ~rasterArea();
    rasterArea(const rasterArea&) = delete;
    rasterArea& operator=(const rasterArea&) = delete;

    // The node's world point (column and row clamped into the grid) and its code.
    enRasterCode getPoint(AcGePoint3d& point, int col, int row) const;

    int maxCol() const { return m_maxCol; }
    int maxRow() const { return m_maxRow; }
    long long nodeCount() const { return m_nodeCount; }
    double cell() const { return m_cell; }
    int walkerCount() const { return static_cast<int>(m_walkers.size()); }
    // Throws std::invalid_argument outside 0 .. walkerCount()-1.
    const rasterPath& walker(int index) const;

    static int opposite(int d) { return (d + 4) & 7; }
    static int dir(const rasterNode& p, const rasterNode& q);
    static bool isWalkerCode(int code) { return code >= 1 && code <= 10; }

    rasterNode nodeOf(const AcGePoint3d& point) const;
    int code(const rasterNode& n) const;
    void setCode(const rasterNode& n, int code);
    // The node n nodes away in direction d (diagonals n*7/10, at least 1); false outside.
    bool step(const rasterNode& from, int d, int n, rasterNode& to) const;
    long long freeCount() const;
    std::array<int, 7> turnList(int a, bool sense) const;
    int firstFreeDir(const rasterNode& n, int around) const;

protected:
    void clearGrid();
    rasterPath& w(int index);
    // Entry search from n; the entry node on success; with open the blocked nodes crossed are
    // freed.
    bool entrySearch(const rasterNode& n, bool f, bool open, rasterNode& entry);
    bool searchDir(const rasterNode& n, int d, bool open, rasterNode& entry, bool& hardFail);

    // Grid.
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    double m_factor = 1.0;
    double m_cell = 0.0;
    int m_ratio = 0;
    bool m_sense = false;
    int m_maxCol = -1;
    int m_maxRow = -1;
    long long m_nodeCount = 0;
    AcGePoint3d m_origin;
    AcGeVector3d m_xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d m_yAxis = AcGeVector3d::kYAxis;
    std::unique_ptr<std::uint8_t[]> m_codes;
    AcGePoint3dArray m_contour;

    // Connections and settings.
    AcGePoint3d m_supplyPoint, m_returnPoint;
    AcGeVector3d m_supplyVector, m_returnVector;
    AcGePoint3d m_supplyPoint2, m_returnPoint2;
    AcGeVector3d m_supplyVector2, m_returnVector2;
    int m_supplySide = 0;
    int m_returnSide = 0;
    int m_situation = -1;
    int m_pattern = 1;
    double m_distance = 0.0;
    double m_angle = 0.0;
    bool m_loop = false;
    bool m_exchanged = false;
    bool m_pass = false;
    int m_defaultDir = -1;
    int m_supplyIdx = 0;
    int m_returnIdx = 2;
    std::vector<std::unique_ptr<rasterPath>> m_walkers;
};
