/*
 * Draws primitives through the geometry interface and, given a cache, keeps their buffers for
 * replay. A client compares the key with check, calls reset when it differs, and then either
 * replays a filled cache or generates through the static recording operations. Those draw at once
 * without the cache's transform, which applies on replay alone. Buffers are owned by the records
 * and freed by reset or destruction, whereas nested drawables are held by object id and opened
 * again for each replay.
 */
#include "corvex/display/qenGeoCache.h"

#include <acad/AcDbObject.h>
#include <acad/AcGeTol.h>
#include <acad/AcGiGeometry.h>

#include <utility>

// ---- release of the data objects ----

void qenGiDataRelease::operator()(AcGiEdgeData* data) const
{
    // unique_ptr skips its deleter for null, so this guards direct calls.
    if (data == nullptr)
        return;
    // The arrays are reached through the data object, so they must go before it. Unset ones are
    // null, which delete[] accepts. An array shared by two data objects would be freed twice.
    delete[] data->colors();
    delete[] data->trueColors();
    delete[] data->layerIds();
    delete[] data->linetypeIds();
    delete[] data->selectionMarkers();
    delete[] data->visibility();
    delete data;
}

void qenGiDataRelease::operator()(AcGiFaceData* data) const
{
    if (data == nullptr)
        return;
    delete[] data->colors();
    delete[] data->trueColors();
    delete[] data->layerIds();
    delete[] data->selectionMarkers();
    delete[] data->normals();
    delete[] data->visibility();
    delete[] data->materials();
    delete[] data->transparency();
    delete data;
}

void qenGiDataRelease::operator()(AcGiVertexData* data) const
{
    if (data == nullptr)
        return;
    // Normals and true colours are the arrays released for vertices; one attached in any other
    // slot would stay allocated.
    delete[] data->normals();
    delete[] data->trueColors();
    delete data;
}

// ---- the cache ----

qenGeoCache::qenGeoCache() : qenGeoCache(0, AcGeVector3d(0.0, 0.0, 0.0), 0) {}

qenGeoCache::qenGeoCache(int key1, const AcGeVector3d& viewVector, int key2)
    : m_viewVector(viewVector), m_key1(key1), m_key2(key2)
{
}

qenGeoCache::~qenGeoCache() = default;

bool qenGeoCache::check(int key1, const AcGeVector3d& viewVector, int key2) const
{
    // Compares the key alone, so a matching cache may still be empty; clients must look at
    // m_bFilled as well.
    return key1 == m_key1 && key2 == m_key2 && viewVector.isEqualTo(m_viewVector, AcGeContext::gTol);
}

void qenGeoCache::reset(int key1, const AcGeVector3d& viewVector, int key2)
{
    m_viewVector = viewVector;
    m_key1 = key1;
    m_key2 = key2;
    m_bFilled = false;
    // New primitives are recorded where they now belong, so a transform left from the old ones
    // would displace them on replay.
    m_transform = AcGeMatrix3d::kIdentity;
    releaseRecords();
}

void qenGeoCache::releaseRecords()
{
    // Clearing destroys the records, and their unique_ptr members free the buffers and data
    // objects.
    m_meshes.clear();
    m_shells.clear();
    m_polylines.clear();
    m_polygons.clear();
    m_circles.clear();
    m_drawables.clear();
}

void qenGeoCache::transformBy(const AcGeMatrix3d& xform)
{
    // On replay xform acts first, then the former transform. With a shift of 10 along X held and a
    // quarter turn about Z added, point (1,0,0) goes to (0,1,0) and then to (10,1,0).
    m_transform = m_transform * xform;
}

namespace {

// Draws an object of the drawing opened for read under a transform; false when it does not open.
bool drawOpened(AcGiGeometry& geometry, AcDbObjectId id, const AcGeMatrix3d& xform, bool& result)
{
    // On failure result is left untouched and no transform has been pushed.
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || object == nullptr)
        return false;
    // Inside a replay this nests within the cache's own transform, so both apply. Push and pop
    // must stay paired, or later primitives would be drawn displaced.
    geometry.pushModelTransform(xform);
    result = geometry.draw(object);
    geometry.popModelTransform();
    // An object left open for read would block later attempts to open it for write.
    object->close();
    return true;
}

}  // namespace

bool qenGeoCache::draw(AcGiGeometry& geometry) const
{
    // An empty cache passes through here too, draws nothing and still answers true.
    geometry.pushModelTransform(m_transform);
    // The arguments match those of the recording operation, including the automatic normals; a
    // change to one call must be made in the other.
    for (const MeshRecord& r : m_meshes)
        geometry.mesh(r.rows, r.columns, r.vertices.get(), r.edgeData.get(), r.faceData.get(),
                      r.vertexData.get(), true);
    for (const ShellRecord& r : m_shells)
        geometry.shell(r.numVertices, r.vertices.get(), r.faceListSize, r.faceList.get(), r.edgeData.get(),
                       r.faceData.get(), r.vertexData.get(), nullptr, true);
    for (const PolylineRecord& r : m_polylines)
        geometry.polyline(r.numPoints, r.points.get(), r.normal.get(), r.baseSubEntMarker);
    for (const PolygonRecord& r : m_polygons)
        geometry.polygon(r.numPoints, r.points.get());
    for (const CircleRecord& r : m_circles)
        geometry.circle(r.center, r.radius, r.normal);
    for (const DrawableRecord& r : m_drawables) {
        // The geometry's answer is dropped, so a nested drawable cannot stop the replay.
        bool ignored = false;
        drawOpened(geometry, r.id, r.xform, ignored);
    }
    geometry.popModelTransform();
    return true;
}

// ---- recording operations ----

bool qenGeoCache::mesh(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t rows, std::uint32_t columns,
                       qenPointBuffer vertices, qenGiEdgeDataPtr edgeData, qenGiFaceDataPtr faceData,
                       qenGiVertexDataPtr vertexData)
{
    // Drawing comes before recording because the moves below leave these pointers null. The
    // vertices must number rows times columns, for example 12 for 3 by 4.
    const bool result = geometry.mesh(rows, columns, vertices.get(), edgeData.get(), faceData.get(),
                                      vertexData.get(), true);
    if (cache != nullptr) {
        // Set with the first record, not when the entity is complete, so clients test it before
        // they start generating. Recording appends: generating again without a reset would replay
        // both sets.
        cache->m_bFilled = true;
        cache->m_meshes.push_back(MeshRecord{rows, columns, std::move(vertices), std::move(edgeData),
                                             std::move(faceData), std::move(vertexData)});
    }
    return result;
}

bool qenGeoCache::shell(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numVertices,
                        qenPointBuffer vertices, std::uint32_t faceListSize, std::unique_ptr<std::int32_t[]> faceList,
                        qenGiEdgeDataPtr edgeData, qenGiFaceDataPtr faceData, qenGiVertexDataPtr vertexData)
{
    // The face list holds a count followed by vertex indices: 4, 0, 1, 2, 3 is one quad with
    // faceListSize 5.
    const bool result = geometry.shell(numVertices, vertices.get(), faceListSize, faceList.get(), edgeData.get(),
                                       faceData.get(), vertexData.get(), nullptr, true);
    if (cache != nullptr) {
        cache->m_bFilled = true;
        // The record takes over the heap buffers themselves, so growth of the vector moves
        // pointers and copies no vertices.
        cache->m_shells.push_back(ShellRecord{numVertices, std::move(vertices), faceListSize, std::move(faceList),
                                              std::move(edgeData), std::move(faceData), std::move(vertexData)});
    }
    return result;
}

bool qenGeoCache::polyline(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numPoints,
                           qenPointBuffer points, std::unique_ptr<AcGeVector3d> normal, AcGsMarker baseSubEntMarker)
{
    const bool result = geometry.polyline(numPoints, points.get(), normal.get(), baseSubEntMarker);
    if (cache != nullptr) {
        cache->m_bFilled = true;
        // The marker is kept so that replayed segments carry the same selection markers; a null
        // normal is stored and replayed as null.
        cache->m_polylines.push_back(
            PolylineRecord{numPoints, std::move(points), std::move(normal), baseSubEntMarker});
    }
    return result;
}

bool qenGeoCache::polygon(qenGeoCache* cache, AcGiGeometry& geometry, std::uint32_t numPoints,
                          qenPointBuffer points)
{
    // Without a cache the point buffer is freed when this function returns.
    const bool result = geometry.polygon(numPoints, points.get());
    if (cache != nullptr) {
        cache->m_bFilled = true;
        cache->m_polygons.push_back(PolygonRecord{numPoints, std::move(points)});
    }
    return result;
}

bool qenGeoCache::circle(qenGeoCache* cache, AcGiGeometry& geometry, const AcGePoint3d& center, double radius,
                         const AcGeVector3d& normal)
{
    // No buffer changes hands here, so recording may come before drawing.
    if (cache != nullptr) {
        cache->m_bFilled = true;
        cache->m_circles.push_back(CircleRecord{center, radius, normal});
    }
    return geometry.circle(center, radius, normal);
}

bool qenGeoCache::drawable(qenGeoCache* cache, AcGiGeometry& geometry, AcDbObjectId id, const AcGeMatrix3d& xform)
{
    // Recorded even if the object does not open now, so each replay tries it again.
    if (cache != nullptr) {
        cache->m_bFilled = true;
        cache->m_drawables.push_back(DrawableRecord{id, xform});
    }
    bool result = false;
    // False thus means either that the object did not open or that the geometry answered false.
    if (!drawOpened(geometry, id, xform, result))
        return false;
    return result;
}

bool qenGeoCache::drawable(qenGeoCache* cache, AcGiGeometry& geometry, AcDbObject* object,
                           const AcGeMatrix3d& xform)
{
    // A null object leaves the cache untouched, including its filled flag.
    if (object == nullptr)
        return false;
    if (cache != nullptr) {
        cache->m_bFilled = true;
        // Replay opens the object by this id and draws its state at that time, so it must reside
        // in the drawing to appear again.
        cache->m_drawables.push_back(DrawableRecord{object->objectId(), xform});
    }
    geometry.pushModelTransform(xform);
    const bool result = geometry.draw(object);
    geometry.popModelTransform();
    return result;
}
