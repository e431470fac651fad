#pragma once
// Geometry every module repeats: a plane's coordinate system (Ebene is the plane), moving and
// reversing planes and turning them into matrices, the UCS as a plane, model space into a
// paper-space viewport, extents tests, block-reference position and rotation, rotation of one
// point in a coordinate plane, tiny vector components, the centroid of a 2D polygon, and the
// closest point on or along cylinders, tori and cones. Failures answer 0, false, the world
// origin or the undefined point (all coordinates DBL_MAX).
#include "halvik/HalvikExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcDbViewport;
class AcGeCone;
class AcGeCylinder;
class AcGeSurface;
class AcGeTorus;

using AcGeSurfacePtrArray = AcArray<AcGeSurface*>;
using AcGeCylinderPtrArray = AcArray<AcGeCylinder*>;
using AcGeTorusPtrArray = AcArray<AcGeTorus*>;
using AcGeConePtrArray = AcArray<AcGeCone*>;

HALVIK_API AcGePoint3d EbeneOrg(const AcGePlane& plane);
HALVIK_API AcGeVector3d EbeneXdir(const AcGePlane& plane);
HALVIK_API AcGeVector3d EbeneYdir(const AcGePlane& plane);
// The working database's UCS (origin, X and Y directions).
HALVIK_API AcGePlane UcsToEbene();
HALVIK_API void elevateEbene(AcGePlane& plane, double height);
// Same origin and U axis, V negated.
HALVIK_API AcGePlane& reverseEbene(AcGePlane& plane);
HALVIK_API void setFromPlaneToPlane(AcGeMatrix3d& matrix, const AcGePlane& from, const AcGePlane& to);
// Plane coordinates to world, and world to plane coordinates.
HALVIK_API void setFromPlaneToWorld(AcGeMatrix3d& matrix, const AcGePlane& plane);
HALVIK_API void setFromWorldToPlane(AcGeMatrix3d& matrix, const AcGePlane& plane);
// Components of magnitude below 1e-10 become 0.
HALVIK_API AcGeVector3d cleanVec(const AcGeVector3d& vector);
// Turns the point about the centre by the angle (degrees) in the plane the selector picks:
// 0 (Z, Y), 1 (X, Z), 2 (X, Y); any other selector changes nothing. With round the new
// coordinates are rounded up to four decimals.
HALVIK_API void QenRot1Point(double point[3], const double center[3], double angle, int selector, bool round);

// Borders count as inside.
HALVIK_API bool isPspPointInsideViewport(const AcGePoint3d& point, const AcDbViewport* viewport);
// Model coordinates to the viewport's paper coordinates (with its perspective when on).
HALVIK_API void modelSpaceToPaperSpace(const AcDbViewport* viewport, AcGeMatrix3d& matrix);

class HALVIK_API GeometryUtils {
public:
    // Touching boxes intersect.
    static bool ExtentsIntersect(const AcDbExtents& a, const AcDbExtents& b, bool withZ);
    static bool ExtentsOverlapInXY(const AcDbExtents& a, const AcDbExtents& b);
    static bool IsPointInsideExtents(const AcDbExtents& extents, const AcGePoint3d& point, bool withZ, bool inclusive,
                                     double tol);
};

HALVIK_API int GetBlockRefPos(const AcDbObjectId& id, AcGePoint3d& position);
HALVIK_API AcGePoint3d GetBlockRefPos(const AcDbObjectId& id);
HALVIK_API int GetBlockRefRotation(const AcDbObjectId& id, double& rotation);
HALVIK_API int GetGeomExtents(const AcDbObjectId& id, AcDbExtents& extents);

// The centroid of the closed polygon; for one without area the mean of its points (the
// origin for none).
HALVIK_API AcGePoint2d getFlaechenSchwerpunkt(const AcArray<AcGePoint2d>& points);
// The cylinders, tori and cones among the surfaces (the arrays are emptied first; they do not
// own the surfaces).
HALVIK_API void splitSurfacesIntoDerivedElements(const AcGeSurfacePtrArray& surfaces, AcGeCylinderPtrArray& cylinders,
                                                 AcGeTorusPtrArray& tori, AcGeConePtrArray& cones);
// The nearest closest point of the cylinders, tori and cones; the world origin when none.
HALVIK_API AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeSurfacePtrArray& surfaces);
// The meeting point of the ray from point along direction with them nearest to point.
HALVIK_API AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeVector3d& direction,
                                      const AcGeSurfacePtrArray& surfaces);
