#pragma once
// Wireframe primitives for circular sections: end circles, intermediate rings and the two outline
// lines a body shows seen along the view direction, as circles, three-point arcs and polylines
// straight into the context's geometry, without a cache. Most take a radius factor q that scales
// what they draw. Side vectors are kept between calls and recomputed only when the direction or
// the view changes. Not re-entrant; host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

// parts: 1 start circle, 2 end circle, 4 intermediate circles every spacing (at least one);
// the outline lines unless the view runs along the pipe. A pipe of no length draws only its
// circles at the ends.
CORVEX_API void drawWireRohr(const AcGiCommonDraw* draw, int parts, const AcGeVector3d& viewDir,
                             const AcGeVector3d& direction, const AcGePoint3d& start, const double& radius,
                             const double& length, const double& radiusFactor, const double& ringSpacing);
// The two outline arcs of a bend, sampled from the curve deviation at the start point.
CORVEX_API void drawWireBogen(const AcGiCommonDraw* draw, int, const AcGeVector3d& viewDir, const AcGePoint3d& start,
                              const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis, const double& radius,
                              const double& bendAngle, const AcGePoint3d& centre, const double& radiusFactor,
                              const double&);
// A cone from r1 at p1 to r2 at p2 about axis a: the circles on request and the two outline
// lines where the surface turns away from the view (none where it shows no outline).
CORVEX_API void drawWireRedu(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                             const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1, const double& r2,
                             const double& radiusFactor, bool circleAtP1, bool circleAtP2);
// The same cone given by p1, the axis and its length.
CORVEX_API void drawWireReduKon(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGeVector3d& axis,
                                const AcGePoint3d& p1, const double& r1, const double& r2, const double& length,
                                const double& radiusFactor, bool circleAtP1, bool circleAtEnd);
// A branch from its free end p1 towards p2 on the main pipe's axis: its cut curve on the main pipe
// (an unbounded cylinder), the two outline lines, and the circle at p1 on request; a generator
// that misses the main pipe ends level with p2.
CORVEX_API void drawWireRohrOnRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                                   const AcGePoint3d& p2, double step, int segments, const double& radius,
                                   const double& mainRadius, const AcGeVector3d& mainAxis,
                                   const double& radiusFactor, bool circleAtP1);
// The wireframe of the corrugated hose of drawFaceHermiteRohr: half rings alternating between
// 90 % and the full scaled radius, joined by the outline lines.
CORVEX_API void drawWireHermiteRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                                    const AcArray<AcGePoint3d>& points, const AcArray<AcGeVector3d>& tangents,
                                    const double& radius, const double& radiusFactor);
