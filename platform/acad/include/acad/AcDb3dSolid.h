#pragma once
// A closed body: a modeller solid, made by extruding a region or from a closed surface, and
// combined with others.
#include <acad/AcArray.h>
#include <acad/AcDb.h>
#include <acad/AcDbEntity.h>

#include <memory>

#include <acad/AcArray.h>

class AcDbLoftOptions;
class AcDbCurve;
class AcDbRegion;
class AcDbRevolveOptions;
class AcDbSurface;
class AcDbSweepOptions;
class AcGePlane;
class AcGeVector3d;

namespace qenacad::solid {
struct OcctShape;
}

class ACAD_API AcDb3dSolid : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDb3dSolid);
  AcDb3dSolid();
  ~AcDb3dSolid() override;

  // Replaces the body by the region swept along its normal by height (against it when
  // negative); a taper angle above 0 narrows the top, below 0 widens it (|taper| below pi/2).
  // eInvalidInput for a null or empty region, a zero height or a taper the region cannot
  // take; the body stays as it was then.
  Acad::ErrorStatus extrude(const AcDbRegion* region, double height, double taperAngle = 0.0);
  // Replaces the body by the region, a planar surface or a closed planar curve (closed
  // polyline, circle) swept along the vector; only straight sweeps (no draft, no twist).
  // eInvalidInput for another entity, an empty or open one, a zero vector or one that lies in
  // the profile's plane, or options with a draft or twist.
  Acad::ErrorStatus createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& direction,
                                        AcDbSweepOptions& sweepOptions);
  // Replaces the body by the solid through the closed sections (closed polylines, circles,
  // regions of one face by their outer loop; at least two, in order): ruled or smooth by the
  // options, or, with a path curve (line, arc, polyline), swept along the path from the first
  // section to the last. Guide curves (without a path) must each join the first section to the
  // last; the loft is then ruled, its sides straight between the sections. eInvalidInput for
  // fewer than two sections, an open or unknown section, a guide that does not join them, guides
  // with a path, or a loft the modeller cannot make; the body stays as it was then.
  Acad::ErrorStatus createLoftedSolid(AcArray<AcDbEntity*>& crossSections, AcArray<AcDbEntity*>& guideCurves,
                                      AcDbEntity* pathCurve, AcDbLoftOptions& loftOptions);
  // Replaces the body by a frustum about the Z axis from z = -height/2 (base radius) to
  // z = height/2 (top radius; 0 gives a cone). Only circular sections: eInvalidInput when the
  // two base radii differ, for a height or base radius not above 0 or a negative top radius.
  Acad::ErrorStatus createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  // Replaces the body by a torus about the Z axis centred on the origin: the tube's centre circle
  // of the major radius in the XY plane. eInvalidInput unless both radii are above 0 and the
  // minor radius is not above the major one (a horn torus, both equal, is allowed; its tube stops
  // a ten-millionth of the radius short of the axis, so that cuts through the axis hold).
  Acad::ErrorStatus createTorus(double majorRadius, double minorRadius);
  // Replaces the body by a box centred on the origin, each extent split evenly to both sides.
  // eInvalidInput unless all three extents are above 0.
  Acad::ErrorStatus createBox(double xLen, double yLen, double zLen);
  // Replaces the body by a sphere centred on the origin. eInvalidInput unless the radius is
  // above 0.
  Acad::ErrorStatus createSphere(double radius);
  // Moves every face of the body along its normal by the offset (outwards when positive, the
  // body shrinks when negative). eInvalidInput for an empty body or an offset the modeller
  // cannot make (one that consumes the body); the body stays as it was then.
  Acad::ErrorStatus offsetBody(double offsetDistance);
  // Replaces the body by the region swept along the path (a line or an arc, not necessarily in
  // a database), the region keeping its angle to the path. eInvalidInput for an empty region,
  // another curve, a taper angle other than 0 or a sweep the modeller cannot make.
  Acad::ErrorStatus extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle = 0.0);
  // Replaces the body by the region turned about the axis through axisPoint along axisDir by the
  // angle (counter-clockwise about axisDir; |angle| up to 2 pi). eInvalidInput for an empty
  // region, a zero axis, a zero or larger angle, or a region the turn cannot make a body of
  // (one that crosses the axis); the body stays as it was then.
  Acad::ErrorStatus revolve(const AcDbRegion* region, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDir,
                            double angleOfRevolution);
  // Replaces the body by the solid a closed surface (or a closed mesh's faces) bounds.
  // eInvalidInput when the entity is not a surface, or its faces do not close.
  Acad::ErrorStatus createFrom(const AcDbEntity* fromEntity);
  // Replaces the body by the closed profile (a region, a planar surface or a closed planar curve)
  // swept along the path (a line, an arc or an open polyline, not necessarily in a database),
  // the profile keeping its angle to the path. eInvalidInput for an open or unknown profile or
  // path, options with a draft or twist, or a sweep the modeller cannot make; the body stays.
  Acad::ErrorStatus createSweptSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity, AcDbSweepOptions& sweepOptions);
  // Replaces the body by the closed profile (as for createSweptSolid) turned first by the start
  // angle, then by the angle about the axis through the point (right-handed about the
  // direction). eInvalidInput for an open or unknown profile, a zero axis, an angle of 0 or
  // beyond 2 pi, or a revolution the modeller cannot close into a solid; the body stays.
  Acad::ErrorStatus createRevolvedSolid(AcDbEntity* revEntity, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDir,
                                        double revAngle, double startAngle, AcDbRevolveOptions& revolveOptions);

  // Combines the other solid into this one; the other is left empty on success. An empty
  // result is allowed (intersecting disjoint solids). eInvalidInput for null, this solid, an
  // empty operand or an operation the modeller cannot finish; nothing changes then.
  Acad::ErrorStatus booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid);
  // This host's own: subtracts every solid of the list in one modeller run, the body that
  // subtracting them one after the other gives; they are left empty on success (a solid listed
  // twice counts once). eInvalidInput for an empty list, a null or empty solid or this one
  // among them, an empty body or a cut the modeller cannot finish; nothing changes then.
  Acad::ErrorStatus subtractAll(const AcArray<AcDb3dSolid*>& solids);
  // Cuts the body with the plane: this solid keeps the part on the side the normal points to;
  // with getNegHalfToo the part behind the plane comes back as a new solid (not in a database,
  // the caller owns it), null when there is none. A body wholly behind the plane leaves this
  // solid empty. eInvalidInput for an empty body or when the cut fails; nothing changes then.
  Acad::ErrorStatus getSlice(const AcGePlane& plane, bool getNegHalfToo, AcDb3dSolid*& negHalfSolid);
  // Cuts the body with a planar surface (its faces' plane, bounded by them): the part on the side
  // the surface's normal points to is the negative half (a new solid, the caller owns it; with
  // getNegHalfToo only), this solid keeps the rest. eInvalidInput for an empty body, a null,
  // empty or curved surface, or a surface that does not cut the body in two; nothing changes then.
  Acad::ErrorStatus getSlice(const AcDbSurface* surface, bool getNegHalfToo, AcDb3dSolid*& negHalfSolid);

  // The modeller body, for copying between solids: setBody copies the body that body() of
  // another solid answered (null empties this one).
  const void* body() const;
  Acad::ErrorStatus setBody(const void* modelerBody);

  // Mass properties of the body at density 1: volume, centroid, moments of inertia about the
  // world axes, products of inertia (the integrals of yz, zx, xy), principal moments and axes about the
  // centroid, radii of gyration, and the extents. eInvalidInput for an empty body.
  Acad::ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                                double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                                AcDbExtents& extents) const;
  bool isNull() const;
  // Merges faces and edges that lie on one surface or curve into one (the body stays the same
  // solid). eInvalidInput for an empty body.
  Acad::ErrorStatus cleanBody();

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One entity per face, not in a database: a region for a planar face (its normal the face's
  // outward normal), a surface for another face. eInvalidInput for an empty body.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  // The edges of the body.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  friend class AcBrBrep;  // traverses it

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
