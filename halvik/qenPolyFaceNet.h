#pragma once
// A polyface mesh as a plain record, read from the drawing and written back as a new mesh.
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3dArray.h>

#include <array>
#include <cstdint>

// Vertices in entries 1 to vertex count (entry 0 a placeholder); faces in entries 1 to face
// count of a fixed table of 129, so at most 128 faces. Each face holds four vertex numbers in
// the host's face-record convention (1-based, negative hides the edge, 0 an unused corner).
struct HALVIK_API tNetGeometry {
    static constexpr int kFaceTableSize = 129;

    tNetGeometry();
    tNetGeometry(const tNetGeometry& other);
    // Both counts, vertices 0 to vertex count and the whole face table.
    tNetGeometry& operator=(const tNetGeometry& other);

    int vertexCount = 0;
    int faceCount = 0;
    AcGePoint3dArray vertices;
    std::array<std::int16_t, 4> faces[kFaceTableSize] = {};
};

// Reads the polyface mesh into geometry (reset first); true when the mesh could be opened and
// all its faces fit the table: a mesh of more than 128 faces answers false.
HALVIK_API bool getPNet(const AcDbObjectId& mesh, tNetGeometry& geometry);
// A new polyface mesh in model space on the layer (created with the colour when missing), its
// vertices and faces with that layer and colour; its id, or the null id.
HALVIK_API AcDbObjectId makePNet(const tNetGeometry& geometry, const wchar_t* layerName, int colorIndex);
