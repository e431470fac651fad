#pragma once
// The rule every laid heating circuit holds, checked on a route in the plane of its outline
// (2D): it starts at the supply point and ends at the return point; no two segments cross or
// touch except neighbours at their shared point (and a neighbour never folds back onto the
// other); every point lies inside the outline and outside every hole, and away from the leads
// (the first and last segment, which start on the wall) every point keeps the wall offset from
// each edge; segments more than 0.9 spacings apart along the route lie at least the spacing
// (less the tolerance) apart; the length is the area divided by the spacing within the length
// share.
#include <lorvane/LorvaneExport.h>
#include <lorvane/qenBasePoint2d.h>

#include <string>
#include <vector>

class LORVANE_API CRohrwegRegel {
public:
    std::vector<qenBasePoint2d> umriss;
    std::vector<std::vector<qenBasePoint2d>> loecher;
    qenBasePoint2d vorlauf;
    qenBasePoint2d ruecklauf;
    double abstand = 0.0;
    double wandAbstand = 0.0;
    // Share of the spacing by which neighbouring runs may come closer.
    double abstandToleranz = 0.05;
    // Share by which the length may differ from area / spacing.
    double laengenToleranz = 0.2;
    // Absolute slack of the point and offset comparisons (coordinates cut to whole units).
    double genauigkeit = 1e-6;

    // Empty when the route holds the rule, otherwise what it breaks first.
    std::string pruefe(const std::vector<qenBasePoint2d>& route) const;

    // The area of the outline less its holes.
    double flaeche() const;
};
