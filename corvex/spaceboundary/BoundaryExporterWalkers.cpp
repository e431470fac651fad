// The shape walkers of the boundary exporter: aggregates, blocks, solids, surfaces and meshes
// into vertices, cut-outs, faces and boundaries of an engine object.
#include "corvex/spaceboundary/BoundaryExporterImpl.h"

#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/spaceboundary/SpaceBoundaryText.h"
#include "corvex/modelimport/Point3dMap.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbBody.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSubentId.h>
#include <acad/AcDbSurface.h>

namespace {

// Stands for "no direction": the normal of a loop whose calculation failed, the direction given to
// nextId for a boundary joined from a list of faces, and the reference for shapes walked without
// the caller's direction.
const AcGeVector3d kZero(0.0, 0.0, 0.0);

// The loop's vertex points in traverser order.
AcGePoint3dArray loopPoints(const AcBrLoop& loop)
{
    AcGePoint3dArray points;
    AcBrLoopVertexTraverser vertices;
    if (vertices.setLoop(loop) != Acad::eOk)
        return points;
    for (; !vertices.done(); vertices.next()) {
        AcBrVertex vertex;
        AcGePoint3d point;
        if (vertices.getVertex(vertex) == Acad::eOk && vertex.getPoint(point) == Acad::eOk)
            points.append(point);
    }
    return points;
}

}  // namespace

// Places the point first and divides afterwards, so the transform's translation is scaled too.
// With a divisor of 1000, x = 500 moved by 2000 becomes 2.5; dividing first would give 2000.5.
int BoundaryExporterImpl::addVertexOf(const AcGeMatrix3d& transform, RBX::RombexWrapper& object,
                                      const AcGePoint3d& point)
{
    const AcGePoint3d p = transform * point;
    return RBX::lib::rombex_addVertex(object.get(), p.x / m_unitDivisor, p.y / m_unitDivisor, p.z / m_unitDivisor);
}

// What the returned indices mean depends on oneBoundary. When it is false, shapeItems already
// yields boundary indices and they pass through. When it is true, it yields face indices, which
// are joined here: faces 4, 5 and 6 come back as one boundary index.
BoundaryExporterImpl::Indices BoundaryExporterImpl::shapeToBoundaries(const Entry& entry, RBX::RombexWrapper& object,
                                                                     const AcGeVector3d& reference, bool oneBoundary,
                                                                     bool allFaces)
{
    Indices items = shapeItems(entry, object, reference, oneBoundary, allFaces);
    if (items.empty() || !oneBoundary)
        return items;
    const int boundary = RBX::lib::rombex_addBoundaryUsingId(object.get(), nextId(IdKind::Boundary, kZero),
                                                             static_cast<int>(items.size()), items.data());
    if (boundary == -1)
        return {};
    m_boundaryOwners[{which(object), boundary}] = entry.objectId;
    return {boundary};
}

// Guards one entity against repeated walks and picks its walker. An entity that gave items is
// marked processed and skipped later; one that gave none may be tried again. aggregateWalk and
// blockWalk come back here for parts, so the method must stay re-entrant.
BoundaryExporterImpl::Indices BoundaryExporterImpl::shapeItems(const Entry& entry, RBX::RombexWrapper& object,
                                                              const AcGeVector3d& reference, bool oneBoundary,
                                                              bool allFaces)
{
    // Set before the guards, so the prefix changes even when the call returns at once. Callers
    // that walk several parts have to put their own prefix back.
    m_keyPrefix = result().getEntityGuid(entry.objectId);
    if (entry.objectId.isNull() || m_processed.count(entry.objectId) > 0 || m_walking.count(entry.objectId) > 0)
        return {};
    // Holds the entities on the current recursion path. Two aggregates that list each other would
    // recurse without end; the inner call finds the id here and returns nothing.
    m_walking.insert(entry.objectId);
    Indices items;
    bool undefined = false;
    CString handles;
    if (varsOf(entry.objectId) == nullptr) {
        undefined = true;
    } else if (attribute(entry.objectId, L"AGGREGATED_OBJECT_HANDLES", handles)) {
        items = aggregateWalk(entry, handles, object, reference, oneBoundary, allFaces);
    } else {
        AcDbObjectPointer<AcDbEntity> entity(entry.objectId, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) {
            undefined = true;
        } else if (AcDbBlockReference::cast(entity.object()) != nullptr) {
            entity.close();
            items = blockWalk(entry, object, reference, oneBoundary, allFaces);
        } else {
            entity.close();
            items = classWalk(entry, object, reference, oneBoundary, allFaces);
        }
    }
    // An early return between the insert and this erase would leave the id behind and block later
    // walks of the entity.
    m_walking.erase(entry.objectId);
    const CString handle = handleStringFromObjId(entry.objectId, false);
    if (undefined)
        IfcWorkflowLogger::GetInstance().Write(
            L"ERROR", __FILE__, __LINE__, L"Undefined entity (Handle: %s). Could not find any boundaries.", handle);
    if (items.empty()) {
        IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__,
                                               L"Could not add any boundaries to RombexObject for entity with handle: %s",
                                               handle);
        return {};
    }
    m_processed.insert(entry.objectId);
    return items;
}

// Walks the parts of a colon-separated handle list; "1A:1B" names two. If they yield six faces
// each, a one-boundary call returns twelve face indices for shapeToBoundaries to join; otherwise
// two boundary indices come back.
BoundaryExporterImpl::Indices BoundaryExporterImpl::aggregateWalk(const Entry& entry, const CString& handles,
                                                                 RBX::RombexWrapper& object,
                                                                 const AcGeVector3d& reference, bool oneBoundary,
                                                                 bool allFaces)
{
    // The parts lie beside the aggregate in its drawing: they are placed as that drawing is.
    const AcGeMatrix3d placement = EntIdInfoCollector::drawingTransform(entry);
    Indices items;
    for (const CString& handle : spaceboundary::listOf(handles, L":")) {
        const Entry part{objIdFromHandleString(handle, entry.objectId.database(), nullptr, false), entry.origin,
                         placement};
        // A one-boundary aggregate gets one boundary over all its parts' faces; otherwise each
        // part is one boundary of the space.
        const Indices found = oneBoundary ? shapeItems(part, object, reference, true, allFaces)
                                          : shapeToBoundaries(part, object, reference, true, allFaces);
        items.insert(items.end(), found.begin(), found.end());
    }
    // The parts replaced the prefix with their own guids; the aggregate's is restored for what the
    // caller adds next, such as the joint boundary.
    m_keyPrefix = result().getEntityGuid(entry.objectId);
    return items;
}

// Entities with FmAttribs are objects of their own: they go through shapeToBoundaries and get
// their own guid and processed mark. The rest go straight to classWalk as geometry of the block
// reference, under its prefix and without a mark.
BoundaryExporterImpl::Indices BoundaryExporterImpl::blockWalk(const Entry& entry, RBX::RombexWrapper& object,
                                                             const AcGeVector3d& reference, bool oneBoundary,
                                                             bool allFaces)
{
    const CString prefix = m_keyPrefix;
    // The ids are gathered first so that the reference and the block record are closed before the
    // parts are opened.
    AcDbObjectIdArray ids;
    {
        AcDbObjectPointer<AcDbBlockReference> ref(entry.objectId, AcDb::kForRead);
        if (ref.openStatus() != Acad::eOk)
            return {};
        AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() != Acad::eOk)
            return {};
        AcDbBlockTableRecordIterator* it = nullptr;
        if (block->newIterator(it, true, true) != Acad::eOk)
            return {};
        for (; !it->done(); it->step(true, true)) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk)
                ids.append(id);
        }
        delete it;
    }
    Indices items;
    for (const AcDbObjectId& id : ids) {
        // The block's contents and its offset are divided alike: the entry's transform places them.
        const Entry part{id, entry.origin, entry.transform};
        CString attributes;
        if (attribute(id, L"FmAttribs", attributes)) {
            // shapeToBoundaries leaves the part's guid as prefix, so it is reset at once: the next
            // plain entity belongs to the block again.
            const Indices own = shapeToBoundaries(part, object, kZero, oneBoundary, allFaces);
            m_keyPrefix = prefix;
            // In one-boundary mode the caller expects face indices, but own holds a boundary
            // index. Mixed into the list, it would be taken for a face when the joint boundary is
            // made.
            if (!oneBoundary)
                items.insert(items.end(), own.begin(), own.end());
            continue;
        }
        const Indices found = classWalk(part, object, reference, oneBoundary, allFaces);
        items.insert(items.end(), found.begin(), found.end());
    }
    m_keyPrefix = prefix;
    return items;
}

// Solids and surfaces are read as B-reps, meshes from their face list; an entity of another class
// yields an empty list, as does one that cannot be opened.
BoundaryExporterImpl::Indices BoundaryExporterImpl::classWalk(const Entry& entry, RBX::RombexWrapper& object,
                                                             const AcGeVector3d& reference, bool oneBoundary,
                                                             bool allFaces)
{
    AcDbObjectPointer<AcDbEntity> entity(entry.objectId, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk)
        return {};
    if (AcDb3dSolid::cast(entity.object()) != nullptr) {
        entity.close();
        AcBrBrep brep;
        if (brep.setSubentPath(AcDbFullSubentPath(entry.objectId, kNullSubentId)) != Acad::eOk)
            return {};
        // Solids with this attribute lose the reference direction for both the loop filter and the
        // face category.
        const AcGeVector3d used = hasAttribute(entry.objectId, L"CONTAINS_CURVED_GEOMETRY") ? kZero : reference;
        return brepWalk(entry, brep, object, used, oneBoundary, allFaces);
    }
    // The mesh walk reads through this pointer, so the entity stays open until it returns.
    if (const AcDbSubDMesh* mesh = AcDbSubDMesh::cast(entity.object()))
        return meshWalk(entry, *mesh, object, reference, oneBoundary, allFaces);
    if (const AcDbSurface* surface = AcDbSurface::cast(entity.object())) {
        // The walk works on a copy of the surface's body, so the surface can be closed first. The
        // body is declared ahead of the B-rep built on it and so outlives it.
        AcDbBody body;
        body.setASMBody(surface->ASMBodyCopy());
        entity.close();
        AcBrBrep brep;
        if (brep.set(body) != Acad::eOk)
            return {};
        return brepWalk(entry, brep, object, reference, oneBoundary, allFaces);
    }
    return {};
}

// Returns the face index when oneBoundary is set; otherwise it wraps the face in a boundary of its
// own and returns that index. -1 reports failure, and the walkers leave it out of their lists.
// Vertices and cutouts are passed by index and must have been added before.
int BoundaryExporterImpl::addFace(RBX::RombexWrapper& object, const AcGeVector3d& normal,
                                  const std::vector<int>& vertices, const std::vector<int>& cutouts,
                                  const AcGeVector3d& reference, bool oneBoundary)
{
    const int face = RBX::lib::rombex_addFaceUsingId(object.get(), nextId(IdKind::Face, normal),
                                                     static_cast<int>(vertices.size()), vertices.data(),
                                                     static_cast<int>(cutouts.size()), cutouts.data());
    if (face == -1)
        return -1;
    RBX::lib::rombex_addFacePropertySegmentCategory(object.get(), face, faceCategory(normal, reference));
    if (oneBoundary)
        return face;
    return RBX::lib::rombex_addBoundaryUsingId(object.get(), nextId(IdKind::Boundary, normal), 1, &face);
}

// Sorts the loops of a face into outline and holes, then adds vertices, cutouts and the face in
// that order, because the face refers to the others by index. Faces and loops that cannot be read
// are skipped, so the result may cover part of the shape.
BoundaryExporterImpl::Indices BoundaryExporterImpl::brepWalk(const Entry& entry, const AcBrBrep& brep,
                                                            RBX::RombexWrapper& object,
                                                            const AcGeVector3d& reference, bool oneBoundary,
                                                            bool allFaces)
{
    Indices items;
    AcBrBrepFaceTraverser faces;
    if (faces.setBrep(brep) != Acad::eOk)
        return items;
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        if (faces.getFace(face) != Acad::eOk)
            continue;
        AcGePoint3dArray outline;
        AcGeVector3d outlineNormal = kZero;
        std::vector<std::pair<AcGePoint3dArray, AcGeVector3d>> holes;
        AcBrFaceLoopTraverser loops;
        if (loops.setFace(face) != Acad::eOk)
            continue;
        for (; !loops.done(); loops.next()) {
            AcBrLoop loop;
            AcBr::LoopType type = AcBr::kLoopUnclassified;
            if (loops.getLoop(loop) != Acad::eOk || loop.getType(type) != Acad::eOk)
                continue;
            const AcGePoint3dArray points = loopPoints(loop);
            // The entry's transform goes into the calculation so that the normal belongs to the
            // placed shape, like the vertices added below. If none can be found, passes gets the
            // zero vector and decides.
            AcGeVector3d normal = kZero;
            if (!IfcImportGeometryHelper::calcLoopNormal(points, entry.transform, normal))
                normal = kZero;
            // Loops are filtered one by one, each by its own normal, so a hole can fall away while
            // the outline stays.
            if (!passes(normal, reference, allFaces))
                continue;
            if (type == AcBr::kLoopExterior) {
                outline = points;
                outlineNormal = normal;
            } else if (type == AcBr::kLoopInterior) {
                holes.emplace_back(points, normal);
            } else {
                IfcWorkflowLogger::GetInstance().Write(L"WARNING", __FILE__, __LINE__,
                                                       CString(L"Loop is neither interior nor exterior and is not considered."));
            }
        }
        std::vector<int> outlineVertices;
        for (const AcGePoint3d& p : outline)
            outlineVertices.push_back(addVertexOf(entry.transform, object, p));
        std::vector<int> cutouts;
        for (const auto& [points, normal] : holes) {
            std::vector<int> vertices;
            for (const AcGePoint3d& p : points)
                vertices.push_back(addVertexOf(entry.transform, object, p));
            const int cutout = RBX::lib::rombex_addCutoutUsingId(object.get(), nextId(IdKind::Cutout, normal),
                                                                 static_cast<int>(vertices.size()), vertices.data());
            if (cutout != -1)
                cutouts.push_back(cutout);
        }
        // Without a passing exterior loop there is nothing to bound a face.
        if (outlineVertices.empty())
            continue;
        const int item = addFace(object, outlineNormal, outlineVertices, cutouts, reference, oneBoundary);
        if (item != -1)
            items.push_back(item);
    }
    return items;
}

// Reads a flat list in which a corner count precedes that many vertex indices: 4, 0, 1, 2, 3, 3,
// 0, 1, 4 is a quad followed by a triangle. The vertices are added up front and shared between the
// faces.
BoundaryExporterImpl::Indices BoundaryExporterImpl::meshWalk(const Entry& entry, const AcDbSubDMesh& mesh,
                                                            RBX::RombexWrapper& object,
                                                            const AcGeVector3d& reference, bool oneBoundary,
                                                            bool allFaces)
{
    AcGePoint3dArray points;
    AcArray<std::int32_t> faceList;
    if (mesh.getVertices(points) != Acad::eOk || mesh.getFaceArray(faceList) != Acad::eOk)
        return {};
    Point3dMap map;
    // Keyed by the untransformed point, because the lookup below uses the same array. The stored
    // value is the engine's index, which need not equal the position in the mesh.
    for (const AcGePoint3d& p : points)
        map.assign(p, addVertexOf(entry.transform, object, p));
    Indices items;
    // The header has no step: reading the count and the corners advances i, leaving it on the next
    // count.
    for (int i = 0; i < faceList.length();) {
        const int count = faceList[i++];
        std::vector<int> vertices;
        AcGePoint3dArray loop;
        // Stops at the end of a list shorter than its count promises. An index out of range is
        // passed over but still consumed: with 8 points, the face 4, 0, 1, 9, 2 keeps three
        // corners and the next count is still read from the right place.
        for (int k = 0; k < count && i < faceList.length(); ++k, ++i) {
            const int n = faceList[i];
            if (n < 0 || n >= points.length())
                continue;
            if (const int* index = map.find(points[n])) {
                vertices.push_back(*index);
                loop.append(points[n]);
            }
        }
        AcGeVector3d normal = kZero;
        // In the drawing's coordinates, as the reference direction and the B-rep walk's normals.
        if (!IfcImportGeometryHelper::calcLoopNormal(loop, entry.transform, normal))
            normal = kZero;
        if (vertices.size() < 3 || !passes(normal, reference, allFaces))
            continue;
        const int item = addFace(object, normal, vertices, {}, reference, oneBoundary);
        if (item != -1)
            items.push_back(item);
    }
    return items;
}
