#pragma once
// Cached pipe bodies whose end ring is cut by other bodies: a branch cut at a main pipe, and a
// pipe whose ends are trimmed (or lengthened) to cylinders, tori and cones by rays cast from the
// opposite end. Two-row meshes with the view-aligned seam (see qenDrawRohr.h); a zero-length
// axis or fewer than one ring segment draws nothing. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGeSurface;
class AcGiCommonDraw;
class qenGeoCache;

// A branch of radius r from its free end p1 to p2 on the main pipe's axis (on its surface with
// p2OnSurface), cut where it meets the main pipe of radius R; generators beside a thinner main
// pipe end level with the axis crossing.
CORVEX_API void drawPipeWithPipeIntersection(qenGeoCache* cache, const AcGiCommonDraw* draw,
                                             const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                                             const AcGePoint3d& p2, const double& radius,
                                             const double& mainRadius, const AcGeVector3d& mainAxis, int segments,
                                             const double& step, int p2OnSurface);
// A pipe from p1 to p2 whose p1 end is cut by the first surfaces and p2 end by the second: the
// nearest cylinder, torus or cone along the pipe from the opposite end wins; other surfaces are
// ignored, and an end whose rays meet nothing stays the plain ring.
CORVEX_API void drawRohrWithIntersectingEnds(qenGeoCache* cache, const AcGiCommonDraw* draw,
                                             const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                                             const AcGePoint3d& p2, const double& radius, int segments,
                                             const double& step, const AcArray<const AcGeSurface*>& startCuts,
                                             const AcArray<const AcGeSurface*>& endCuts);
