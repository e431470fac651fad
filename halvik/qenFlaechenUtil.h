#pragma once
// Host regions of planar areas: built from point lists (with the retries for far-off and
// spiked contours), turned back into areas, combined by boolean operations and cut along
// paths. All results are owned by the caller. The module tolerance (getTol) starts as a copy
// of the host's global tolerance when the library loads.
#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcDb.h>

class HALVIK_API qenFlaechenUtil {
public:
    // A new region of the closed contour, or null.
    static AcDbRegion* createRegion(const AcGePoint3dArray& points);
    // The outer contour's region minus every hole's (holes that give none are skipped).
    static AcDbRegion* createRegion(const qenFlaecheMitPunkten& area);
    static AcGeTol& getTol();

    // One area per face of the region (exterior or unclassified loops give the contour,
    // interior loops holes); faces of 2 points or fewer add nothing. areas is emptied first.
    static bool regionToFlaechen(qenFlaecheMitPunktenArray& areas, const AcDbRegion* region);

    // A op B on copies of the areas' cached regions; parallel planes a tiny distance apart are
    // handled by projecting B's contour onto A's plane.
    static bool booleanOper(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                            const qenFlaecheMitPunkten& a, const qenFlaecheMitPunkten& b, bool outerOnly,
                            const AcGeTol& tol);
    static bool booleanOper(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                            const AcGePoint3dArray& a, const AcGePoint3dArray& b);

    // The regions of the area's contour cut by the paths (the outer boundary dropped when there
    // are pieces); regions is emptied first and owns nothing until filled.
    static bool createRegions(AcArray<AcDbRegion*>& regions, const qenFlaecheMitPunkten& area,
                              const qenStreckeMitPunktenArray& paths);
    // The pieces as areas, each with all of the area's holes, appended to result.
    static bool cutThrough(qenFlaecheMitPunktenArray& result, const qenFlaecheMitPunkten& area,
                           const qenStreckeMitPunktenArray& paths);
};
