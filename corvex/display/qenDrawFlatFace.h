#pragma once
// Flat view-facing bands: a pipe drawn as a band of its width through its axis, spanned by the
// axis and the side vector (axis x view) normalised, so that filled it looks like the pipe's
// outline in any view. Long edges outlined, ends not; straight into the context's geometry,
// without a cache. Side vectors are kept between calls and recomputed only when the direction or
// the view changes. Not re-entrant; host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

// A band of half width w from p along d for the length L; nothing when the view runs along d or
// the band has no length.
CORVEX_API void drawFlatFaceRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& start,
                                 AcGeVector3d direction, double length, const double& halfWidth);
// A band along a bend, one view vector behind the bend axis; the two flags are not used.
CORVEX_API void drawFlatFaceBogen(const AcGiCommonDraw* draw, AcGeVector3d& viewDir, const AcGePoint3d& start,
                                  const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis,
                                  const double& halfWidth, const double& bendRadius, const double& bendAngle,
                                  const AcGePoint3d& centre, bool, bool);
// A branch band from its free end p1 to where it meets the main pipe (an unbounded cylinder
// along the main axis through p2), with the cut curve of n + 1 points and, on request, the
// circle at p1; a generator that misses the main pipe ends level with p2.
CORVEX_API void drawFlatFaceRohrOnRohr(const AcGiCommonDraw* draw, AcGeVector3d& viewDir, const AcGePoint3d& p1,
                                       const AcGePoint3d& p2, double step, int segments, const double& radius,
                                       const double& mainRadius, const AcGeVector3d& mainAxis, bool startCircle);
