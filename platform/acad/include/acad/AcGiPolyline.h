#pragma once
// A polyline handed to the geometry as one object: its points (owned by the caller), an
// optional normal, the base selection marker and how the linetype runs.
#include <acad/AcDbEntityTypes.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>

class ACAD_API AcGiPolyline {
public:
  // The linetype pattern runs along the whole polyline, or starts anew in each segment.
  enum LinetypeGeneration { kPerSegment = 0, kEndToEnd = 1 };

  AcGiPolyline() = default;
  AcGiPolyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
               AcGsMarker baseSubEntMarker = -1)
      : mPoints(points), mNormal(normal), mNumPoints(numPoints), mBaseSubEntMarker(baseSubEntMarker) {}

  std::uint32_t points() const { return mNumPoints; }
  const AcGePoint3d* vertexList() const { return mPoints; }
  const AcGeVector3d* normal() const { return mNormal; }
  AcGsMarker baseSubEntMarker() const { return mBaseSubEntMarker; }
  LinetypeGeneration linetypeGen() const { return mLinetypeGen; }
  // Markers, one per segment; null: base marker + segment index.
  const AcGsMarker* subEntMarkerList() const { return mSubEntMarkers; }

  void setVertexList(std::uint32_t numPoints, const AcGePoint3d* points) {
    mNumPoints = numPoints;
    mPoints = points;
  }
  void setNormal(const AcGeVector3d* normal) { mNormal = normal; }
  void setBaseSubEntMarker(AcGsMarker marker) { mBaseSubEntMarker = marker; }
  void setLinetypeGen(LinetypeGeneration generation) { mLinetypeGen = generation; }
  void setSubEntMarkerList(const AcGsMarker* markers) { mSubEntMarkers = markers; }

private:
  const AcGePoint3d* mPoints = nullptr;
  const AcGeVector3d* mNormal = nullptr;
  const AcGsMarker* mSubEntMarkers = nullptr;
  std::uint32_t mNumPoints = 0;
  AcGsMarker mBaseSubEntMarker = -1;
  LinetypeGeneration mLinetypeGen = kPerSegment;
};
