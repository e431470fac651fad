#include <acad/AcDbPolyFaceMesh.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbFace.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntStartup.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyFaceMesh, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, POLYLINE,
                        ObjectDBX Classes)

AcDbPolyFaceMesh::AcDbPolyFaceMesh() = default;
AcDbPolyFaceMesh::~AcDbPolyFaceMesh() = default;

std::int16_t AcDbPolyFaceMesh::numVertices() const {
  assertReadEnabled();
  return static_cast<std::int16_t>(mVertices.size());
}
std::int16_t AcDbPolyFaceMesh::numFaces() const {
  assertReadEnabled();
  return static_cast<std::int16_t>(mFaces.size());
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(const AcGePoint3d& point) {
  if (mVertices.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return Acad::eInvalidInput;
  assertWriteEnabled();
  mVertices.push_back(point);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyFaceMesh::getVertexAt(std::int16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  point = mVertices[static_cast<std::size_t>(index)];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyFaceMesh::setVertexAt(std::int16_t index, const AcGePoint3d& point) {
  if (index < 0 || static_cast<std::size_t>(index) >= mVertices.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mVertices[static_cast<std::size_t>(index)] = point;
  return Acad::eOk;
}

bool AcDbPolyFaceMesh::validFace(const std::array<std::int16_t, 4>& face) const {
  for (int corner = 0; corner < 4; ++corner) {
    const int number = std::abs(face[static_cast<std::size_t>(corner)]);
    if (number == 0 && corner < 3) return false;
    if (static_cast<std::size_t>(number) > mVertices.size()) return false;
  }
  return mFaces.size() < static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFace(std::int16_t v0, std::int16_t v1, std::int16_t v2, std::int16_t v3) {
  const std::array<std::int16_t, 4> face{v0, v1, v2, v3};
  if (!validFace(face)) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mFaces.push_back(face);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::getFaceAt(std::int16_t index, std::array<std::int16_t, 4>& vertices) const {
  assertReadEnabled();
  if (index < 0 || static_cast<std::size_t>(index) >= mFaces.size()) return Acad::eInvalidIndex;
  vertices = mFaces[static_cast<std::size_t>(index)];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subTransformBy(const AcGeMatrix3d& xform) {
  for (AcGePoint3d& vertex : mVertices) vertex = xform * vertex;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (mVertices.empty()) return Acad::eInvalidExtents;
  for (const AcGePoint3d& vertex : mVertices) extents.addPoint(vertex);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::subExplode(AcDbVoidPtrArray& entitySet) const {
  for (const auto& face : mFaces) {
    const auto at = [&](int corner) {
      const int number = std::abs(face[static_cast<std::size_t>(corner)]);
      return mVertices[static_cast<std::size_t>(number - 1)];
    };
    const bool quad = face[3] != 0;
    auto* piece = quad ? new AcDbFace(at(0), at(1), at(2), at(3), face[0] > 0, face[1] > 0, face[2] > 0, face[3] > 0)
                       : new AcDbFace(at(0), at(1), at(2), face[0] > 0, face[1] > 0, face[2] > 0, face[2] > 0);
    piece->setPropertiesFrom(this);
    entitySet.append(piece);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeInt16(static_cast<std::int16_t>(mVertices.size()));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(vertex);
  filer->writeInt16(static_cast<std::int16_t>(mFaces.size()));
  for (const auto& face : mFaces)
    for (std::int16_t number : face) filer->writeInt16(number);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyFaceMesh::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t vertexCount = 0;
  filer->readInt16(&vertexCount);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (vertexCount < 0) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<AcGePoint3d> vertices(static_cast<std::size_t>(vertexCount));
  for (AcGePoint3d& vertex : vertices) filer->readPoint3d(&vertex);
  std::int16_t faceCount = 0;
  filer->readInt16(&faceCount);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (faceCount < 0) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<std::array<std::int16_t, 4>> faces(static_cast<std::size_t>(faceCount));
  for (auto& face : faces)
    for (std::int16_t& number : face) filer->readInt16(&number);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  mVertices = std::move(vertices);
  mFaces.clear();
  for (const auto& face : faces) {
    if (!validFace(face)) {
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
    mFaces.push_back(face);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbPolyFaceMesh");
  filer->writeInt16(AcDb::kDxfRegAppFlags, static_cast<std::int16_t>(mVertices.size()));
  filer->writeInt16(AcDb::DxfCode(72), static_cast<std::int16_t>(mFaces.size()));
  for (const AcGePoint3d& vertex : mVertices) filer->writePoint3d(AcDb::kDxfXCoord, vertex);
  for (const auto& face : mFaces)
    for (int corner = 0; corner < 4; ++corner)
      filer->writeInt16(AcDb::DxfCode(71 + corner), face[static_cast<std::size_t>(corner)]);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyFaceMesh::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  int vertexCount = -1;
  int faceCount = -1;
  std::vector<AcGePoint3d> vertices;
  std::vector<std::array<std::int16_t, 4>> faces;
  int corner = 0;
  es = qenacad::ent::readDxfGroups(filer, L"AcDbPolyFaceMesh", [&](const resbuf& rb) {
    if (vertexCount < 0 && rb.restype == 71) {
      vertexCount = rb.resval.rint;
      return true;
    }
    if (faceCount < 0 && rb.restype == 72) {
      faceCount = rb.resval.rint;
      return true;
    }
    if (rb.restype == AcDb::kDxfXCoord) {
      vertices.push_back(qenacad::ent::pointOf(rb));
      return true;
    }
    if (rb.restype == 71 + corner) {
      if (corner == 0) faces.push_back({0, 0, 0, 0});
      faces.back()[static_cast<std::size_t>(corner)] = rb.resval.rint;
      corner = (corner + 1) % 4;
      return true;
    }
    return false;
  });
  if (es != Acad::eOk) return es;
  if (corner != 0 || vertexCount != static_cast<int>(vertices.size()) || faceCount != static_cast<int>(faces.size())) {
    filer->setError(Acad::eBadDxfSequence, L"mesh counts do not match its data");
    return Acad::eBadDxfSequence;
  }
  mVertices = std::move(vertices);
  mFaces.clear();
  for (const auto& face : faces) {
    if (!validFace(face)) {
      filer->setError(Acad::eInvalidInput, L"face names a missing vertex");
      return Acad::eInvalidInput;
    }
    mFaces.push_back(face);
  }
  return Acad::eOk;
}

bool AcDbPolyFaceMesh::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  std::vector<std::int32_t> faceList;
  std::vector<std::uint8_t> visibility;
  auto names = [this](std::int16_t number) {
    return number != 0 && static_cast<std::size_t>(std::abs(number)) <= mVertices.size();
  };
  for (const std::array<std::int16_t, 4>& face : mFaces) {
    const int corners = face[3] == 0 ? 3 : 4;
    if (!std::all_of(face.begin(), face.begin() + corners, names)) continue;
    faceList.push_back(corners);
    for (int i = 0; i < corners; ++i) {
      faceList.push_back(std::abs(face[static_cast<std::size_t>(i)]) - 1);
      visibility.push_back(face[static_cast<std::size_t>(i)] < 0 ? kAcGiInvisible : kAcGiVisible);
    }
  }
  if (faceList.empty()) return true;
  AcGiEdgeData edges;
  edges.setVisibility(visibility.data());
  mode->geometry().shell(static_cast<std::uint32_t>(mVertices.size()), mVertices.data(),
                         static_cast<std::uint32_t>(faceList.size()), faceList.data(), &edges);
  return true;
}
