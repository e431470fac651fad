#pragma once
// What the surface-heating benchmarks share: the modules loaded once (the module registers its
// classes and views when it initialises) and a rectangle.
#include <acad/AcGePoint3dArray.h>
#include <acad/AcRxDynamicLinker.h>
#include <qentest/RunPath.h>

namespace zandorbench {

inline bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_ZANDOR_MODULE_W, false);
    return loaded;
}

inline AcGePoint3dArray rectangle(double x0, double y0, double x1, double y1)
{
    AcGePoint3dArray p;
    p.append(AcGePoint3d(x0, y0, 0));
    p.append(AcGePoint3d(x1, y0, 0));
    p.append(AcGePoint3d(x1, y1, 0));
    p.append(AcGePoint3d(x0, y1, 0));
    return p;
}

}  // namespace zandorbench
