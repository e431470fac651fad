#pragma once
// The nearest object snap on a two-ended part's axis, for the trade modules' view records: the
// point of the segment nearest to the pick ray along the view.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>

// Appends the point of segment a-b nearest to the ray from pickPoint along the view (the view
// transform's Z axis; Z for a degenerate one); a itself for a zero segment.
CORVEX_API void qenAppendNearestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& pickPoint,
                                          const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints);
