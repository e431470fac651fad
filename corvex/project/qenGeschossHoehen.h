#pragma once
// The five absolute levels of a storey in drawing units, and the height references and label
// formats of the storey heights.
#include "corvex/framework/CorvexExport.h"

// A storey's levels from the bottom: base (reference 0), reference levels 1 to 3, top.
struct CORVEX_API qenGeschossHoehen {
    double base = 0.0;
    double level1 = 0.0;
    double level2 = 0.0;
    double level3 = 0.0;
    double top = 0.0;
};

// The reference level a height is measured from; -1 chooses automatically where allowed.
enum eGeschossStringBezug {
    eBezugAuto = -1,
    eBezugOKRFB = 0,  // storey base
    eBezugUKHB = 1,   // base + level 1 offset
    eBezugOKABH = 2,  // level 3 - level 2 depth
    eBezugUKD = 3,    // top - slab thickness
};

// Height labels: designation, blank, reference, offset; the same with ","; reference and offset;
// the offset alone.
enum eGeschossStringFormat {
    eFormatBlank = 0,
    eFormatComma = 1,
    eFormatBezug = 2,
    eFormatOffset = 3,
};
