#pragma once
// The straight duct the duct benchmarks place: 400 x 200, 1500 long, the i-th along X.
#include "dravik/duct/qenDbDuct.h"

namespace ductbench {

inline qenDbDuct* newStraightDuct(int i)
{
    auto* duct = new qenDbDuct();
    duct->setBauteilTyp(1);
    for (int e = 0; e < 2; ++e) {
        qenDbDuctAnschluss* end = duct->addAnschluss();
        end->setVerbindungsTyp(KanalflanschRechteckig);
        end->setBreite(400.0);
        end->setHoehe(200.0);
        end->setPosition(AcGePoint3d(1500.0 * (i + e), 0.0, 0.0));
        end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    duct->setParameterDouble(0, 1500.0);
    duct->updateGeometry();
    return duct;
}

}  // namespace ductbench
