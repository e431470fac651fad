#pragma once
// What the duct benchmarks share: the modules loaded once, and the straight duct they place
// (400 x 200 rectangular unless told otherwise, 1500 long, the i-th along X).
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcRxDynamicLinker.h>

namespace ductbench {

inline bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_DRAVIK_MODULE_W, false);
    return loaded;
}

// A round profile takes the width as its DN.
inline qenDbDuct* newStraightDuct(int i, eVerbindungsTyp profile = KanalflanschRechteckig, double width = 400.0,
                                  double height = 200.0)
{
    auto* duct = new qenDbDuct();
    duct->setBauteilTyp(profile == KanalflanschRund ? 100 : 1);
    for (int e = 0; e < 2; ++e) {
        qenDbDuctAnschluss* end = duct->addAnschluss();
        end->setVerbindungsTyp(profile);
        end->setBreite(width);
        end->setHoehe(height);
        if (profile == KanalflanschRund)
            end->setDn(width);
        end->setPosition(AcGePoint3d(1500.0 * (i + e), 0.0, 0.0));
        end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    duct->setParameterDouble(0, 1500.0);
    duct->updateGeometry();
    return duct;
}

}  // namespace ductbench
