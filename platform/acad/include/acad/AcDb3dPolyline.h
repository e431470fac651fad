#pragma once
// A polyline through points in space, open or closed. Its vertices are kept with the
// polyline; its parameter at vertex i is i.
#include <acad/AcDbCurve.h>

#include <cstdint>
#include <vector>

class ACAD_API AcDb3dPolyline : public AcDbCurve {
public:
  ACRX_DECLARE_MEMBERS(AcDb3dPolyline);
  AcDb3dPolyline();
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);
  ~AcDb3dPolyline() override;

  AcDb::Poly3dType polyType() const;
  Acad::ErrorStatus setPolyType(AcDb::Poly3dType type);
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  void setClosed(bool closed);

  unsigned int numVerts() const;
  Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
  // Inserts before index (index == numVerts appends).
  Acad::ErrorStatus insertVertexAt(unsigned int index, const AcGePoint3d& point);
  Acad::ErrorStatus removeVertexAt(unsigned int index);
  Acad::ErrorStatus getVertexAt(unsigned int index, AcGePoint3d& point) const;
  Acad::ErrorStatus setVertexAt(unsigned int index, const AcGePoint3d& point);
  // Spline-fits with the host's defaults: a cubic spline of 8 segments per frame span.
  Acad::ErrorStatus splineFit();
  // The vertices become the frame of a uniform B-spline of the kind (quadratic or cubic; clamped
  // to the first and last vertex when open, periodic when closed) and are replaced by the points
  // of the curve, segments per frame span; the poly type becomes the kind. eInvalidInput for the
  // simple kind, fewer than 1 segment or fewer than 3 vertices.
  Acad::ErrorStatus splineFit(AcDb::Poly3dType splineType, std::int16_t splineSegs);

  bool isClosed() const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Group 70 (1 closed), 75 the kind, then one group 10 per vertex.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One line per segment of non-zero length, with the polyline's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // One polyline through the vertices (back to the first when closed).
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  unsigned int segmentCount() const;

  std::vector<AcGePoint3d> mVertices;
  AcDb::Poly3dType mType = AcDb::k3dSimplePoly;
  bool mClosed = false;
};
