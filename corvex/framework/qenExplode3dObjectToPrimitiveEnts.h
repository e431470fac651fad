#pragma once
// Explode into primitive entities: a recording geometry that turns every drawing call of an
// entity into a plain host entity (circles, arcs, 3D polylines, polyface meshes, 3D faces,
// thin solids and block references) in a new anonymous block, and answers a block reference
// to that block at the centre of the entity's extents.
//
// explode installs fresh traits and this recorder into the process-wide recording contexts
// (regeneration type for explode, deviation 1.0) and lets the entity draw; each entity made
// takes the traits' colour, layer, linetype and its scale, line weight and material and the
// model transform in force. When the recorder goes, the contexts and the traits pointer that
// still designate it get back what they held before. Host main thread only.
#include "corvex/display/qenAcGiGeometry.h"
#include "corvex/display/qenAcGiSubEntityTraits.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

#include <vector>

class AcDbBlockReference;
class AcDbBlockTableRecord;
class AcDbEntity;

class CORVEX_API qenExplode3dObjectToPrimitiveEnts : public qenAcGiGeometry {
public:
    qenExplode3dObjectToPrimitiveEnts();
    ~qenExplode3dObjectToPrimitiveEnts() override;
    qenExplode3dObjectToPrimitiveEnts(const qenExplode3dObjectToPrimitiveEnts&) = delete;
    qenExplode3dObjectToPrimitiveEnts& operator=(const qenExplode3dObjectToPrimitiveEnts&) = delete;

    // A new block reference (outside any database, the caller owns it) to the anonymous block
    // filled with what the entity draws; null for an entity outside a database or when the
    // block table of its database cannot be opened for writing.
    AcDbBlockReference* explode(const AcDbEntity* entity);

    bool pushModelTransform(const AcGeMatrix3d& xform) override;
    bool pushModelTransform(const AcGeVector3d& normal) override;
    bool popModelTransform() override;
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) override;
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) override;
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) override;
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) override;
    bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                  AcGsMarker baseSubEntMarker) override;
    bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) override;
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
              const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals) override;
    bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
               const AcGiVertexData* vertexData, const resbuf* extraData, bool autoGenerateNormals) override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction, double height,
              double width, double oblique, const ACHAR* message) override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) override;
    bool xline(const AcGePoint3d& first, const AcGePoint3d& second) override;
    bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) override;
    bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) override;
    // A block table record is inserted as a reference; a custom entity (class name not
    // beginning with "AcDb") draws itself into the recording contexts (true); a connection
    // entity is skipped (true); any other host entity is copied (false). A block reference
    // keeps its own block transform under the model transform in force.
    bool draw(AcGiDrawable* drawable) override;
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    bool worldLine(const AcGePoint3d points[2]) override;

private:
    AcGeMatrix3d modelToWorld() const;
    // The traits in force, the model transform, then appended to the target block (deleted
    // when that fails); false when it could not be appended.
    bool appendEntity(AcDbEntity* entity, bool transform = true);
    void applyTraits(AcDbEntity* entity) const;
    // A simple 3D polyline through the points, closed when the fill type is "always".
    bool polylineOf(std::uint32_t numPoints, const AcGePoint3d* points);

    AcDbBlockTableRecord* m_pTargetBlock = nullptr;
    AcDbObjectId m_targetBlockId;
    AcDbBlockReference* m_pResult = nullptr;

    qenAcGiSubEntityTraits m_traits;
    // What the process-wide contexts held before explode installed this recorder.
    bool m_installed = false;
    qenAcGiGeometry* m_previousWorldRecorder = nullptr;
    qenAcGiGeometry* m_previousViewportRecorder = nullptr;
    qenAcGiSubEntityTraits* m_previousTraits = nullptr;
};
