#pragma once
// Wireframe primitives for flat-oval ducts (a section of two half circles of diameter h joined by
// straight sides, total width b) along a straight run or a bend, the section turning from its
// start to its end height direction by at most a quarter turn either way. Drawn: section outlines
// on request, and six longitudinal lines (the two outline lines seen along the view and the four
// corner lines) as three-point arcs and polylines straight into the context's geometry, without a
// cache. The factor k scales the outline and extreme points of the half circles, not the corners.
// Options (bits): 1 the start section, 2 the end section (straight run), 4 intermediate sections,
// 8 panel diagonals. Not re-entrant (static point lists); host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

// A straight run from p along the axis for the length L; nothing when a height direction runs
// along the axis.
CORVEX_API void drawWireFlachRohr(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                                  const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd,
                                  const AcGeVector3d& axis, const AcGePoint3d& start, const double& height,
                                  const double& width, const double& length, const double& factor,
                                  const double& sectionSpacing);
// A bend from start about centre and the bend axis, sampled from the facet deviation at the start.
CORVEX_API void drawWireFlachBogen(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                                   const AcGePoint3d& start, const AcGeVector3d& startTangent,
                                   const AcGeVector3d& bendAxis, const AcGeVector3d& heightDirStart,
                                   const AcGeVector3d& heightDirEnd, const double& height, const double& width,
                                   const double& bendAngle, const AcGePoint3d& centre, double factor,
                                   const double& sectionSpacing);
