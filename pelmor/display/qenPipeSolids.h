#pragma once
// Solids of pipe bodies for explode and hidden-line views: circle sections lofted along a line
// or an arc, circles extruded along a vector, the tight bend's torus sector, and the drawing of
// a solid with the stream's sub-entity traits. Each builder answers null when the modeller
// cannot make the solid; the solids live outside any database.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <memory>

class AcDb3dSolid;
class AcDbArc;
class AcGeMatrix3d;
class AcGiCommonDraw;

// The arc from start through mid to end; null when the three points lie on one line.
PELMOR_API std::unique_ptr<AcDbArc> pipeArcThrough(const AcGePoint3d& start, const AcGePoint3d& mid,
                                                    const AcGePoint3d& end);
// Two circles (centre, normal, radius each) lofted along the arc through start, mid and end, or
// along the line between the centres when mid is null.
PELMOR_API std::unique_ptr<AcDb3dSolid> pipeLoft(const AcGePoint3d& start, const AcGeVector3d& startNormal,
                                                 double startRadius, const AcGePoint3d& end,
                                                 const AcGeVector3d& endNormal, double endRadius,
                                                 const AcGePoint3d* mid = nullptr);
// The circle of the radius about the centre (normal: the vector) extruded along the vector.
PELMOR_API std::unique_ptr<AcDb3dSolid> pipeCylinder(const AcGePoint3d& centre, const AcGeVector3d& along,
                                                     double radius);
// A torus of major and minor radius rho (a horn torus) placed by the matrix, less the two boxes
// beyond the planes through the cut points with the outward normals (1000 drawing units each
// way); the sector between them, or null.
PELMOR_API std::unique_ptr<AcDb3dSolid> pipeTightBendSolid(double rho, const AcGeMatrix3d& placement,
                                                           const AcGePoint3d& cutA, const AcGeVector3d& outwardA,
                                                           const AcGePoint3d& cutE, const AcGeVector3d& outwardE);
// Gives the solid the draw context's sub-entity traits and draws it through its raw geometry.
PELMOR_API void drawPipeSolid(AcGiCommonDraw* draw, AcDb3dSolid* solid);
