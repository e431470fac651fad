#pragma once
// A subdivision mesh: vertices and a face list ("count, index, index, ..." per face). Only
// smoothing level 0 is kept (the faces as given). It converts to a surface and, when its faces
// close, to a solid.
#include <acad/AcArray.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGePoint3dArray.h>

#include <cstdint>

class AcDb3dSolid;
class AcDbSurface;

class ACAD_API AcDbSubDMesh : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbSubDMesh);
  AcDbSubDMesh();
  ~AcDbSubDMesh() override;

  // Replaces the mesh. eInvalidInput for a smoothing level other than 0, a face of fewer than
  // three vertices, an index outside the vertices or a face list that ends inside a face;
  // nothing changes then.
  Acad::ErrorStatus setSubDMesh(const AcGePoint3dArray& vertexArray, const AcArray<std::int32_t>& faceArray,
                                int subDLevel);
  Acad::ErrorStatus getVertices(AcGePoint3dArray& vertexArray) const;
  Acad::ErrorStatus getFaceArray(AcArray<std::int32_t>& faceArray) const;
  std::int32_t numOfVertices() const;
  std::int32_t numOfFaces() const;
  // Smoothing level: always 0.
  std::int32_t smoothLevel() const { return 0; }

  // A new surface, or solid, of the faces (not in a database, the caller owns it); smoothing is
  // not kept (bConvertAsSmooth is not applied), optimize merges coplanar neighbours.
  // eInvalidInput for an empty mesh, for a solid when the faces do not close, or when a face
  // does not lie in a plane.
  Acad::ErrorStatus convertToSurface(bool bConvertAsSmooth, bool optimize, AcDbSurface*& surface) const;
  Acad::ErrorStatus convertToSolid(bool bConvertAsSmooth, bool optimize, AcDb3dSolid*& solid) const;
  // The enclosed volume (the divergence sum over the faces, fanned from their first vertex);
  // eInvalidInput for an empty mesh or one whose faces do not close.
  Acad::ErrorStatus computeVolume(double& volume) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One shell of the faces.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  // Whether every edge is shared by exactly two faces running it in opposite senses.
  bool isClosed() const;

  AcGePoint3dArray mVertices;
  AcArray<std::int32_t> mFaces;
};
