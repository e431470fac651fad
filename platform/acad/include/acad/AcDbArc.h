#pragma once
// A circular arc, counter-clockwise about its normal from the start angle to the end angle;
// the angles are measured from the ECS X axis of the normal. Its parameter is the angle.
#include <acad/AcDbCircleFrame.h>
#include <acad/AcDbCurve.h>

class ACAD_API AcDbArc : public AcDbCurve {
public:
  ACRX_DECLARE_MEMBERS(AcDbArc);
  AcDbArc();
  // The normal is the world Z axis.
  AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
  AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle);
  ~AcDbArc() override;

  AcGePoint3d center() const;
  Acad::ErrorStatus setCenter(const AcGePoint3d& center);
  double radius() const;
  // Above 0; eInvalidInput otherwise.
  Acad::ErrorStatus setRadius(double radius);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  // Angles are kept in [0, 2 pi).
  double startAngle() const;
  Acad::ErrorStatus setStartAngle(double angle);
  double endAngle() const;
  Acad::ErrorStatus setEndAngle(double angle);
  // The included angle, in (0, 2 pi].
  double totalAngle() const;
  double length() const { return radius() * totalAngle(); }

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getArea(double& area) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subGetOsnapPoints;
  // A rotation, mirror or uniform scale (a mirror swaps the ends); eCannotScaleNonUniformly
  // otherwise.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Grips: start, midpoint, end, centre.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  // Centre (cen), ends (end), midpoint (mid).
  Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const override;
  // A circular arc counter-clockwise from the start angle, with the thickness as a trait.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  double sweepEnd() const;

  qenacad::CircleFrame mFrame;
  double mStartAngle = 0.0;
  double mEndAngle = 0.0;
};
