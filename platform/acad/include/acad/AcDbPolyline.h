#pragma once
// A lightweight polyline: vertices in the plane of its normal at its elevation, each segment
// straight or an arc given by its bulge (the tangent of a quarter of its included angle,
// positive counter-clockwise), with start and end widths. Its parameter at vertex i is i.
#include <acad/AcDbCurve.h>
#include <acad/AcGePoint2d.h>

#include <vector>

class AcGeLineSeg3d;
class AcGeCircArc3d;

class ACAD_API AcDbPolyline : public AcDbCurve {
public:
  ACRX_DECLARE_MEMBERS(AcDbPolyline);
  enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };

  explicit AcDbPolyline(unsigned int numVerts = 0);
  ~AcDbPolyline() override;

  unsigned int numVerts() const;
  // Inserts before index (index == numVerts appends); negative widths take the constant width.
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                double startWidth = -1.0, double endWidth = -1.0);
  Acad::ErrorStatus removeVertexAt(unsigned int index);
  // Keeps the first numVerts vertices when reuse, none otherwise.
  Acad::ErrorStatus reset(bool reuse, unsigned int numVerts);

  // Indexes beyond the last vertex answer eInvalidIndex.
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
  Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  // eNotApplicable when the widths differ.
  Acad::ErrorStatus getConstantWidth(double& width) const;
  Acad::ErrorStatus setConstantWidth(double width);

  // Segment index: from vertex index to the next (to vertex 0 for the closing segment).
  SegType segType(unsigned int index) const;
  // eWrongObjectType when the segment is not of that kind.
  Acad::ErrorStatus getLineSegAt(unsigned int index, AcGeLineSeg3d& line) const;
  Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const;

  void setClosed(bool closed);
  bool isOnlyLines() const;
  double elevation() const;
  void setElevation(double elevation);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  bool isClosed() const override;
  // The arbitrary-axis system of the normal (no translation: the elevation lies along its Z).
  void getEcs(AcGeMatrix3d& retVal) const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  // The area enclosed, closing an open polyline by a straight segment; arcs count.
  Acad::ErrorStatus getArea(double& area) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  // Keeps the polyline in its plane: a mirror keeps the normal and reverses the bulges;
  // widths scale. Arcs need a uniform scale (eCannotScaleNonUniformly otherwise).
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One line or arc per segment of non-zero length, with the polyline's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  // The vertices.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // Straight runs as polylines, bulged segments as arcs, segments with a width as filled
  // polygons; the thickness as a trait.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  struct Vertex {
    AcGePoint2d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
  };
  unsigned int segmentCount() const;
  AcGePoint3d toWorld(const AcGePoint2d& point) const;
  double segmentLength(unsigned int index) const;

  std::vector<Vertex> mVertices;
  bool mClosed = false;
  double mElevation = 0.0;
  double mThickness = 0.0;
  double mConstantWidth = 0.0;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
};
