#pragma once
// Sums of face areas per direction: directions equal within 0.001 share a bucket, which keeps
// the first point met. The winner is the bucket of the greatest area above 0 (the first of equal
// ones in iteration order); without one the zero vector with area -1.
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <functional>
#include <unordered_map>

class IfcDirectionBuckets {
public:
    struct Bucket {
        double area = 0.0;
        AcGePoint3d point;
    };
    struct Hash {
        std::size_t operator()(const AcGeVector3d& v) const
        {
            const std::hash<double> h;
            return h(v.x) ^ ((h(v.y) ^ h(v.z)) << 1);
        }
    };
    struct Equal {
        bool operator()(const AcGeVector3d& a, const AcGeVector3d& b) const { return a.isEqualTo(b, AcGeTol(0.001, 0.001)); }
    };
    using Map = std::unordered_map<AcGeVector3d, Bucket, Hash, Equal>;

    void add(const AcGeVector3d& direction, double area, const AcGePoint3d& point = AcGePoint3d())
    {
        m_buckets.try_emplace(direction, Bucket{0.0, point}).first->second.area += area;
    }
    bool winner(AcGeVector3d& direction, double& area, AcGePoint3d& point) const
    {
        direction = AcGeVector3d(0.0, 0.0, 0.0);
        area = -1.0;
        bool found = false;
        for (const auto& [d, bucket] : m_buckets)
            if (bucket.area > 0.0 && (!found || bucket.area > area)) {
                direction = d;
                area = bucket.area;
                point = bucket.point;
                found = true;
            }
        return found;
    }
    const Map& buckets() const { return m_buckets; }

private:
    Map m_buckets;
};
