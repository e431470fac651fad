#pragma once
// A bounded planar area: one face of a modeller shape, made from a closed loop of curves.
// The face keeps the plane of its loop. Its normal is the normal of the circle or of the
// lightweight or 2D polyline it was made from; for other loops the plane normal turned
// towards +Z (towards +Y, then +X, for a plane that contains the Z axis).
#include <acad/AcDb.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGeVector2d.h>

class AcGePlane;

#include <memory>

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDbRegion : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbRegion);
  AcDbRegion();
  ~AcDbRegion() override;

  // One new region per closed loop among the curves (lines, arcs, circles and lightweight, 2D
  // and 3D polylines): a circle or closed polyline is a loop by itself; lines, arcs and open
  // polylines are joined end to end into loops. A loop that does not close or does not lie in
  // a plane makes no region, nor does a loop of straight pieces that doubles back along itself
  // or crosses itself. Straight pieces that form a network (pieces crossing or ending on each
  // other, three or more meeting at a point) give, for each connected part, the region of its
  // outer boundary first, then one region per face they enclose; dangling pieces are ignored.
  // The caller owns the regions. eInvalidInput for a null curve or another kind of entity, or
  // when no loop closes (no region is handed out then).
  static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

  // Combines otherRegion into this one: union, intersection or this minus the other. The result
  // may have several faces or none (an empty region); otherRegion is left empty.
  // eNonCoplanarGeometry (152) when the two do not lie in one plane, eInvalidInput for a null
  // or empty other region or when this one is empty; nothing changes then.
  Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDbRegion* otherRegion);

  // Area properties in the plane system (origin, xAxis, yAxis): the axes must lie in the
  // region's plane and be perpendicular (eInvalidInput otherwise or for an empty region).
  // Centroid, moments (about the system's X and Y axes), product, principal moments and axes
  // and extents are in that system's coordinates.
  Acad::ErrorStatus getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                double& perimeter, double& area, AcGePoint2d& centroid, double momInertia[2],
                                double& prodInertia, double prinMoments[2], AcGeVector2d prinAxes[2],
                                double radiiGyration[2], AcGePoint2d& extentsLow, AcGePoint2d& extentsHigh) const;
  // A region of the same shape and properties, not in any database.
  AcRxObject* clone() const override;

  // A new region (the caller owns it): this one projected orthogonally onto the plane.
  // eInvalidInput for an empty region or a plane perpendicular to the region's.
  Acad::ErrorStatus projectOnToPlane(const AcGePlane& plane, AcDbRegion*& projected) const;

  // eInvalidInput for an empty region.
  Acad::ErrorStatus getArea(double& regionArea) const;
  Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
  bool isNull() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The vertices of its edges, each once (none for an empty region).
  Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
  // The boundary edges.
  bool subWorldDraw(AcGiWorldDraw* mode) override;
  // Points where the region's outline meets a line, arc, circle or polyline (or another region's
  // outline); eInvalidInput for another entity or an empty region. The extend types are not
  // taken: both operands are bounded.
  Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType, AcGePoint3dArray& points,
                                     AcGsMarker thisGsMarker, AcGsMarker otherGsMarker) const override;

private:
  friend class AcDb3dSolid;  // extrudes the shape
  friend class AcDbSurface;  // planar surfaces of it
  friend class AcBrBrep;     // traverses it

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
