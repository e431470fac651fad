#pragma once
// Pipe runs drawn straight into the context's geometry, without a cache: a pipe along a polyline
// with a bend of given radius at every vertex (and, when the run starts or ends in another
// direction, at its ends), made of the face bodies of qenDrawFace.h; and a corrugated hose along
// a cubic Hermite spline, one mesh whose rings alternate between 90 % and the full radius. Not
// re-entrant (static buffers and the shared basis table); host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

// Nothing is drawn unless both arrays have the same length of at least 2 and the first leg has a
// length, nor when an end bend of radius 0 is needed; the run stops before an inner bend that
// does not fit between its neighbours. Vertices on the line through their neighbours are dropped.
CORVEX_API void drawFaceKnickRohr(const AcGiCommonDraw* draw, const AcArray<AcGePoint3d>& vertices,
                                  const AcArray<double>& bendRadii, const AcGeVector3d& startDir,
                                  const AcGeVector3d& endDir, const double& radius, double step, int segments,
                                  bool allSilhouettes);
// Nothing is drawn for fewer than two points, a tangent per point missing, or a mesh that would
// reach 10000 vertices.
CORVEX_API void drawFaceHermiteRohr(const AcGiCommonDraw* draw, const AcArray<AcGePoint3d>& points,
                                    const AcArray<AcGeVector3d>& tangents, const double& radius, double step,
                                    int segments);
