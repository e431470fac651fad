#pragma once
// Geometry operations of the IFC import shared by the record parsers, the importer's geometry
// and the space-boundary export: the 2D placement taken into 3D, the arc of a trimmed circle,
// profile curves and regions, booleans and unions of database solids, loop normals, the main
// face direction of an entity and the convex outline of points.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix2d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

#include <memory>
#include <vector>

class AcDbEntity;
class AcDbRegion;
class AcGeCurve3d;
class IfcCurve3d;
class IfcProfileDefinition;
class IfcTrimmedCurve;

class CORVEX_API IfcImportGeometryHelper {
public:
    using Curves = std::vector<std::unique_ptr<AcGeCurve3d>>;

    // Origin (x, y, 0), the X and Y axes of the 2D placement with z 0, Z = X x Y.
    static AcGeMatrix3d matrixFrom2dPlacement(const AcGeMatrix2d& matrix2d);
    // Builds the curve of a trimmed curve whose basis curve is a circle with its arc: by the
    // trim parameters for the preference PARAMETER (angles in degrees, or in radians when
    // parametersInRadians), through the two trim points and the point halfway between them on
    // the circle for CARTESIAN; nothing for UNSPECIFIED or another basis curve. True when a
    // curve was stored in the record.
    static bool arcOfTrimmedCircle(IfcTrimmedCurve& trimmedCurve, bool parametersInRadians = false);

    // The outer boundary and the inner curves of one profile (not a composite): a rectangle of
    // four lines, a full circle, or the arbitrary curves as polylines. False for other kinds and
    // profiles that are not usable.
    static bool profileCurves(const IfcProfileDefinition& profile, Curves& outer, Curves& inner);
    // The curve as one polyline: pieces sampled within 0.001, a piece turned round when its
    // first sample does not meet the points gathered so far. Null without points.
    static std::unique_ptr<AcGeCurve3d> polylineOf(const AcGeCurve3d& curve);
    // A region of a closed curve (a circular arc as one database curve, other curves by their
    // pieces; several regions are united into the first); null when none can be made. The
    // caller owns it.
    static AcDbRegion* regionOfCurve(const AcGeCurve3d& curve);
    // The same for the closed loop through the points (a closing segment added); null for
    // fewer than three points.
    static AcDbRegion* regionOfPoints(const AcGePoint3dArray& points);

    // Unites every other 3D solid of the list into the last one (merged ones erased, or made
    // invisible); null for none, the only id for one, null when the last is no solid or a union
    // fails; else the last id.
    static AcDbObjectId uniteSolids(const AcDbObjectIdArray& ids, bool eraseMerged);
    // The boolean (0 unite, 1 intersect, 2 subtract) of two database solids, run on copies: on
    // success the target takes the result (the other erased when asked) and its id is
    // answered; null otherwise, both unchanged.
    static AcDbObjectId booleanSolids(int operation, AcDbObjectId target, AcDbObjectId other, bool eraseOther);
    // Subtracts the 3D solids of the list (kept) from the target, as booleanSolids would one
    // after the other: copies of them all in one modeller run, or one at a time when that run
    // fails. Null ids, the target, repeats and objects that are no 3D solids are passed over.
    // The number of solids subtracted.
    static int subtractSolids(AcDbObjectId target, const AcDbObjectIdArray& others);

    // The normal of a closed loop: from its first edge and the first edge not parallel to it,
    // false when an edge leaves the plane so found; the perpendicular of the first edge, or Z,
    // when there is no second direction. Transformed by the matrix and normalised.
    static bool calcLoopNormal(const AcGePoint3dArray& points, const AcGeMatrix3d& matrix, AcGeVector3d& normal);
    // The normal a region of the closed loop's points would have, found from the points alone:
    // the plane's normal towards +Z (towards +Y, then +X, for one perpendicular to Z); false for
    // fewer than three points, a loop without area and one that leaves its plane.
    static bool planarLoopNormal(const AcGePoint3dArray& points, AcGeVector3d& normal);
    // The main face direction of a 3D solid, surface or mesh (the direction bucket of the
    // greatest summed face area) with that area and the first point of its first loop; false
    // for other entities or without a winner (zero vector, area -1).
    static bool mainFaceDirection(const AcDbEntity& entity, AcGeVector3d& direction, double& area,
                                  AcGePoint3d& point);
    // Every vertex point of a solid or surface.
    static void vertexPoints(const AcDbEntity& entity, AcGePoint3dArray& points);
    // The convex hull of the points as a closed ring, counter-clockwise (monotone chain with an
    // exact orientation test); the points themselves when fewer than three.
    static std::vector<AcGePoint2d> convexHull(std::vector<AcGePoint2d> points);
    // The sign of the orientation of c against the line a -> b: > 0 left, < 0 right, 0 on it,
    // computed exactly.
    static int orientation(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c);
};
