#pragma once
// The geometry sink of a capture family: it receives what a drawable draws through the
// family's world and viewport geometries. This base holds the bodies every sink shares:
//   - a model transform by a plane normal is the family's push of that plane's matrix;
//   - position, scale and orientation transforms answer the identity and push nothing;
//   - a circle through three points becomes the family's circle by centre, radius and normal of
//     the arc through the second, first and third point (in this order);
//   - an arc through three points becomes the family's arc by centre, radius, normal, start
//     vector (to the start point) and sweep;
//   - a polyline object becomes the point form with its values; several polylines one after
//     the other (true when any answered true);
//   - polygon runs, texts, construction lines, rays, rows of dots and elliptical arcs are
//     ignored and answer true; clip boundaries are refused;
//   - a world line becomes a two-point polyline in model coordinates (no normal, marker -1);
//   - points become two-point polylines of equal points with their normal and marker, up to the
//     first that answers true.
// Three points on one line make no arc: such a circle or arc is ignored (answers true).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3dArray.h>
#include <acad/AcGiGeometry.h>

// The primitives every sink draws its own way, declared in the sink's class: the model
// transforms (but the plane push), circles and arcs by centre, polylines by points, polygons,
// meshes, shells, lightweight polylines and drawables.
#define QEN_CAPTURE_SINK_PRIMITIVES                                                                               \
    void getModelToWorldTransform(AcGeMatrix3d& xform) const override;                                            \
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override;                                            \
    using qenCaptureGiGeometry::pushModelTransform;                                                               \
    bool pushModelTransform(const AcGeMatrix3d& xform) override;                                                  \
    bool popModelTransform() override;                                                                            \
    using qenCaptureGiGeometry::circle;                                                                           \
    using qenCaptureGiGeometry::circularArc;                                                                      \
    using qenCaptureGiGeometry::polyline;                                                                         \
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override;             \
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,                        \
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType = kAcGiArcSimple)    \
        const override;                                                                                           \
    bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,       \
                  AcGsMarker baseSubEntMarker = -1) const override;                                               \
    bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const override;                              \
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,                             \
              const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,                     \
              const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) const override;        \
    bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,                \
               const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,                              \
               const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,                \
               const resbuf* extraData = nullptr, bool autoGenerateNormals = true) const override;                \
    bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex = 0, std::uint32_t numSegs = 0) const override; \
    bool draw(AcGiDrawable* drawable) const override;

class CORVEX_API qenCaptureGiGeometry : public AcGiGeometry {
public:
    bool pushModelTransform(const AcGeVector3d& normal) override;
    using AcGiGeometry::pushModelTransform;
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint3d& offset) override;
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint2d& offset) override;
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint3d& extents) override;
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint2d& extents) override;
    AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior behavior) override;

    using AcGiGeometry::circle;
    using AcGiGeometry::circularArc;
    using AcGiGeometry::polyline;
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const override;
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType = kAcGiArcSimple) const override;
    bool ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                       double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                       AcGiArcType arcType = kAcGiArcSimple) const override;
    bool polyline(const AcGiPolyline& polyline) const override;
    bool polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const override;
    bool polyPolygon(std::uint32_t numPolygonIndices, const std::uint32_t* numPolygonPositions,
                     const AcGePoint3d* polygonPositions, const std::uint32_t* numPolygonPoints,
                     const AcGePoint3d* polygonPoints, const AcCmEntityColor* outlineColors = nullptr,
                     const AcCmEntityColor* fillColors = nullptr,
                     const AcCmTransparency* fillOpacities = nullptr) const override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction, double height,
              double width, double oblique, const ACHAR* message) const override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const override;
    bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const override;
    bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const override;
    bool rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const override;
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    bool worldLine(const AcGePoint3d points[2]) override;
    bool polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals = nullptr,
                   const AcGsMarker* subEntMarkers = nullptr) const override;

protected:
    // Whether any vertex of the lightweight polyline has a start or end width.
    static bool hasWidth(const AcDbPolyline& lwBuf);
    // Its vertices; a closed one's first again at the end unless the last equals it.
    static AcGePoint3dArray vertexPoints(const AcDbPolyline& lwBuf);
};
