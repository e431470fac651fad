#pragma once
// A mesh of vertices and faces. Each face names three or four vertices by their 1-based
// numbers (0 for an unused fourth corner); a negative number hides the edge that starts at
// that corner.
#include <acad/AcDbEntity.h>

#include <array>
#include <vector>

class ACAD_API AcDbPolyFaceMesh : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbPolyFaceMesh);
  AcDbPolyFaceMesh();
  ~AcDbPolyFaceMesh() override;

  std::int16_t numVertices() const;
  std::int16_t numFaces() const;
  // At most 32767 vertices (eInvalidInput beyond).
  Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
  Acad::ErrorStatus getVertexAt(std::int16_t index, AcGePoint3d& point) const;  // 0-based
  Acad::ErrorStatus setVertexAt(std::int16_t index, const AcGePoint3d& point);
  // Vertex numbers must name appended vertices (eInvalidIndex otherwise); the first three
  // must be given.
  Acad::ErrorStatus appendFace(std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3 = 0);
  Acad::ErrorStatus getFaceAt(std::int16_t index, std::array<std::int16_t, 4>& vertices) const;  // 0-based

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Groups 71 and 72 (counts), one group 10 per vertex, then per face groups 71 to 74.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One 3D face per face (edge visibility kept), with the mesh's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  // One shell of the faces; an edge hidden by a negative vertex number is invisible.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  bool validFace(const std::array<std::int16_t, 4>& face) const;

  std::vector<AcGePoint3d> mVertices;
  std::vector<std::array<std::int16_t, 4>> mFaces;
};
