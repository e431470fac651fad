/*
 * Connects the host's drawing interfaces to a family's own capture code. A drawable asks a draw
 * context how to draw, then calls primitives on a geometry, which hands each one to the sink
 * embedded in it. The forwarding is written once as a template over the host interface, and two
 * thin templates add what the world and the viewport interface each need beyond it. Draw contexts
 * and geometries share no data here: the contexts hold regeneration settings, while whatever a
 * capture collects is up to the sink.
 */
#pragma once
// The draw contexts and geometries shared by the capture families. A family's world and
// viewport geometry each embed one object of the family's sink (a qenCaptureGiGeometry) and
// pass every primitive to it unchanged, answering its answer; they hold no state of their own.
// The world geometry ignores extents and attribute segments; the viewport geometry answers
// true (not drawn) to eye and device coordinate primitives. The draw contexts keep the regen
// type, the abort and dragging flags, the deviation and the isoline count (their own answers)
// and answer no secondary call; the viewport draw answers sequence number 0, every id valid and
// the null viewport object. What they hand out (traits, geometry, context, viewport) is the
// family's.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiViewportGeometry.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <cstdint>

// The default values are already a complete start state for a standard display, so a context that
// was never initialised still gives defined answers. Values changed during a draw stay until the
// next reset.
struct CORVEX_API qenCaptureDrawState {
    // Kept as a plain integer and cast to AcGiRegenType when a context is asked, so it must hold a
    // value of that enumeration.
    int regenType = kAcGiStandardDisplay;
    bool regenAbort = false;
    bool dragging = false;
    double deviation = 0.5;
    std::uint32_t isolines = 3;
};

// The start state of a draw: the regen type given, no abort, no dragging, deviation 0.5, 3
// isolines.
CORVEX_API void initCaptureDrawState(qenCaptureDrawState& state, int regenType);

// HostGeometry is the host interface to implement, and Sink is the class that receives the calls.
// Sink must be default constructible, since no constructor here passes it anything, and must offer
// every primitive under the same name with matching parameters. A primitive added to the host
// interface needs a forwarding body here and a counterpart in the sink, otherwise it does not
// reach the capture.
template <class HostGeometry, class Sink>
class qenCaptureForwardingGeometry : public HostGeometry {
public:
    // Gives the family access to the embedded object, to prepare it or to read its results. The
    // reference can be written through even when the geometry is const, and it is valid only as
    // long as the geometry lives.
    Sink& sink() const { return m_sink; }

    void getModelToWorldTransform(AcGeMatrix3d& xform) const override { m_sink.getModelToWorldTransform(xform); }
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override { m_sink.getWorldToModelTransform(xform); }
    // The normal is passed on as a normal; turning it into a matrix is left to the sink, so a
    // family can still override that step.
    bool pushModelTransform(const AcGeVector3d& normal) override { return m_sink.pushModelTransform(normal); }
    bool pushModelTransform(const AcGeMatrix3d& xform) override { return m_sink.pushModelTransform(xform); }
    bool popModelTransform() override { return m_sink.popModelTransform(); }
    // The matrix returned is the sink's, so a sink that really pushes a transform can report it to
    // the drawable without a change here.
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint3d& offset) override
    {
        return m_sink.pushPositionTransform(behavior, offset);
    }
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint2d& offset) override
    {
        return m_sink.pushPositionTransform(behavior, offset);
    }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint3d& extents) override
    {
        return m_sink.pushScaleTransform(behavior, extents);
    }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint2d& extents) override
    {
        return m_sink.pushScaleTransform(behavior, extents);
    }
    AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior behavior) override
    {
        return m_sink.pushOrientationTransform(behavior);
    }
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override
    {
        return m_sink.circle(center, radius, normal);
    }
    // Both circle forms must be visible in the sink class. A sink that declares only the centre
    // form hides the inherited three-point form, and this call would then not compile; the using
    // lines in QEN_CAPTURE_SINK_PRIMITIVES prevent that. The same holds for arcs, polylines and
    // the plane-normal push.
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const override
    {
        return m_sink.circle(first, second, third);
    }
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const override
    {
        return m_sink.circularArc(center, radius, normal, startVector, sweepAngle, arcType);
    }
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) const override
    {
        return m_sink.circularArc(start, point, end, arcType);
    }
    bool ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                       double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                       AcGiArcType arcType) const override
    {
        return m_sink.ellipticalArc(center, normal, majorAxisLength, minorAxisLength, startAngle, endAngle, tiltAngle,
                                    arcType);
    }
    bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                  AcGsMarker baseSubEntMarker) const override
    {
        return m_sink.polyline(numPoints, points, normal, baseSubEntMarker);
    }
    // The parameter has the same name as the method, which does no harm here because the call is
    // qualified by m_sink.
    bool polyline(const AcGiPolyline& polyline) const override { return m_sink.polyline(polyline); }
    bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) const override
    {
        return m_sink.pline(lwBuf, fromIndex, numSegs);
    }
    bool polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const override
    {
        return m_sink.polyPolyline(numPolylines, polylines);
    }
    bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const override
    {
        return m_sink.polygon(numPoints, points);
    }
    bool polyPolygon(std::uint32_t numPolygonIndices, const std::uint32_t* numPolygonPositions,
                     const AcGePoint3d* polygonPositions, const std::uint32_t* numPolygonPoints,
                     const AcGePoint3d* polygonPoints, const AcCmEntityColor* outlineColors,
                     const AcCmEntityColor* fillColors, const AcCmTransparency* fillOpacities) const override
    {
        return m_sink.polyPolygon(numPolygonIndices, numPolygonPositions, polygonPositions, numPolygonPoints,
                                  polygonPoints, outlineColors, fillColors, fillOpacities);
    }
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
              const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals) const override
    {
        return m_sink.mesh(rows, columns, vertices, edgeData, faceData, vertexData, autoGenerateNormals);
    }
    // No array is copied on the way: the sink gets the caller's own pointers, including null for
    // optional data, and has to check them itself.
    bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
               const AcGiVertexData* vertexData, const resbuf* extraData, bool autoGenerateNormals) const override
    {
        return m_sink.shell(numVertices, vertices, faceListSize, faceList, edgeData, faceData, vertexData, extraData,
                            autoGenerateNormals);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction, double height,
              double width, double oblique, const ACHAR* message) const override
    {
        return m_sink.text(position, normal, direction, height, width, oblique, message);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const override
    {
        return m_sink.text(position, normal, direction, message, length, raw, textStyle);
    }
    bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const override
    {
        return m_sink.xline(first, second);
    }
    bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const override
    {
        return m_sink.ray(basePoint, throughPoint);
    }
    // The sink decides how a nested drawable is drawn, and gets only the drawable, not this
    // geometry.
    bool draw(AcGiDrawable* drawable) const override { return m_sink.draw(drawable); }
    bool rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const override
    {
        return m_sink.rowOfDots(count, start, step);
    }
    // With a sink that keeps the base's behaviour this answers false and the matching pop does
    // nothing, so no clipping takes place.
    bool pushClipBoundary(AcGiClipBoundary* boundary) override { return m_sink.pushClipBoundary(boundary); }
    void popClipBoundary() override { m_sink.popClipBoundary(); }
    // Not const, unlike most primitives, because the host declares it so; the sink's version has
    // to be callable on the same terms.
    bool worldLine(const AcGePoint3d points[2]) override { return m_sink.worldLine(points); }
    bool polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals,
                   const AcGsMarker* subEntMarkers) const override
    {
        return m_sink.polypoint(numPoints, points, normals, subEntMarkers);
    }

protected:
    // Mutable because the host declares most primitives const, while sink() has to hand out a
    // writable reference from a const geometry. The sink is held by value, so each geometry has
    // its own: a transform pushed through a world geometry is not on the sink object of a viewport
    // geometry.
    mutable Sink m_sink;
};

// The two calls are accepted without effect. The points passed to setExtents are not read, so a
// capture cannot learn a drawable's extents from them.
template <class Sink>
class qenCaptureWorldGeometry : public qenCaptureForwardingGeometry<AcGiWorldGeometry, Sink> {
public:
    void setExtents(AcGePoint3d*) const override {}
    void startAttributesSegment() override {}
};

// These four primitives are in coordinates of the eye or the device, not of the model. They end
// here and never reach m_sink, so they leave nothing in the capture.
template <class Sink>
class qenCaptureViewportGeometry : public qenCaptureForwardingGeometry<AcGiViewportGeometry, Sink> {
public:
    bool polylineEye(std::uint32_t, const AcGePoint3d*) const override { return true; }
    bool polygonEye(std::uint32_t, const AcGePoint3d*) const override { return true; }
    bool polylineDc(std::uint32_t, const AcGePoint3d*) const override { return true; }
    bool polygonDc(std::uint32_t, const AcGePoint3d*) const override { return true; }
};

// Still abstract as far as the handed-out objects go: a family derives from it and returns its own
// geometry, traits and context.
class CORVEX_API qenCaptureGiWorldDraw : public AcGiWorldDraw {
public:
    AcGiRegenType regenType() const override;
    bool regenAbort() const override;
    bool isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    std::uint32_t numberOfIsolines() const override;
    bool secondaryCall() const override;

    // Public so that the owner can fill it with initCaptureDrawState before a draw and change
    // single values afterwards.
    qenCaptureDrawState m_state;
};

// Repeats the regeneration answers of the world draw because the two host interfaces are separate
// base classes; a change to one set usually belongs in the other as well.
class CORVEX_API qenCaptureGiViewportDraw : public AcGiViewportDraw {
public:
    AcGiRegenType regenType() const override;
    bool regenAbort() const override;
    bool isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    std::uint32_t numberOfIsolines() const override;
    bool secondaryCall() const override;
    std::uint32_t sequenceNumber() const override;
    bool isValidId(std::uintptr_t acgiId) const override;
    AcDbObjectId viewportObjectId() const override;

    // A copy of its own, not shared with the world draw. A regen type or abort flag meant for both
    // has to be set in both.
    qenCaptureDrawState m_state;
};
