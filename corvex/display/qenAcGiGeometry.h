#pragma once
// The receiving side of the recording drawing contexts: every geometry call an entity makes
// into qenAcGiWorldGeometry or qenAcGiViewportGeometry arrives here with its arguments, and
// the derived class decides what to do with it. The model transform stack belongs to the
// derived class: element 0 is the current model-to-world transform.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiGeometry.h>

#include <cstdint>
#include <vector>

class CORVEX_API qenAcGiGeometry {
public:
    // Element 0 of the stack; the identity while it is empty.
    virtual void getModelToWorldTransform(AcGeMatrix3d& xform) const;
    // The inverse of getModelToWorldTransform.
    virtual void getWorldToModelTransform(AcGeMatrix3d& xform) const;

    virtual bool pushModelTransform(const AcGeMatrix3d& xform) = 0;
    virtual bool pushModelTransform(const AcGeVector3d& normal) = 0;
    virtual bool popModelTransform() = 0;
    virtual bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) = 0;
    virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) = 0;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                             AcGiArcType arcType) = 0;
    virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) = 0;
    virtual bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                          AcGsMarker baseSubEntMarker) = 0;
    virtual bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) = 0;
    virtual bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                      const AcGiEdgeData* edgeData, const AcGiFaceData* faceData, const AcGiVertexData* vertexData,
                      bool autoGenerateNormals) = 0;
    virtual bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                       const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                       const AcGiVertexData* vertexData, const resbuf* extraData, bool autoGenerateNormals) = 0;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const ACHAR* message) = 0;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) = 0;
    virtual bool xline(const AcGePoint3d& first, const AcGePoint3d& second) = 0;
    virtual bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) = 0;
    virtual bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) = 0;
    virtual bool draw(AcGiDrawable* drawable) = 0;
    virtual bool pushClipBoundary(AcGiClipBoundary* boundary) = 0;
    virtual void popClipBoundary() = 0;
    virtual bool worldLine(const AcGePoint3d points[2]) = 0;

    // After the operations, which keep their slots 1 to 22.
    virtual ~qenAcGiGeometry();

protected:
    qenAcGiGeometry();

    std::vector<AcGeMatrix3d> m_modelTransforms;
};
