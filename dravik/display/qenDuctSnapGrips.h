#pragma once
// The grip points of a connection end or cut-out that the mid-point and quadrant snaps offer:
// mid point the four of a rectangular end, the second and fourth of an oval one, none of a round
// one; quadrant none of a rectangular end, the first and third of an oval one, the four of a
// round one. Shared by the duct's and the inline equipment's body views.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcGePoint3dArray.h>

#include <vector>

enum class qenSnapProfile { kRect, kOval, kRound };

inline qenSnapProfile qenSnapProfileOf(const qenDbDuctAnschluss& end)
{
    return end.istRund() ? qenSnapProfile::kRound : end.istOval() ? qenSnapProfile::kOval : qenSnapProfile::kRect;
}

// Indices into the four grips; empty for any other mode.
inline std::vector<int> qenSnapGripsFor(AcDb::OsnapMode mode, qenSnapProfile profile)
{
    if (mode == AcDb::kOsModeMid)
        return profile == qenSnapProfile::kRect   ? std::vector<int>{0, 1, 2, 3}
               : profile == qenSnapProfile::kOval ? std::vector<int>{1, 3}
                                                  : std::vector<int>{};
    if (mode == AcDb::kOsModeQuad)
        return profile == qenSnapProfile::kRound  ? std::vector<int>{0, 1, 2, 3}
               : profile == qenSnapProfile::kOval ? std::vector<int>{0, 2}
                                                  : std::vector<int>{};
    return {};
}

inline void qenAppendSnapGrips(AcGePoint3dArray& out, const AcGePoint3dArray& grips, const std::vector<int>& which)
{
    for (const int i : which)
        if (i < grips.length())
            out.append(grips[i]);
}
