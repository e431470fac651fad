/*
 * Copies a polyface mesh between the drawing and a plain record. getPNet walks the mesh's parts
 * once and sorts them by class into vertices and faces; makePNet places an empty mesh in the
 * drawing, then appends the vertices and after them the faces that refer to them by number. Both
 * leave entry 0 of the tables unused, so a face's vertex number, sign aside, is directly an index
 * into the vertex list.
 */
#include "halvik/qenPolyFaceNet.h"

#include "halvik/qenEntityUtil.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>

#include <algorithm>
#include <memory>

// The placeholder goes in at once, so the first vertex appended lands at index 1.
tNetGeometry::tNetGeometry() { vertices.append(AcGePoint3d::kOrigin); }

// The vertex list starts empty here, without a placeholder; the assignment brings entry 0 over
// from other.
tNetGeometry::tNetGeometry(const tNetGeometry& other) { *this = other; }

tNetGeometry& tNetGeometry::operator=(const tNetGeometry& other)
{
    // Without this test a self-assignment would empty the list below before copying from it.
    if (this == &other)
        return *this;
    vertexCount = other.vertexCount;
    faceCount = other.faceCount;
    vertices.setLogicalLength(0);
    // Inclusive because of the placeholder: a count of 4 copies entries 0 to 4. The second bound
    // holds when the count exceeds the list.
    for (int i = 0; i <= other.vertexCount && i < other.vertices.length(); ++i)
        vertices.append(other.vertices[i]);
    std::copy(std::begin(other.faces), std::end(other.faces), std::begin(faces));
    return *this;
}

bool getPNet(const AcDbObjectId& meshId, tNetGeometry& geometry)
{
    geometry.vertices.setLogicalLength(0);
    geometry.vertices.append(AcGePoint3d::kOrigin);
    geometry.vertexCount = 0;
    geometry.faceCount = 0;
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, meshId, AcDb::kForRead) != Acad::eOk)
        return false;
    bool fits = true;
    std::unique_ptr<AcDbObjectIterator> it(mesh->vertexIterator());
    for (; it && !it->done(); it->step()) {
        AcDbObjectPointer<AcDbObject> part(it->objectId(), AcDb::kForRead);
        if (part.openStatus() != Acad::eOk)
            continue;
        if (const auto* vertex = AcDbPolyFaceMeshVertex::cast(part.object())) {
            ++geometry.vertexCount;
            geometry.vertices.append(vertex->position());
        } else if (const auto* face = AcDbFaceRecord::cast(part.object())) {
            // With 127 faces stored, 128 is below 129 and one more fits; with 128 stored the walk
            // ends. The faces read so far stay in geometry although the answer is false.
            if (geometry.faceCount + 1 >= tNetGeometry::kFaceTableSize) {
                fits = false;  // the table holds 128 faces
                break;
            }
            geometry.faces[++geometry.faceCount] = face->signedVertices();
        }
    }
    // The iterator is released before the mesh it walks is closed.
    it.reset();
    mesh->close();
    return fits;
}

AcDbObjectId makePNet(const tNetGeometry& geometry, const wchar_t* layerName, int colorIndex)
{
    const AcDbObjectId layer = qenLayerUtil::getLayerId(layerName, colorIndex);
    if (layer.isNull())
        return AcDbObjectId::kNull;
    const auto color = static_cast<std::uint16_t>(colorIndex);
    auto* newMesh = new AcDbPolyFaceMesh();
    newMesh->setLayer(layer);
    newMesh->setColorIndex(color);
    const AcDbObjectId id = InsertEntity(newMesh, 0);
    if (id.isNull())
        return AcDbObjectId::kNull;
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, id, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    auto dress = [&](AcDbEntity* part) {
        part->setLayer(layer);
        part->setColorIndex(color);
    };
    // The placeholder is not counted: a list of 5 entries yields at most 4 vertices, and an empty
    // list gives -1, so the loop does not run.
    const int vertices = std::min(geometry.vertexCount, geometry.vertices.length() - 1);
    for (int i = 1; i <= vertices; ++i) {
        auto* vertex = new AcDbPolyFaceMeshVertex(geometry.vertices[i]);
        dress(vertex);
        // Once appended, the vertex belongs to the drawing and is only closed; a refused one is
        // still owned here and must be deleted. The face records below follow the same rule.
        if (mesh->appendVertex(vertex) == Acad::eOk)
            vertex->close();
        else
            delete vertex;
    }
    const int faces = std::min(geometry.faceCount, tNetGeometry::kFaceTableSize - 1);
    for (int i = 1; i <= faces; ++i) {
        const auto& f = geometry.faces[i];
        auto* record = new AcDbFaceRecord(f[0], f[1], f[2], f[3]);
        dress(record);
        if (mesh->appendFaceRecord(record) == Acad::eOk)
            record->close();
        else
            delete record;
    }
    mesh->close();
    return id;
}
