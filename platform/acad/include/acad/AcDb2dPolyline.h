#pragma once
// A two-dimensional polyline of the classic kind: vertices in the plane of its normal at its
// elevation, with bulges and widths, and a curve-fit kind. Its parameter at vertex i is i.
#include <acad/AcDbCurve.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeDoubleArray.h>

class ACAD_API AcDb2dPolyline : public AcDbCurve {
public:
  ACRX_DECLARE_MEMBERS(AcDb2dPolyline);
  AcDb2dPolyline();
  // The vertices in the polyline's plane (x and y; z is ignored); bulges per vertex when given.
  AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0.0, bool closed = false,
                 double defStartWidth = 0.0, double defEndWidth = 0.0, const AcGeDoubleArray* bulges = nullptr);
  ~AcDb2dPolyline() override;

  AcDb::Poly2dType polyType() const;
  Acad::ErrorStatus setPolyType(AcDb::Poly2dType type);
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  double elevation() const;
  Acad::ErrorStatus setElevation(double elevation);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  double defaultStartWidth() const;
  double defaultEndWidth() const;

  unsigned int numVerts() const;
  // A vertex in the polyline's plane with its bulge and widths.
  Acad::ErrorStatus appendVertex(const AcGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                                 double endWidth = -1.0);
  Acad::ErrorStatus getVertexAt(unsigned int index, AcGePoint2d& point, double& bulge) const;
  // The vertex in world coordinates.
  AcGePoint3d vertexPosition(unsigned int index) const;
  Acad::ErrorStatus setVertexAt(unsigned int index, const AcGePoint2d& point, double bulge);

  bool isClosed() const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getArea(double& area) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Groups 70 (1 closed), 75 the kind, 38, 39, 210, 40/41 the default widths, then per
  // vertex 10 followed by its widths (40, 41) and bulge (42).
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  // As the lightweight polyline: a mirror keeps the normal and reverses the bulges.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Lines and arcs with the polyline's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  // As the lightweight polyline of its vertices.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  // The geometry, kept as a lightweight polyline outside any database.
  AcDbPolyline mShape;
  AcDb::Poly2dType mType = AcDb::k2dSimplePoly;
  double mDefaultStartWidth = 0.0;
  double mDefaultEndWidth = 0.0;
};
