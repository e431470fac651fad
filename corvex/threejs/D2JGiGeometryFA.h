#pragma once
// The sink of the three.js capture family: every point is transformed by the current transform
// (the base translation and the pushed model transforms) as it arrives and goes to the current
// model (D2JGiCapture) as faces. Without a current model every primitive is ignored.
//   circle, arc   32 (an arc: by its sweep) segments as flat strips of half width 0.75 in their
//                 plane; nothing below radius 0.00001;
//   polyline      crossed strips of half width 0.75 (two equal points: nothing);
//   polygon       a face with fill "always", else its outline as strips;
//   rowOfDots     a point marker per dot;
//   pline         its segments: upright quads with thickness (fill "always"), else strips; arcs
//                 as arcs;
//   shell         triangles and quads (split along the shorter circle test) and fans, turned
//                 where the shell is not oriented or the drawing is mirrored; nothing with fill
//                 other than "always";
//   draw          a block definition's entities: attribute definitions as connection points,
//                 connection objects as connections, the others drawn ("AVE_GLOBAL",
//                 "AVE_RENDER" and "RM_SDB" not drawn); any other drawable is not drawn.
//   mesh          ignored.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API D2JGiGeometryFA : public qenCaptureGiGeometry {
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
    bool rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const override;
};
