#pragma once
// Base of the entities that are curves: parameters, points and distances along the curve.
// The base answers eNotImplementedYet (and isClosed/isPeriodic false); each curve serves what
// it can.
#include <acad/AcDbEntity.h>

class AcGePlane;

class ACAD_API AcDbCurve : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbCurve);
  ~AcDbCurve() override;

  virtual bool isClosed() const;
  virtual bool isPeriodic() const;
  virtual Acad::ErrorStatus getStartParam(double& param) const;
  virtual Acad::ErrorStatus getEndParam(double& param) const;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
  // eInvalidInput for a parameter outside [start, end].
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
  // eInvalidInput for a point not on the curve.
  virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
  // The length along the curve from its start to the parameter.
  virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
  // The area enclosed (closed curves; open planar curves as if closed by a straight line).
  virtual Acad::ErrorStatus getArea(double& area) const;
  // A new curve (the caller owns it): this one projected orthogonally onto the plane. Lines
  // give lines (eInvalidInput when the line projects to a point); arcs and circles give arcs and
  // circles when their plane is parallel to the plane (eNotApplicable otherwise, where the
  // projection is an ellipse); other curves eNotImplementedYet.
  virtual Acad::ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const;

protected:
  AcDbCurve();
};
