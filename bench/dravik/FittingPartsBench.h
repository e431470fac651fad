#pragma once
// Fittings the body benchmarks draw, placed by hand (no catalogue): a round 90-degree bend of
// DN 200 (axis radius 200, legs of 100), a rectangular 90-degree elbow 400 x 200, round tees
// of DN 400 with a 200 branch, a rectangular Y-branch 800 x 200 into two legs of 400, a round
// Y-branch and a rectangular stub with a rounded inlet of 50.
#include "StraightDuctBench.h"

#include "dravik/duct/qenDbDuct.h"

#include <memory>

namespace ductbench {

inline qenDbDuctAnschluss* addEnd(qenDbDuct& duct, eVerbindungsTyp profile, double width, double height,
                                  const AcGePoint3d& at, const AcGeVector3d& x, const AcGeVector3d& y)
{
    qenDbDuctAnschluss* end = duct.addAnschluss();
    end->setVerbindungsTyp(profile);
    end->setBreite(width);
    end->setHoehe(height);
    if (profile == KanalflanschRund)
        end->setDn(width);
    end->setPosition(at);
    end->setCoords(x, y);
    return end;
}

// Kind 0 to 5 of the fitting mix.
inline std::unique_ptr<qenDbDuct> fitting(int kind)
{
    auto duct = std::make_unique<qenDbDuct>();
    const AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis, z = AcGeVector3d::kZAxis;
    switch (kind) {
    case 0:  // round bend: centre (100, 200), outlet at (300, 300) towards +Y
    case 1:  // rectangular elbow, the same placement
        duct->setBauteilTyp(kind == 0 ? 103 : 7);
        for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, kind == 0 ? 200.0 : 400.0},
                            std::pair{5, 100.0}, std::pair{6, 100.0}, std::pair{11, 100.0}, std::pair{15, 90.0}})
            duct->setParameterDouble(p, v);
        addEnd(*duct, kind == 0 ? KanalflanschRund : KanalflanschRechteckig, kind == 0 ? 200.0 : 400.0, 200.0,
               AcGePoint3d(0, 0, 0), -y, z);
        addEnd(*duct, kind == 0 ? KanalflanschRund : KanalflanschRechteckig, kind == 0 ? 200.0 : 400.0, 200.0,
               AcGePoint3d(300, 300, 0), -x, z);
        break;
    case 2:  // round tee along X, branch at x = 500 towards +Y
        duct->setBauteilTyp(109);
        addEnd(*duct, KanalflanschRund, 400.0, 400.0, AcGePoint3d(0, 0, 0), -y, z);
        addEnd(*duct, KanalflanschRund, 400.0, 400.0, AcGePoint3d(1000, 0, 0), y, z);
        addEnd(*duct, KanalflanschRund, 200.0, 200.0, AcGePoint3d(500, 500, 0), -x, z);
        break;
    case 3:  // rectangular Y-branch: trunk at x = 0, legs side by side at x = 600
    case 4:  // the round one
        duct->setBauteilTyp(kind == 3 ? 19 : 111);
        addEnd(*duct, kind == 3 ? KanalflanschRechteckig : KanalflanschRund, kind == 3 ? 800.0 : 400.0, 200.0,
               AcGePoint3d(0, 0, 0), -y, z);
        for (const double side : {-200.0, 200.0})
            addEnd(*duct, kind == 3 ? KanalflanschRechteckig : KanalflanschRund, kind == 3 ? 400.0 : 200.0, 200.0,
                   AcGePoint3d(600, side, 0), y, z);
        break;
    default:  // rectangular stub 300 long with a rounded inlet
        duct->setBauteilTyp(4);
        duct->setParameterDouble(0, 300.0);
        duct->setParameterDouble(11, 50.0);
        addEnd(*duct, KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d(0, 0, 0), -y, z);
        addEnd(*duct, KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d(300, 0, 0), y, z);
        break;
    }
    duct->updateGeometry();
    return duct;
}

constexpr int kFittingKinds = 6;

// Part i of the mixed run: the straight kinds, then the fittings, in turn.
inline std::unique_ptr<qenDbDuct> mixedKind(int i)
{
    const int k = i % (kStraightKinds + kFittingKinds);
    return k < kStraightKinds ? straightKind(k) : fitting(k - kStraightKinds);
}

}  // namespace ductbench
