#pragma once
// The divider plate (Trennblech) of a wide straight duct: a rectangular-like straight duct (types
// 1 and 3, two ends of one profile) whose width or height reaches the spacing limit gets one plate
// at half that side. The body builder draws it; the take-off bills it. Both ask this rule, so an
// undrawn part has the same plate as a drawn one.
#include "dravik/duct/DravikExport.h"

class qenDbDuct;

struct DRAVIK_API qenDuctTrennblech {
    // Half the width (P11) or half the height (P12) where that side reaches the limit, else 0.
    double p11 = 0.0;
    double p12 = 0.0;
    // The plate stands across the width (it spans the height).
    bool vertical = false;
    // The plate's height: the section side it spans; 0 without plate.
    double span = 0.0;

    // The spacing limit: "KANAL_TRENNBLECH_ABSTAND" of the drawing, else the module default.
    static double limit();
    // The plate of the part under the limit (no plate for other types or profiles).
    static qenDuctTrennblech of(const qenDbDuct& duct, double limit);
    static qenDuctTrennblech of(const qenDbDuct& duct) { return of(duct, limit()); }
};
