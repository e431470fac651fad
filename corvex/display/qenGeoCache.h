#pragma once
// Primitives a display representation generated for an entity (meshes, shells, polylines,
// polygons, circles, nested drawables), kept under a key with a transform so that a later draw of
// the same entity can replay them instead of tessellating again.
//
// The recording operations are static and take the cache as an optional first argument: they
// draw the primitive and, with a cache, record it (the cache takes the buffers over and keeps
// them until reset); without a cache they draw and release the buffers at once. How a client
// uses a cache:
//
//     if (cache != nullptr && cache->m_bFilled)
//         return cache->draw(*geometry);
//     qenGeoCache::polyline(cache, *geometry, n, std::move(points));   // records and draws
//
// Replay draws by kind (meshes, shells, polylines, polygons, circles, drawables), not in the
// order of recording. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiFaceData.h>
#include <acad/AcGiVertexData.h>

#include <cstdint>
#include <memory>
#include <vector>

class AcDbObject;
class AcGiGeometry;

// Releases an edge, face or vertex data object together with every array it refers to; the
// arrays must come from new[].
struct CORVEX_API qenGiDataRelease {
    void operator()(AcGiEdgeData* data) const;
    void operator()(AcGiFaceData* data) const;
    void operator()(AcGiVertexData* data) const;
};

using qenGiEdgeDataPtr = std::unique_ptr<AcGiEdgeData, qenGiDataRelease>;
using qenGiFaceDataPtr = std::unique_ptr<AcGiFaceData, qenGiDataRelease>;
using qenGiVertexDataPtr = std::unique_ptr<AcGiVertexData, qenGiDataRelease>;
using qenPointBuffer = std::unique_ptr<AcGePoint3d[]>;

class CORVEX_API qenGeoCache {
public:
    qenGeoCache();
    qenGeoCache(int key1, const AcGeVector3d& viewVector, int key2);
    ~qenGeoCache();
    qenGeoCache(const qenGeoCache&) = delete;
    qenGeoCache& operator=(const qenGeoCache&) = delete;

    // Both numbers equal and the view vector equal within the global tolerance.
    bool check(int key1, const AcGeVector3d& viewVector, int key2) const;
    // A new key; not filled, identity transform, every record released.
    void reset(int key1, const AcGeVector3d& viewVector, int key2);
    // The replay transform T becomes T x xform.
    void transformBy(const AcGeMatrix3d& xform);
    const AcGeMatrix3d& transform() const { return m_transform; }

    // Replays every record under the transform (one model transform pushed and popped); drawable
    // records whose object does not open are skipped. Answers true.
    bool draw(AcGiGeometry& geometry) const;

    // Recording operations; each answers what the geometry answered (true: stop drawing).
    static bool mesh(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t rows, std::uint32_t columns,
                     qenPointBuffer vertices, qenGiEdgeDataPtr edgeData = nullptr,
                     qenGiFaceDataPtr faceData = nullptr, qenGiVertexDataPtr vertexData = nullptr);
    static bool shell(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numVertices,
                      qenPointBuffer vertices, std::uint32_t faceListSize,
                      std::unique_ptr<std::int32_t[]> faceList, qenGiEdgeDataPtr edgeData = nullptr,
                      qenGiFaceDataPtr faceData = nullptr, qenGiVertexDataPtr vertexData = nullptr);
    static bool polyline(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numPoints,
                         qenPointBuffer points, std::unique_ptr<AcGeVector3d> normal = nullptr,
                         AcGsMarker baseSubEntMarker = -1);
    static bool polygon(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numPoints,
                        qenPointBuffer points);
    static bool circle(qenGeoCache* cache, AcGiGeometry& geometry, const AcGePoint3d& center, double radius,
                       const AcGeVector3d& normal);
    // Opens the object for read and draws it under the transform; false when it does not open.
    static bool drawable(qenGeoCache* cache, AcGiGeometry& geometry, AcDbObjectId id, const AcGeMatrix3d& xform);
    // Draws the object (not opened or closed here) under the transform and records its id.
    static bool drawable(qenGeoCache* cache, AcGiGeometry& geometry, AcDbObject* object,
                         const AcGeMatrix3d& xform);

    // Records per kind, in recording order.
    std::size_t meshCount() const { return m_meshes.size(); }
    std::size_t shellCount() const { return m_shells.size(); }
    std::size_t polylineCount() const { return m_polylines.size(); }
    std::size_t polygonCount() const { return m_polygons.size(); }
    std::size_t circleCount() const { return m_circles.size(); }
    std::size_t drawableCount() const { return m_drawables.size(); }

    // Key.
    AcGeVector3d m_viewVector;
    int m_key1 = 0;
    int m_key2 = 0;
    // Set by every recording operation; cleared by reset. Clients read it to decide on replay.
    bool m_bFilled = false;

private:
    struct MeshRecord {
        std::uint32_t rows;
        std::uint32_t columns;
        qenPointBuffer vertices;
        qenGiEdgeDataPtr edgeData;
        qenGiFaceDataPtr faceData;
        qenGiVertexDataPtr vertexData;
    };
    struct ShellRecord {
        std::uint32_t numVertices;
        qenPointBuffer vertices;
        std::uint32_t faceListSize;
        std::unique_ptr<std::int32_t[]> faceList;
        qenGiEdgeDataPtr edgeData;
        qenGiFaceDataPtr faceData;
        qenGiVertexDataPtr vertexData;
    };
    struct PolylineRecord {
        std::uint32_t numPoints;
        qenPointBuffer points;
        std::unique_ptr<AcGeVector3d> normal;
        AcGsMarker baseSubEntMarker;
    };
    struct PolygonRecord {
        std::uint32_t numPoints;
        qenPointBuffer points;
    };
    struct CircleRecord {
        AcGePoint3d center;
        double radius;
        AcGeVector3d normal;
    };
    struct DrawableRecord {
        AcDbObjectId id;
        AcGeMatrix3d xform;
    };

    void releaseRecords();

    AcGeMatrix3d m_transform;
    std::vector<MeshRecord> m_meshes;
    std::vector<ShellRecord> m_shells;
    std::vector<PolylineRecord> m_polylines;
    std::vector<PolygonRecord> m_polygons;
    std::vector<CircleRecord> m_circles;
    std::vector<DrawableRecord> m_drawables;
};
