#pragma once
// Uncached face bodies: a straight pipe, a reducer, a bend and a branch cut by a main pipe, each
// one mesh drawn straight into the context's geometry. The seam is the axis' perpendicular, and
// the longitudinal lines at the ring's quarter points (columns n/4, n/2, 3n/4 and n) are
// silhouettes, every column with allSilhouettes. Mesh layout and codes as in qenDrawRohr.h. A
// zero-length axis or fewer than one ring segment draws nothing. Not re-entrant (static
// buffers); host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

CORVEX_API void drawFaceRohr(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2, double step,
                             int segments, const double& radius, bool allSilhouettes);
CORVEX_API void drawFaceRedu(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2,
                             const AcGeVector3d& axis, const double& r1, const double& r2, double step, int segments,
                             bool allSilhouettes);
// Rings and segments along the bend counted from the facet deviation at the start point; the
// seam on the side of the bend axis.
CORVEX_API void drawFaceBogen(const AcGiCommonDraw* draw, const AcGePoint3d& start, const AcGeVector3d& startTangent,
                              const AcGeVector3d& bendAxis, const double& radius, const double& bendRadius,
                              const double& bendAngle, const AcGePoint3d& centre, bool startRingVisible,
                              bool endRingVisible, bool allSilhouettes);
// A branch from its free end p1 towards p2 on the main pipe's axis, cut at the main pipe (an
// unbounded cylinder); a generator that misses it ends level with p2.
CORVEX_API void drawFaceRohrOnRohr(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                   double step, int segments, const double& radius, const double& mainRadius,
                                   const AcGeVector3d& mainAxis, bool allSilhouettes);
