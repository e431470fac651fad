#pragma once
// A planar area on the polygon engine: the contour, and with it the holes, as rings in the 2D
// system of a plane frame, for the areas' boolean operations and point tests on their point
// lists. The frame depends on the plane's normal only (turned to +Z, else +Y, else +X), so areas
// of one plane share their 2D coordinates exactly and a shape can serve as either operand.
// A shape is made only for an input the engine takes as it is (a simple contour of some area
// without edges the modeller would drop, simple holes); callers go another way otherwise.
// Not exported: the areas keep shapes as caches.
#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcDb.h>

#include <memory>
#include <vector>

class qenPlanarFrame {
public:
    // The frame of the contour's plane (Newell normal); invalid when the points span no area.
    static qenPlanarFrame of(const AcGePoint3dArray& points);

    bool isValid() const { return m_valid; }
    bool isSameAs(const qenPlanarFrame& other) const;
    const AcGeVector3d& normal() const { return m_n; }
    double x(const AcGePoint3d& p) const { return p.x * m_u.x + p.y * m_u.y + p.z * m_u.z; }
    double y(const AcGePoint3d& p) const { return p.x * m_v.x + p.y * m_v.y + p.z * m_v.z; }
    // The signed distance along the normal from the frame's plane.
    double height(const AcGePoint3d& p) const { return p.x * m_n.x + p.y * m_n.y + p.z * m_n.z - m_d; }
    AcGePoint3d point(double x, double y) const;

private:
    AcGeVector3d m_u, m_v, m_n;
    double m_d = 0.0;
    bool m_valid = false;
};

class qenPlanarShape {
public:
    ~qenPlanarShape();
    qenPlanarShape(const qenPlanarShape&) = delete;
    qenPlanarShape& operator=(const qenPlanarShape&) = delete;

    // The area in the frame (its points taken along the frame's normal onto the plane), with its
    // holes (those whose own region can be built) or without; null when the engine cannot take
    // the input as it is.
    static std::unique_ptr<qenPlanarShape> create(const qenFlaecheMitPunkten& area, const qenPlanarFrame& frame,
                                                  bool withHoles);

    const qenPlanarFrame& frame() const { return m_frame; }
    // A op B in A's frame: one area per piece (contour counter-clockwise about the frame's
    // normal, holes clockwise, collinear points merged), in the modeller's order. False when no
    // piece is left, or with failed set when the engine fails or its result holds what the
    // modeller would have merged within its tolerance (points a hair apart, slivers).
    bool combine(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation, const qenPlanarShape& other,
                 bool& failed) const;

    // Where the point lies against the contour (the holes are not consulted): off the plane or
    // outside, on an edge within the tolerance, or inside.
    enum class Where { kOutside, kOnBoundary, kInside };
    Where locate(const AcGePoint3d& point, double tol) const;

    // A vertex of one shape lies a hair off an edge of the other: closer than the modeller's
    // merging tolerance, yet not on it. The engine would keep apart what the modeller merges.
    bool nearlyMeets(const qenPlanarShape& other) const;
    // A copy with each vertex a hair off an edge of the other moved onto that edge (onto its end
    // where that is nearest) and each edge a hair off a vertex of the other split there, as the
    // modeller merges them; null when the shape has holes of holes or the rings are refused.
    std::unique_ptr<qenPlanarShape> snappedTo(const qenPlanarShape& other) const;

    // The polygon lies inside the shape, at least gap away from every edge.
    bool holdsWithGap(const AcGePoint3dArray& points, double gap) const;

private:
    struct Engine;
    struct Bands;
    explicit qenPlanarShape(const qenPlanarFrame& frame);
    const Bands& edgeBands() const;
    // Puts the pieces of a boolean (their outlines' 2D points alongside) in the modeller's order.
    void orderAsModeller(qenFlaecheMitPunktenArray& pieces, const std::vector<std::vector<double>>& outlines) const;

    qenPlanarFrame m_frame;
    std::unique_ptr<Engine> m_engine;
    mutable std::unique_ptr<Bands> m_bands;      // the contour's edges
    mutable std::unique_ptr<Bands> m_edgeBands;  // every ring's edges
};
