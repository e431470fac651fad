#pragma once
// Sums of face areas per direction: directions equal within 0.001 share a bucket (the first
// bucket they match, in the order the buckets were made), which keeps the first direction and
// point met. The winner is the bucket of the greatest area above 0 (the first of equal ones);
// without one the zero vector with area -1.
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <utility>
#include <vector>

class IfcDirectionBuckets {
public:
    struct Bucket {
        double area = 0.0;
        AcGePoint3d point;
    };
    using Map = std::vector<std::pair<AcGeVector3d, Bucket>>;

    void add(const AcGeVector3d& direction, double area, const AcGePoint3d& point = AcGePoint3d())
    {
        const AcGeTol tol(0.001, 0.001);
        for (auto& [d, bucket] : m_buckets)
            if (d.isEqualTo(direction, tol)) {
                bucket.area += area;
                return;
            }
        m_buckets.emplace_back(direction, Bucket{area, point});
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
