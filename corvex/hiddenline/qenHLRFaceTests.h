#pragma once
// The geometric tests of the hidden-line passes, on the projection (x, y) of view coordinates,
// computed in double:
//   qenHLRClassifyPoint   where a point lies against a face's projected triangle A, B, C:
//                         1 strictly inside, 2 on AB, 3 on BC, 4 on AC, 5 at A, 6 at B, 7 at C,
//                         8 outside or degenerate (determinant below 1e-10);
//   qenHLRCoveredPart     the stretch (p, q) of a line's projection inside a face's triangle,
//                         with the signed distances (e, f) of its ends from the face's plane
//                         along the face's normal (positive: behind the face); none for a line
//                         lying on the triangle's boundary in space, or starting at a vertex of
//                         the face and running on or over it; a line behind the face that only
//                         projects onto its boundary is covered;
//   qenHLRIsBehind        the behind rule for a covered part's depths;
//   qenHLRIntersect2d     the parameters on L where M crosses it in projection (0, 1 or 2).
#include "corvex/hiddenline/qenHLRCollRecords.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint2d.h>

CORVEX_API int qenHLRClassifyPoint(const qenHLRCollFace& face, const AcGePoint2d& point);

struct CORVEX_API qenHLRCoveredPart {
    AcGePoint2d p, q;
    double e = 0.0, f = 0.0;
    double length() const { return p.distanceTo(q); }
};
CORVEX_API bool qenHLRCoveredPartOf(const qenHLRCollFace& face, const qenHLRCollLine& line, qenHLRCoveredPart& part);

CORVEX_API bool qenHLRIsBehind(double e, double f);

CORVEX_API int qenHLRIntersect2d(const qenHLRCollLine& l, const qenHLRCollLine& m, double (&t)[2]);
