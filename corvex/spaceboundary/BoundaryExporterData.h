#pragma once
// The boundaries of one analysed space as RombexAnalyseResult::collectGeometryOfSpaceObject hands
// them out: per boundary its segments (engine indices, the face normal, the GUID of the component
// behind it, the ids of the standard parent for openings) with their area-geometry faces in
// drawing coordinates.
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <array>
#include <cstdint>
#include <vector>

namespace BoundaryExporterData {

struct GeometryFace {
    int geometryFaceId = -1;
    AcGePoint3dArray outline;
    std::vector<AcGePoint3dArray> cutouts;
};

struct BoundarySegment {
    int spaceIndex = -1;
    int boundaryIndex = -1;
    int faceIndex = -1;
    // Space, boundary and face of the standard parent (segments of category 30 only).
    std::array<int, 3> adjacentIds{-1, -1, -1};
    AcGeVector3d normal{0.0, 0.0, 0.0};
    CString componentGuid;
    std::vector<GeometryFace> geometryFaces;
};

using Boundary = std::vector<BoundarySegment>;

// Which area geometry the engine answers (its variants value: 0 the room side).
struct ComponentVariants {
    std::int32_t value = 0;
};

}  // namespace BoundaryExporterData
