#pragma once
// The float 3D box of the hidden-line code, in view or world coordinates. Empty is min 1e21 and
// max -1e21 on every axis. Every test allows a slack of 1e-5 and compares in double:
//   extend (box)          only by a valid box (max + 1e-5 > min on all three axes);
//   contains2d, 3d        min < p + 1e-5 and p < max + 1e-5 on x and y (and z);
//   overlaps2d, 3d        the boxes meet on x and y (and z), 1e-5 apart at most;
//   overlaps2dAndReaches  overlaps2d, and this box's lowest z is not above the other's highest
//                         (a line's box reached by a face box that comes up to it);
//   equals                all six values within 1e-5.
#include "corvex/framework/CorvexExport.h"

class AcDbExtents;
class AcGeMatrix3d;
class AcGePoint3d;

struct CORVEX_API qenHLRPoint3f {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    qenHLRPoint3f() = default;
    qenHLRPoint3f(float px, float py, float pz) : x(px), y(py), z(pz) {}
    explicit qenHLRPoint3f(const AcGePoint3d& p);
    AcGePoint3d toPoint() const;
    // |dx| and |dy| below 1e-5 (and |dz| for 3D).
    bool isEqual2d(const qenHLRPoint3f& other) const;
    bool isEqual3d(const qenHLRPoint3f& other) const;
};

class CORVEX_API qenHLRBox3f {
public:
    static constexpr float kEmptyMin = 1e21f;
    static constexpr float kEmptyMax = -1e21f;
    static constexpr double kSlack = 1e-5;

    qenHLRBox3f() = default;
    qenHLRBox3f(const qenHLRPoint3f& a, const qenHLRPoint3f& b);

    void reset();
    bool isValid() const;
    void extend(const qenHLRPoint3f& p);
    void extend(const AcGePoint3d& p);
    void extend(const qenHLRBox3f& other);

    bool contains2d(const qenHLRPoint3f& p) const;
    bool contains2d(const AcGePoint3d& p) const;
    bool contains3d(const qenHLRPoint3f& p) const;
    bool contains3d(const AcGePoint3d& p) const;
    bool overlaps2d(const qenHLRBox3f& other) const;
    bool overlaps2dAndReaches(const qenHLRBox3f& other) const;
    bool overlaps3d(const qenHLRBox3f& other) const;
    bool equals(const qenHLRBox3f& other) const;

    // The two corners of the extents, narrowed to float.
    static qenHLRBox3f fromExtents(const AcDbExtents& extents);
    // The eight corners of the extents mapped by the matrix.
    static qenHLRBox3f fromTransformedExtents(const AcDbExtents& extents, const AcGeMatrix3d& xform);

    // Where the segment p q crosses the box's six face planes, inside the box (3D): 0, 1 or 2 of
    // the first points found, the planes in the order x = min x, x = max x, z = max z, z = min z,
    // y = min y, y = max y.
    int segmentHits(const AcGePoint3d& p, const AcGePoint3d& q, AcGePoint3d (&hits)[2]) const;

    float minX = kEmptyMin, minY = kEmptyMin, minZ = kEmptyMin;
    float maxX = kEmptyMax, maxY = kEmptyMax, maxZ = kEmptyMax;
};
