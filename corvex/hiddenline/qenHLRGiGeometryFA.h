#pragma once
// The sink of the hidden-line capture family: every primitive becomes straight lines and
// triangles in view coordinates (points mapped by worldToView x the current model transform) in
// the current collector (qenHLRCapture), each primitive a sub-entity of its own:
//   circle, arc   20 chords (a circle below radius 1e-5: nothing);
//   polyline      its segments (two equal points: nothing);
//   polygon       its closed outline, and its fan of triangles with fill "always";
//   mesh, shell   their visible edges and triangles (nothing without edge visibility); a
//                 shell's silhouette edge between two triangles turned the same way is dropped;
//   pline         line segments as two-point polylines, arc segments as arcs;
//   draw          a block definition's entities, the block references among them afterwards as
//                 objects of their own under the current object; any other drawable into the
//                 current object.
// Segments are clipped to the view volume and dropped when they project to a point; lines
// drawn with selection marker 10000 or 10010 are marker lines. Faces of host classes turned
// toward the viewer are dropped; the others are turned away from the viewer.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenHLRGiGeometryFA : public qenCaptureGiGeometry {
public:
    void getModelToWorldTransform(AcGeMatrix3d& xform) const override;
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override;
    using qenCaptureGiGeometry::pushModelTransform;
    bool pushModelTransform(const AcGeMatrix3d& xform) override;
    bool popModelTransform() override;

    using qenCaptureGiGeometry::circle;
    using qenCaptureGiGeometry::circularArc;
    using qenCaptureGiGeometry::polyline;
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override;
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle,
                     AcGiArcType arcType = kAcGiArcSimple) const override;
    bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                  AcGsMarker baseSubEntMarker = -1) const override;
    bool polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const override;
    bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const override;
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
              const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
              const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) const override;
    bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
               const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
               const resbuf* extraData = nullptr, bool autoGenerateNormals = true) const override;
    bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex = 0, std::uint32_t numSegs = 0) const override;
    bool draw(AcGiDrawable* drawable) const override;
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
};
