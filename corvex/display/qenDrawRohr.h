#pragma once
// Cached circular bodies: a straight pipe, a bend and a truncated cone, each one mesh whose seam
// follows the view so that ring columns 0 and n/2 lie on the body's outline seen along the view
// direction; the meshes go through a geometry cache (null: drawn and freed at once). Meshes lay
// out rows x columns vertices row by row; edge visibility runs row edges first, then column
// edges (0 invisible, 1 visible, 2 silhouette). A body that cannot be built draws nothing:
// a zero-length axis, fewer than one ring segment or bend segment. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;
class qenGeoCache;

// A straight pipe of radius r from p1 to p2 with n ring segments of step s; ring edges at the
// ends visible on request; in hide mode a closed shell drawn straight, not cached. Inner radii
// above 0 close the ends with annular faces (drawRingScheibe).
CORVEX_API void drawRohr(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                         const AcGePoint3d& p1, const AcGePoint3d& p2, const double& radius, int segments,
                         const double& step, const double& innerRadiusStart, const double& innerRadiusEnd,
                         int startRingVisible, int endRingVisible);

// A bend from start about centre and the bend axis: k segments of angle c (segmented: two end
// segments share what the k - 2 inner ones leave of the total angle, and every joint is shown).
CORVEX_API void drawRohrBogen(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                              const AcGePoint3d& start, const AcGePoint3d& centre, const AcGeVector3d& bendAxis,
                              const double& totalAngle, const double& radius, int bendSegments,
                              const double& segmentAngle, int segments, const double& step, const int& segmented,
                              int startRingVisible, int endRingVisible);

// A truncated cone about axis a from radius r1 at p1 to r2 at p2.
CORVEX_API void drawCone(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                         const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1,
                         const double& r2, int segments, double step);
