#pragma once
// An ellipse or elliptical arc: centre, major axis (a vector of the major radius), unit normal
// and the ratio of minor to major radius. Points are centre + major cos t + minor sin t with
// minor = ratio * (normal x major); the parameter t runs from the start to the end angle.
#include <acad/AcDbCurve.h>

class ACAD_API AcDbEllipse : public AcDbCurve {
public:
  ACRX_DECLARE_MEMBERS(AcDbEllipse);
  AcDbEllipse();
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
              double radiusRatio, double startAngle = 0.0, double endAngle = 6.283185307179586);
  ~AcDbEllipse() override;

  AcGePoint3d center() const;
  Acad::ErrorStatus setCenter(const AcGePoint3d& center);
  AcGeVector3d normal() const;
  AcGeVector3d majorAxis() const;
  AcGeVector3d minorAxis() const;
  double radiusRatio() const;
  // Ratio in (0, 1]; eInvalidInput otherwise.
  Acad::ErrorStatus setRadiusRatio(double ratio);
  // The major axis must be perpendicular to the normal and not zero, the normal have a direction
  // and the parameters be finite; eInvalidInput otherwise. Start and end are reduced together:
  // an end a full turn or more past the start keeps a full sweep whatever their magnitude.
  Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                        double radiusRatio, double startAngle = 0.0, double endAngle = 6.283185307179586);
  double startAngle() const;
  double endAngle() const;
  Acad::ErrorStatus setStartAngle(double angle);
  Acad::ErrorStatus setEndAngle(double angle);
  bool isNull() const;

  bool isClosed() const override;
  bool isPeriodic() const override { return isClosed(); }
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getArea(double& area) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  // A rotation, mirror or uniform scale (a mirror keeps the sense of the normal and reverses
  // the parameter range); eCannotScaleNonUniformly otherwise.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Grips: centre and the ends of both axes.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  // An elliptical arc over the parameter range.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  double sweepEnd() const;
  AcGePoint3d pointAt(double param) const;

  AcGePoint3d mCenter;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  AcGeVector3d mMajor = AcGeVector3d::kXAxis;
  double mRatio = 1.0;
  double mStart = 0.0;
  double mEnd = 6.283185307179586;
};
