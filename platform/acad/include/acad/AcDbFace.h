#pragma once
// A three- or four-sided face in space (a three-sided face repeats its third vertex), each
// edge visible or not.
#include <acad/AcDbEntity.h>

class ACAD_API AcDbFace : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbFace);
  AcDbFace();
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
           bool e0vis = true, bool e1vis = true, bool e2vis = true, bool e3vis = true);
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, bool e0vis = true,
           bool e1vis = true, bool e2vis = true, bool e3vis = true);
  ~AcDbFace() override;

  // Vertex and edge indexes 0..3; eInvalidIndex otherwise.
  Acad::ErrorStatus getVertexAt(std::uint16_t index, AcGePoint3d& point) const;
  Acad::ErrorStatus setVertexAt(std::uint16_t index, const AcGePoint3d& point);
  Acad::ErrorStatus isEdgeVisibleAt(std::uint16_t index, bool& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(std::uint16_t index);
  Acad::ErrorStatus makeEdgeInvisibleAt(std::uint16_t index);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // The four vertices.
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // A shell of one face (a triangle when the last two vertices coincide); hidden edges are
  // invisible.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  AcGePoint3d mVertices[4];
  std::uint8_t mInvisibleEdges = 0;  // bit i: edge i hidden
};
