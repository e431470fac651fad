#pragma once
// Point lists for the area tests.
#include "halvik/qenFlaecheMitPunkten.h"

#include <initializer_list>

namespace areatest {

inline AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray result;
    for (const AcGePoint3d& p : list)
        result.append(p);
    return result;
}

// The axis-parallel rectangle from (x, y) of size w x h at height z, counter-clockwise.
inline AcGePoint3dArray rect(double x, double y, double w, double h, double z = 0.0)
{
    return points({{x, y, z}, {x + w, y, z}, {x + w, y + h, z}, {x, y + h, z}});
}

}  // namespace areatest
