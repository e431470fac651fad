/*
 * Puts a switchable recorder behind the host's world and viewport geometry interfaces. One
 * template, instantiated over either host base, holds the recorder pointer and the overrides both
 * interfaces have in common; the two exported classes add what is specific to their base. A call
 * goes from the entity through the host interface to the template, which tests the pointer and
 * passes the call on. The pointer therefore has to be set before an entity draws and must stay the
 * same until that entity has finished.
 */
#pragma once
// The geometries of the recording drawing contexts: they hand every geometry call to the
// recording geometry (m_recorder, not owned, null after construction) with its arguments
// unchanged and answer its answer. Without a recording geometry nothing is drawn and the
// calls answer false (the transforms the identity).
//
// Not handed on: the position, scale and orientation transform pushes answer the identity;
// the polyline object form, multiple polylines and polygons, elliptical arcs and rows of dots
// draw nothing and answer false; points are drawn as the host's geometry draws them, through
// the forwarded polyline. The world geometry ignores extents and attribute segments; the
// viewport geometry answers true to its eye and device coordinate primitives without drawing.
#include "corvex/display/qenAcGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiViewportGeometry.h>
#include <acad/AcGiWorldGeometry.h>

// What both recording geometries forward, over their host base.
template <class HostGeometry>
class qenAcGiForwardingGeometry : public HostGeometry {
public:
    // Set directly by the client and never deleted here, so the recorder must outlive its use or
    // the pointer be set back to null. The world and the viewport geometry each have their own
    // pointer: setting one leaves the other without a recorder.
    qenAcGiGeometry* m_recorder = nullptr;

    void getModelToWorldTransform(AcGeMatrix3d& xform) const override
    {
        // The matrix is written on both paths, so a caller that passes an unset matrix gets a
        // usable one even without a recorder.
        if (m_recorder != nullptr) m_recorder->getModelToWorldTransform(xform);
        else xform = AcGeMatrix3d::kIdentity;
    }
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override
    {
        // Mirrors getModelToWorldTransform. Both fall back to the identity together, so without a
        // recorder the two answers are still inverses of each other.
        if (m_recorder != nullptr) m_recorder->getWorldToModelTransform(xform);
        else xform = AcGeMatrix3d::kIdentity;
    }
    bool pushModelTransform(const AcGeVector3d& normal) override
    {
        // The null test stands first and && stops there, so the recorder is not dereferenced when
        // there is none; the other forwarding calls rely on the same order. False tells the caller
        // that no transform was pushed.
        return m_recorder != nullptr && m_recorder->pushModelTransform(normal);
    }
    bool pushModelTransform(const AcGeMatrix3d& xform) override
    {
        return m_recorder != nullptr && m_recorder->pushModelTransform(xform);
    }
    // Push and pop have to reach the same recorder. Exchanging m_recorder between the two would
    // leave one recorder with a transform too many and ask the other for one it never got.
    bool popModelTransform() override { return m_recorder != nullptr && m_recorder->popModelTransform(); }
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint3d&) override
    {
        // Nothing reaches the recorder here. The return type has no value for failure, and the
        // identity leaves coordinates that the caller multiplies by it where they are.
        return AcGeMatrix3d::kIdentity;
    }
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint2d&) override
    {
        return AcGeMatrix3d::kIdentity;
    }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint3d&) override
    {
        return AcGeMatrix3d::kIdentity;
    }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint2d&) override
    {
        return AcGeMatrix3d::kIdentity;
    }
    AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior) override
    {
        return AcGeMatrix3d::kIdentity;
    }
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override
    {
        return m_recorder != nullptr && m_recorder->circle(center, radius, normal);
    }
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const override
    {
        return m_recorder != nullptr && m_recorder->circle(first, second, third);
    }
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const override
    {
        // The arc type goes along untouched, so whether the arc is recorded as open, as a sector
        // or as a chord is left to the recorder.
        return m_recorder != nullptr && m_recorder->circularArc(center, radius, normal, startVector, sweepAngle, arcType);
    }
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) const override
    {
        return m_recorder != nullptr && m_recorder->circularArc(start, point, end, arcType);
    }
    bool ellipticalArc(const AcGePoint3d&, const AcGeVector3d&, double, double, double, double, double,
                       AcGiArcType) const override
    {
        // Answered without asking the recorder, so the result is false even when one is set; a
        // caller that needs the curve has to send it in another form, for instance as a polyline.
        return false;
    }
    bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                  AcGsMarker baseSubEntMarker) const override
    {
        // Normal and marker are passed on as pointer and value without a test, so the recorder has
        // to cope with whatever the entity supplied, a null normal included.
        return m_recorder != nullptr && m_recorder->polyline(numPoints, points, normal, baseSubEntMarker);
    }
    bool polyline(const AcGiPolyline&) const override { return false; }
    bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) const override
    {
        // The segment range is not checked against the polyline here; fromIndex and numSegs arrive
        // at the recorder as the entity gave them.
        return m_recorder != nullptr && m_recorder->pline(lwBuf, fromIndex, numSegs);
    }
    bool polyPolyline(std::uint32_t, const AcGiPolyline*) const override { return false; }
    bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const override
    {
        return m_recorder != nullptr && m_recorder->polygon(numPoints, points);
    }
    bool polyPolygon(std::uint32_t, const std::uint32_t*, const AcGePoint3d*, const std::uint32_t*,
                     const AcGePoint3d*, const AcCmEntityColor*, const AcCmEntityColor*,
                     const AcCmTransparency*) const override
    {
        return false;
    }
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
              const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals) const override
    {
        // The vertex array holds rows times columns points, so a mesh of 3 by 4 needs 12. The
        // array carries no length of its own, and nothing here compares it with the two counts.
        return m_recorder != nullptr &&
               m_recorder->mesh(rows, columns, vertices, edgeData, faceData, vertexData, autoGenerateNormals);
    }
    bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
               const AcGiVertexData* vertexData, const resbuf* extraData, bool autoGenerateNormals) const override
    {
        // faceListSize counts the entries of the list and not the faces: a single quad is written
        // as 4, 0, 1, 2, 3 and has size 5. Passing the number of faces would cut the list short.
        return m_recorder != nullptr && m_recorder->shell(numVertices, vertices, faceListSize, faceList, edgeData,
                                                          faceData, vertexData, extraData, autoGenerateNormals);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction, double height,
              double width, double oblique, const ACHAR* message) const override
    {
        return m_recorder != nullptr &&
               m_recorder->text(position, normal, direction, height, width, oblique, message);
    }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const override
    {
        // This form carries a text style and an explicit length, the other one height, width and
        // oblique angle. They stay separate calls up to the recorder, so it has to handle both to
        // catch all text.
        return m_recorder != nullptr &&
               m_recorder->text(position, normal, direction, message, length, raw, textStyle);
    }
    bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const override
    {
        return m_recorder != nullptr && m_recorder->xline(first, second);
    }
    bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const override
    {
        return m_recorder != nullptr && m_recorder->ray(basePoint, throughPoint);
    }
    // The drawable itself is handed over and not drawn here, so what becomes of a nested entity is
    // decided by the recorder.
    bool draw(AcGiDrawable* drawable) const override { return m_recorder != nullptr && m_recorder->draw(drawable); }
    bool rowOfDots(int, const AcGePoint3d&, const AcGeVector3d&) const override { return false; }
    bool pushClipBoundary(AcGiClipBoundary* boundary) override
    {
        return m_recorder != nullptr && m_recorder->pushClipBoundary(boundary);
    }
    void popClipBoundary() override
    {
        // There is no return value to report a missing recorder with, so the call then passes
        // without effect, matching a pushClipBoundary that answered false.
        if (m_recorder != nullptr) m_recorder->popClipBoundary();
    }
    bool worldLine(const AcGePoint3d points[2]) override
    {
        // The array parameter is a plain pointer to the compiler, so the size of two is a demand
        // on the caller and is not enforced.
        return m_recorder != nullptr && m_recorder->worldLine(points);
    }
};

// Exported instantiation for world drawing. The forwarding members come from the template and are
// compiled from this header, so a change to them needs a rebuild of the modules that include it.
class CORVEX_API qenAcGiWorldGeometry : public qenAcGiForwardingGeometry<AcGiWorldGeometry> {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiWorldGeometry);
    qenAcGiWorldGeometry();
    ~qenAcGiWorldGeometry() override;

    void setExtents(AcGePoint3d* newExtents) const override;
    void startAttributesSegment() override;
};

// Counterpart for viewport drawing. Its model-space calls go to the recorder like those of the
// world geometry, while the four members below are the ones that bypass it.
class CORVEX_API qenAcGiViewportGeometry : public qenAcGiForwardingGeometry<AcGiViewportGeometry> {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiViewportGeometry);
    qenAcGiViewportGeometry();
    ~qenAcGiViewportGeometry() override;

    bool polylineEye(std::uint32_t numPoints, const AcGePoint3d* points) const override;
    bool polygonEye(std::uint32_t numPoints, const AcGePoint3d* points) const override;
    bool polylineDc(std::uint32_t numPoints, const AcGePoint3d* points) const override;
    bool polygonDc(std::uint32_t numPoints, const AcGePoint3d* points) const override;
};
