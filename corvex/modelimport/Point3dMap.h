#pragma once
// A hash map from a 3D point to an int: points whose coordinates agree within 0.001 are one
// key. The hash is the MurmurHash of the point written "%f%f%f", so points that agree within
// the tolerance but print differently fall into different buckets and stay apart.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>

#include <cstddef>
#include <unordered_map>

class CORVEX_API Point3dMap {
public:
    struct Hash {
        std::size_t operator()(const AcGePoint3d& p) const;
    };
    struct Equal {
        bool operator()(const AcGePoint3d& a, const AcGePoint3d& b) const;
    };
    using Map = std::unordered_map<AcGePoint3d, int, Hash, Equal>;

    // The value of the point; null when it is not there.
    const int* find(const AcGePoint3d& point) const;
    // Adds the point with the value unless it is there; the value stored.
    int insert(const AcGePoint3d& point, int value);
    // Sets the value of the point, replacing the one stored.
    void assign(const AcGePoint3d& point, int value);
    std::size_t size() const { return m_map.size(); }

private:
    Map m_map;
};
