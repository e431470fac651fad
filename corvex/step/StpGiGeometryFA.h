#pragma once
// The sink of the STEP capture family: what a drawable draws becomes planar faces of the
// registered maker's current representation (StpGiWrapper). Points are kept as the drawable
// gives them (block contents in block coordinates); the representation's transform follows the
// pushed model transforms and places the block instances drawn into it. Without a maker or a
// current representation every primitive is ignored (answers true).
//   polygon           one face (ignored with fill "never");
//   polyline          with thickness and a normal, one upright face per segment; else nothing;
//   circle            nothing; an arc by centre becomes a polyline of 5° steps (IFC family);
//   mesh, shell       a face per cell or per loop; a shell's hole joins the face before it (the
//                     joined face and the four-point bridge);
//   pline             its walls (with thickness), or its width outlines as bottom and top faces;
//   draw              a block definition through exportBlockInstance, a block reference as its
//                     definition under its block transform, a 3D solid by its faces.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API StpGiGeometryFA : public qenCaptureGiGeometry {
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
};
