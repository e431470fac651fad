#pragma once
// The parts a polyface mesh is made of when it lies in a database: its vertices and its face
// records, each a separately stored entity owned by the mesh with properties of its own
// (layer, colour, ...). A face record names three or four vertices of its mesh by their
// 1-based numbers (0 for an unused fourth corner) and keeps the visibility of the edge that
// starts at each corner.
#include <acad/AcDbEntity.h>

#include <array>
#include <cstdint>

// What the parts of polylines and meshes have in common.
class ACAD_API AcDbVertex : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbVertex);
  ~AcDbVertex() override;

protected:
  AcDbVertex();
};

class ACAD_API AcDbPolyFaceMeshVertex : public AcDbVertex {
public:
  ACRX_DECLARE_MEMBERS(AcDbPolyFaceMeshVertex);
  AcDbPolyFaceMeshVertex();
  explicit AcDbPolyFaceMeshVertex(const AcGePoint3d& position);
  ~AcDbPolyFaceMeshVertex() override;

  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
  AcGePoint3d mPosition;
};

class ACAD_API AcDbFaceRecord : public AcDbVertex {
public:
  ACRX_DECLARE_MEMBERS(AcDbFaceRecord);
  AcDbFaceRecord();
  // Vertex numbers as the mesh takes them: a negative number hides the edge from that corner.
  AcDbFaceRecord(std::int16_t vtx0, std::int16_t vtx1, std::int16_t vtx2, std::int16_t vtx3 = 0);
  ~AcDbFaceRecord() override;

  // Corner indexes 0..3 (eInvalidIndex otherwise). The vertex number is answered without its
  // sign; a negative number given hides the edge.
  Acad::ErrorStatus getVertexAt(std::uint16_t faceIdx, std::int16_t& vtxIdx) const;
  Acad::ErrorStatus setVertexAt(std::uint16_t faceIdx, std::int16_t vtxIdx);
  Acad::ErrorStatus isEdgeVisibleAt(std::uint16_t faceIdx, bool& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(std::uint16_t faceIdx);
  Acad::ErrorStatus makeEdgeInvisibleAt(std::uint16_t faceIdx);
  // The four numbers with the mesh's sign convention.
  std::array<std::int16_t, 4> signedVertices() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  // A face record has no geometry of its own: transforms change nothing.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
  std::array<std::int16_t, 4> mVertices{0, 0, 0, 0};
  std::uint8_t mInvisibleEdges = 0;  // bit i: the edge from corner i hidden
};
