/*
 * Turns an entity into a block of simple entities by letting it draw itself into a recorder
 * instead of onto a screen. The explode call makes an anonymous block, installs this object as the
 * recorder of the global world and viewport draws, and starts the drawing. The geometry callbacks
 * then build lines, circles, arcs, faces, meshes and solids, most of which go through one append
 * function that gives them the current traits and the model transform. The transform stack, the
 * traits and the open target block are shared by all of these steps. The previous global pointers
 * come back when the recorder is destroyed.
 */
#include "corvex/framework/qenExplode3dObjectToPrimitiveEnts.h"

#include "corvex/display/qenAcGiWorldDraw.h"

#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeCircArc3d.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace {

// Thickness of the solids a shell's larger faces become.
constexpr double kFaceSolidDepth = 1e-5;

AcGiSubEntityTraits& traitsInForce() { return getGlQenWd().subEntityTraits(); }

// Edge i of edge data, visible without any.
bool edgeVisible(const AcGiEdgeData* edgeData, std::size_t i)
{
    const std::uint8_t* visibility = edgeData != nullptr ? edgeData->visibility() : nullptr;
    return visibility == nullptr || visibility[i] != kAcGiInvisible;
}

// The connection entities of the framework, known to the host by name.
bool isConnectionEntity(const AcRxObject* object)
{
    // The class is looked up at run time, and while it is not registered no object counts as one.
    const AcRxClass* connection = acrxFindAcRxClass(L"AcDbAnschluss");
    return connection != nullptr && object->isKindOf(connection);
}

}  // namespace

qenExplode3dObjectToPrimitiveEnts::qenExplode3dObjectToPrimitiveEnts() = default;

qenExplode3dObjectToPrimitiveEnts::~qenExplode3dObjectToPrimitiveEnts()
{
    // explode closes the block and clears this pointer at its end, so a block is still open here
    // only when the drawing was left early.
    if (m_pTargetBlock != nullptr)
        m_pTargetBlock->close();
    if (!m_installed)
        return;
    // No process-wide pointer may outlive this recorder or its traits.
    if (getGlQenWd().m_geometry.m_recorder == this)
        getGlQenWd().m_geometry.m_recorder = m_previousWorldRecorder;
    // Each pointer is checked on its own and put back only while it still refers to this object,
    // so a recorder installed later is not pushed out.
    if (getGlQenVpd().m_geometry.m_recorder == this)
        getGlQenVpd().m_geometry.m_recorder = m_previousViewportRecorder;
    if (getGlSubEntityTraitsPtr() == &m_traits)
        getGlSubEntityTraitsPtr() = m_previousTraits;
}

// The answer is a new block reference that has not been added to any block; adding or deleting it
// is up to the caller. A call made while a block is still being filled answers null, because there
// is only one target block.
AcDbBlockReference* qenExplode3dObjectToPrimitiveEnts::explode(const AcDbEntity* entity)
{
    if (entity == nullptr || entity->database() == nullptr || m_pTargetBlock != nullptr)
        return nullptr;
    AcDbBlockTable* table = nullptr;
    if (entity->database()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    auto* block = new AcDbBlockTableRecord();
    // "*U" asks the host for an anonymous block, which gets a unique number when it is added to
    // the table.
    block->setName(L"*U");
    const Acad::ErrorStatus added = table->add(m_targetBlockId, block);
    // Closed whether or not the block was added, so the table is not held open for writing while
    // the entity draws.
    table->close();
    if (added != Acad::eOk) {
        // A block that was not added has no owner in the drawing, so it is deleted here.
        delete block;
        return nullptr;
    }
    m_pTargetBlock = block;
    m_pResult = nullptr;
    m_modelTransforms.clear();

    // The previous pointers are saved on the first call only. A second call would find this
    // recorder's own pointers there, and the destructor would then restore pointers to an object
    // that is going away.
    if (!m_installed) {
        m_previousWorldRecorder = getGlQenWd().m_geometry.m_recorder;
        m_previousViewportRecorder = getGlQenVpd().m_geometry.m_recorder;
        m_previousTraits = getGlSubEntityTraitsPtr();
        m_installed = true;
    }
    // Starting from fresh traits keeps settings left by an earlier explode out of this one.
    m_traits = qenAcGiSubEntityTraits();
    getGlSubEntityTraitsPtr() = &m_traits;
    getGlQenWd().m_geometry.m_recorder = this;
    getGlQenWd().m_regenType = kAcGiForExplode;
    getGlQenWd().m_deviation = 1.0;
    getGlQenVpd().m_geometry.m_recorder = this;
    getGlQenVpd().m_regenType = kAcGiForExplode;
    getGlQenVpd().m_deviation = 1.0;

    // The entity's own properties are the starting traits, in force until the drawing changes
    // them.
    m_traits.setColor(entity->colorIndex());
    m_traits.setTrueColor(entity->entityColor());
    m_traits.setLayer(entity->layerId());
    m_traits.setLineType(entity->linetypeId());
    // With this start value polylineOf makes open polylines until the drawing itself asks for
    // filling.
    m_traits.setFillType(kAcGiFillNever);
    m_traits.setLineWeight(entity->lineWeight());
    m_traits.setLineTypeScale(entity->linetypeScale());

    AcDbExtents extents;
    AcGePoint3d center;
    // The contents are moved so that the middle of the extents lies at the block's origin, and the
    // reference is placed at that middle. Extents from (0,0,0) to (10,4,2) give (5,2,1): a point
    // at (5,2,1) is stored at the origin and appears at its old place again. Without extents the
    // centre stays at the origin and nothing is shifted.
    if (entity->getGeomExtents(extents) == Acad::eOk)
        center = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
    pushModelTransform(AcGeMatrix3d::translation(AcGePoint3d::kOrigin - center));
    draw(const_cast<AcDbEntity*>(entity));
    popModelTransform();

    m_pTargetBlock->close();
    // Clearing the pointer allows the next explode, which refuses to run while it is set.
    m_pTargetBlock = nullptr;
    m_pResult = new AcDbBlockReference();
    m_pResult->setPropertiesFrom(entity);
    m_pResult->setBlockTableRecord(m_targetBlockId);
    m_pResult->setPosition(center);
    return m_pResult;
}

AcGeMatrix3d qenExplode3dObjectToPrimitiveEnts::modelToWorld() const
{
    AcGeMatrix3d xform;
    getModelToWorldTransform(xform);
    return xform;
}

void qenExplode3dObjectToPrimitiveEnts::applyTraits(AcDbEntity* entity) const
{
    const AcGiSubEntityTraits& traits = traitsInForce();
    entity->setColor(AcCmColor(traits.trueColor()));
    // A null layer or linetype id and a scale that is not positive stand for no setting, so the
    // entity keeps what it has.
    if (!traits.layerId().isNull())
        entity->setLayer(traits.layerId());
    if (!traits.lineTypeId().isNull())
        entity->setLinetype(traits.lineTypeId());
    if (traits.lineTypeScale() > 0.0)
        entity->setLinetypeScale(traits.lineTypeScale());
    entity->setLineWeight(traits.lineWeight());
    entity->setMaterial(traits.materialId());
}

// Takes over the entity in every case: it is either in the block and closed or deleted, so the
// caller must not use the pointer afterwards. transform is false only for an entity that already
// includes the model transform.
bool qenExplode3dObjectToPrimitiveEnts::appendEntity(AcDbEntity* entity, bool transform)
{
    applyTraits(entity);
    if (transform)
        entity->transformBy(modelToWorld());
    if (m_pTargetBlock == nullptr || m_pTargetBlock->appendAcDbEntity(entity) != Acad::eOk) {
        delete entity;
        return false;
    }
    entity->close();
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::pushModelTransform(const AcGeMatrix3d& xform)
{
    // The front entry is the product of the whole stack, so a pop needs no recalculation. The
    // newest matrix stands on the right and acts first: after a move by (1,0,0) and then a scaling
    // by 2, the point (1,0,0) goes to (2,0,0) and then to (3,0,0).
    m_modelTransforms.insert(m_modelTransforms.begin(),
                             m_modelTransforms.empty() ? xform : m_modelTransforms.front() * xform);
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::pushModelTransform(const AcGeVector3d& normal)
{
    return pushModelTransform(AcGeMatrix3d::translation(normal));
}

bool qenExplode3dObjectToPrimitiveEnts::popModelTransform()
{
    // A pop without a matching push is ignored.
    if (!m_modelTransforms.empty())
        m_modelTransforms.erase(m_modelTransforms.begin());
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                                const AcGePoint3d& third)
{
    const AcGeCircArc3d through(first, second, third);
    if (through.radius() > 0.0)
        appendEntity(new AcDbCircle(through.center(), through.normal(), through.radius()));
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal)
{
    // normal() could not give a unit vector for a normal of zero length, so such a circle is left
    // out.
    if (radius > 0.0 && !normal.isZeroLength())
        appendEntity(new AcDbCircle(center, normal.normal(), radius));
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                                     const AcGePoint3d& end, AcGiArcType)
{
    const AcGeCircArc3d arc(start, point, end);
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(arc.radius() > 0.0))
        return false;
    // The arc's angles run from its reference vector; the entity's from the ECS X axis.
    const AcGeVector3d reference = AcGeMatrix3d::worldToPlane(arc.normal()) * arc.refVec();
    // If the reference vector points 90 degrees away from the ECS X axis, an arc from 0 to 90
    // degrees is stored as 90 to 180. Without the offset it would be turned about its centre.
    const double offset = std::atan2(reference.y, reference.x);
    appendEntity(new AcDbArc(arc.center(), arc.normal(), arc.radius(), arc.startAng() + offset,
                             arc.endAng() + offset));
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::circularArc(const AcGePoint3d&, double, const AcGeVector3d&,
                                                     const AcGeVector3d&, double, AcGiArcType)
{
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::polylineOf(std::uint32_t numPoints, const AcGePoint3d* points)
{
    if (numPoints == 0 || points == nullptr)
        return true;
    AcGePoint3dArray vertices;
    for (std::uint32_t i = 0; i < numPoints; ++i)
        vertices.append(points[i]);
    // The last argument closes the polyline, which happens only while the fill type is to fill
    // always.
    appendEntity(new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices, traitsInForce().fillType() == kAcGiFillAlways));
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::polyline(std::uint32_t numPoints, const AcGePoint3d* points,
                                                  const AcGeVector3d*, AcGsMarker)
{
    return polylineOf(numPoints, points);
}

bool qenExplode3dObjectToPrimitiveEnts::polygon(std::uint32_t numPoints, const AcGePoint3d* points)
{
    return polylineOf(numPoints, points);
}

bool qenExplode3dObjectToPrimitiveEnts::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                                              const AcGiEdgeData* edgeData, const AcGiFaceData*,
                                              const AcGiVertexData*, bool)
{
    if (rows == 0 || columns == 0 || vertices == nullptr || m_pTargetBlock == nullptr)
        return true;
    auto* mesh = new AcDbPolyFaceMesh();
    applyTraits(mesh);
    // The mesh enters the block before it has any vertices, because vertices and faces become
    // database objects owned by it and are closed one by one as they are added.
    if (m_pTargetBlock->appendAcDbEntity(mesh) != Acad::eOk) {
        delete mesh;
        return true;
    }
    const std::size_t count = std::size_t(rows) * columns;
    // Cleared by the first append that fails, which ends the remaining loops. What was added up to
    // then stays in the mesh.
    bool complete = true;
    for (std::size_t i = 0; i < count && complete; ++i) {
        auto* vertex = new AcDbPolyFaceMeshVertex(vertices[i]);
        applyTraits(vertex);
        complete = mesh->appendVertex(vertex) == Acad::eOk;
        if (complete)
            vertex->close();
        else
            delete vertex;
    }
    // Edges in the mesh's order: the row edges row by row, then the column edges column by column.
    const std::size_t c = columns;
    // With 3 rows and 4 columns there are 3 * 3 = 9 row edges, numbered 0 to 8, so rowEdge(1, 2)
    // is 5.
    const auto rowEdge = [&](std::size_t i, std::size_t j) { return i * (c - 1) + j; };
    // Column edges follow after all row edges, with rows - 1 of them for each column. In the same
    // 3 by 4 mesh columnEdge(0, 1) is 9 + 1 * 2 + 0 = 11.
    const auto columnEdge = [&](std::size_t i, std::size_t j) { return rows * (c - 1) + j * (rows - 1) + i; };
    for (std::size_t i = 0; complete && i + 1 < rows; ++i) {
        for (std::size_t j = 0; complete && j + 1 < c; ++j) {
            // Face records count vertices from 1. With 4 columns the first cell gets 1, 2, 6 and
            // 5, which goes round the cell and does not cross it.
            auto* face = new AcDbFaceRecord(static_cast<std::int16_t>(i * c + j + 1),
                                            static_cast<std::int16_t>(i * c + j + 2),
                                            static_cast<std::int16_t>((i + 1) * c + j + 2),
                                            static_cast<std::int16_t>((i + 1) * c + j + 1));
            // Edge k runs from corner k to the next one, so this order must match the corners
            // above. The first cell of the 3 by 4 mesh has the edges 0, 11, 3 and 9.
            const std::size_t edges[4] = {rowEdge(i, j), columnEdge(i, j + 1), rowEdge(i + 1, j), columnEdge(i, j)};
            for (std::uint16_t corner = 0; corner < 4; ++corner)
                if (!edgeVisible(edgeData, edges[corner]))
                    face->makeEdgeInvisibleAt(corner);
            applyTraits(face);
            complete = mesh->appendFaceRecord(face) == Acad::eOk;
            if (complete)
                face->close();
            else
                delete face;
        }
    }
    // The vertices were added in model coordinates, so one transformation of the finished mesh
    // places them all.
    mesh->transformBy(modelToWorld());
    mesh->close();
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::shell(std::uint32_t numVertices, const AcGePoint3d* vertices,
                                               std::uint32_t faceListSize, const std::int32_t* faceList,
                                               const AcGiEdgeData* edgeData, const AcGiFaceData*,
                                               const AcGiVertexData*, const resbuf*, bool)
{
    if (vertices == nullptr || faceList == nullptr)
        return true;
    // Faces of five or more corners do not fit a face entity. They are collected here and become
    // thin solids after the loop.
    std::vector<std::unique_ptr<AcDb3dPolyline>> larger;
    std::size_t edge = 0;
    // The list holds a count followed by that many vertex indices, loop after loop:
    // 4,0,1,2,3,3,0,1,4 is a quadrilateral and then a triangle. A negative count marks a hole.
    for (std::size_t at = 0; at < faceListSize;) {
        const std::int32_t count = faceList[at];
        const std::size_t n = static_cast<std::size_t>(std::abs(count));
        if (n == 0 || at + 1 + n > faceListSize)
            break;  // an empty loop or one running past the list ends it
        const std::int32_t* loop = faceList + at + 1;
        at += 1 + n;
        const std::size_t first = edge;
        // Edges are numbered through all loops, so they are counted before a loop can be skipped.
        // Otherwise the visibility of every later face would be read from the wrong place.
        edge += n;
        if (count < 0 || n < 3)
            continue;
        bool inRange = true;
        for (std::size_t k = 0; k < n; ++k)
            inRange = inRange && loop[k] >= 0 && static_cast<std::uint32_t>(loop[k]) < numVertices;
        // One index out of range drops this face alone, and the loop goes on with the next.
        if (!inRange)
            continue;
        const auto p = [&](std::size_t k) { return vertices[loop[k]]; };
        const auto visible = [&](std::size_t k) { return edgeVisible(edgeData, first + k); };
        if (n == 3) {
            // A face made from three points repeats the third as its fourth corner, so the closing
            // edge is the fourth one. The third edge's visibility is therefore given twice.
            appendEntity(new AcDbFace(p(0), p(1), p(2), visible(0), visible(1), visible(2), visible(2)));
        } else if (n == 4) {
            appendEntity(new AcDbFace(p(0), p(1), p(2), p(3), visible(0), visible(1), visible(2), visible(3)));
        } else {
            AcGePoint3dArray corners;
            for (std::size_t k = 0; k < n; ++k)
                corners.append(p(k));
            larger.push_back(std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, corners, true));
        }
    }
    if (larger.empty())
        return true;
    AcDbVoidPtrArray curves, regions;
    // The array only borrows the polylines; they stay owned by larger, never enter the block and
    // are freed on return.
    for (const auto& pline : larger)
        curves.append(pline.get());
    if (AcDbRegion::createFromCurves(curves, regions) == Acad::eOk) {
        for (int i = 0; i < regions.length(); ++i) {
            // createFromCurves hands new regions to the caller. They serve only as profiles for
            // the extrusion, so each is freed after its turn.
            std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[i]));
            auto* solid = new AcDb3dSolid();
            if (solid->extrude(region.get(), kFaceSolidDepth, 0.0) == Acad::eOk)
                appendEntity(solid);
            else
                delete solid;
        }
    }
    return true;
}

bool qenExplode3dObjectToPrimitiveEnts::text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double,
                                              double, double, const ACHAR*)
{
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&,
                                              const ACHAR*, std::int32_t, bool, const AcGiTextStyle&)
{
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::xline(const AcGePoint3d&, const AcGePoint3d&) { return false; }
bool qenExplode3dObjectToPrimitiveEnts::ray(const AcGePoint3d&, const AcGePoint3d&) { return false; }
bool qenExplode3dObjectToPrimitiveEnts::pline(const AcDbPolyline&, std::uint32_t, std::uint32_t) { return false; }

// Handles a drawable in one of three ways: a block definition is wrapped in a reference, an object
// whose class name does not begin with "AcDb" draws itself and so comes back through the callbacks
// above, and a host entity is copied whole. Connection entities leave nothing in the block.
bool qenExplode3dObjectToPrimitiveEnts::draw(AcGiDrawable* drawable)
{
    if (drawable == nullptr)
        return false;
    std::unique_ptr<AcDbBlockReference> inserted;
    const AcDbEntity* entity = nullptr;
    if (const auto* record = AcDbBlockTableRecord::cast(drawable)) {
        // This reference is only a pattern for the clone below and is freed on return. It sits at
        // the origin, so the model transform alone decides where the block appears.
        inserted = std::make_unique<AcDbBlockReference>(AcGePoint3d::kOrigin, record->objectId());
        applyTraits(inserted.get());
        entity = inserted.get();
    } else {
        const AcRxClass* cls = drawable->isA();
        const ACHAR* name = cls != nullptr ? cls->name() : L"";
        if (std::wcsncmp(name, L"AcDb", 4) != 0) {
            // The viewport draw runs only when the world draw answers false, which is how a
            // drawable asks for it.
            if (!drawable->worldDraw(&getGlQenWd()))
                drawable->viewportDraw(&getGlQenVpd());
            return true;
        }
        if (isConnectionEntity(drawable))
            return true;
        entity = AcDbEntity::cast(drawable);
        if (entity == nullptr)
            return false;
    }
    // The drawable stays unchanged; the clone takes the traits and the transform and goes into the
    // target block.
    auto* copy = AcDbEntity::cast(entity->clone());
    if (copy == nullptr)
        return false;
    if (auto* reference = AcDbBlockReference::cast(copy)) {
        // The reference's own transform acts first and the model transform after it: a reference
        // at (10,0,0) under a shift of (-5,0,0) ends at (5,0,0). It is appended without a
        // transform, since the shift would otherwise be applied twice.
        if (reference->setBlockTransform(modelToWorld() * reference->blockTransform()) != Acad::eOk) {
            delete copy;
            return false;
        }
        appendEntity(copy, false);
    } else {
        appendEntity(copy, true);
    }
    return false;
}

bool qenExplode3dObjectToPrimitiveEnts::pushClipBoundary(AcGiClipBoundary*) { return true; }
void qenExplode3dObjectToPrimitiveEnts::popClipBoundary() {}

// The points arrive in world coordinates, but appending applies the model transform, so they are
// taken back to model coordinates first. Under a shift of (-5,0,0) the world point (0,0,0) becomes
// (5,0,0) and is stored at (0,0,0) again.
bool qenExplode3dObjectToPrimitiveEnts::worldLine(const AcGePoint3d points[2])
{
    AcGeMatrix3d toModel;
    getWorldToModelTransform(toModel);
    const AcGePoint3d model[2] = {toModel * points[0], toModel * points[1]};
    return polyline(2, model, nullptr, -1);
}
