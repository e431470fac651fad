#pragma once
// What the duct benchmarks share: the modules loaded once, the straight duct they place
// (400 x 200 rectangular unless told otherwise, 1500 long, the i-th along X) and the six
// straight kinds of their mixes.
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcRxDynamicLinker.h>

#include <memory>
#include <qentest/RunPath.h>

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

constexpr int kStraightKinds = 6;

// Straight kind k (0 to 5) from the origin, 1500 long along X, 200 high: rectangular 400, round
// 250 and oval 400 ducts, a rectangular reducer 400 to 300, a round one 315 to 200 and a
// rectangle-to-round transition 400 to 250.
inline std::unique_ptr<qenDbDuct> straightKind(int k)
{
    struct Kind {
        int typ;
        eVerbindungsTyp first, second;
        double size0, size1;
    };
    static const Kind kinds[kStraightKinds] = {
        {1, KanalflanschRechteckig, KanalflanschRechteckig, 400.0, 400.0},
        {100, KanalflanschRund, KanalflanschRund, 250.0, 250.0},
        {50, KanalflanschOval, KanalflanschOval, 400.0, 400.0},
        {9, KanalflanschRechteckig, KanalflanschRechteckig, 400.0, 300.0},
        {105, KanalflanschRund, KanalflanschRund, 315.0, 200.0},
        {11, KanalflanschRechteckig, KanalflanschRund, 400.0, 250.0},
    };
    const Kind& kind = kinds[k];
    auto duct = std::make_unique<qenDbDuct>();
    duct->setBauteilTyp(kind.typ);
    for (int e = 0; e < 2; ++e) {
        qenDbDuctAnschluss* end = duct->addAnschluss();
        end->setVerbindungsTyp(e == 0 ? kind.first : kind.second);
        const double size = e == 0 ? kind.size0 : kind.size1;
        end->setBreite(size);
        end->setHoehe(200.0);
        end->setDn(size);
        end->setPosition(AcGePoint3d(e == 0 ? 0.0 : 1500.0, 0.0, 0.0));
        end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    duct->setParameterDouble(0, 1500.0);
    duct->updateGeometry();
    return duct;
}

}  // namespace ductbench
