#pragma once
// A closed body: a modeller solid, made by extruding a region.
#include <acad/AcDbEntity.h>

#include <memory>

class AcDbRegion;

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

  // Mass properties of the body at density 1: volume, centroid, moments of inertia about the
  // world axes, products of inertia (the integrals of yz, zx, xy), principal moments and axes about the
  // centroid, radii of gyration, and the extents. eInvalidInput for an empty body.
  Acad::ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                                double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                                AcDbExtents& extents) const;
  bool isNull() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The edges of the body.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};
