#pragma once
// A line of a point net: its segment and the two net points it joins (not owned).
#include "halvik/HalvikExport.h"
#include "halvik/qenLine3d.h"

class CNetPoint;

class HALVIK_API CNetLine : public qenLine3d {
public:
    using qenLine3d::qenLine3d;

    // Splits this line at p: this line runs from its start to p, rest from p to the old end, and
    // p takes the place of the link between the two end points. 0 with nothing changed when p
    // lies off the segment or at its end, an end point is missing, or the end points do not list
    // each other; else 1.
    int divide(CNetPoint* p, CNetLine& rest);

    CNetPoint* netStart = nullptr;
    CNetPoint* netEnd = nullptr;
};
