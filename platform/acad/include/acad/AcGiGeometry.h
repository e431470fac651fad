#pragma once
// The geometry a drawable draws into. Points are in the drawable's model coordinates; the
// model transform in force maps them to world coordinates. Every drawing operation answers
// true when drawing should stop (the regeneration was aborted) and false otherwise.
#include <acad/AcCmEntityColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiClipBoundary.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiFaceData.h>
#include <acad/AcGiPolyline.h>
#include <acad/AcGiTextStyle.h>
#include <acad/AcGiTypes.h>
#include <acad/AcGiVertexData.h>
#include <acad/AcRxObject.h>

#include <cstdint>

class AcDbPolyline;
class AcGiDrawable;
struct resbuf;

class ACAD_API AcGiGeometry : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiGeometry);

  // The model transform in force (the product of the pushed transforms), and its inverse.
  virtual void getModelToWorldTransform(AcGeMatrix3d& xform) const = 0;
  virtual void getWorldToModelTransform(AcGeMatrix3d& xform) const = 0;

  // Pushes a transform that applies to everything drawn until the matching pop, composed
  // with the transforms already in force: the plane system of a normal (arbitrary-axis rule)
  // or a matrix. True when the transform was pushed; popModelTransform answers false when
  // nothing was pushed.
  virtual bool pushModelTransform(const AcGeVector3d& normal) = 0;
  virtual bool pushModelTransform(const AcGeMatrix3d& xform) = 0;
  virtual bool popModelTransform() = 0;
  // Transforms that depend on how the result is viewed; each answers the matrix it pushed and
  // is ended with popModelTransform.
  virtual AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint3d& offset) = 0;
  virtual AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint2d& offset) = 0;
  virtual AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint3d& extents) = 0;
  virtual AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint2d& extents) = 0;
  virtual AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior behavior) = 0;

  // Circles and arcs: by centre, radius and normal, or through three points. The centre form
  // of the arc runs sweepAngle (radians, counter-clockwise about the normal) from the start
  // vector.
  virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const = 0;
  virtual bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const = 0;
  virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                           const AcGeVector3d& startVector, double sweepAngle,
                           AcGiArcType arcType = kAcGiArcSimple) const = 0;
  virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                           AcGiArcType arcType = kAcGiArcSimple) const = 0;
  // An ellipse or elliptical arc in the plane of the normal; the angles in radians, the tilt
  // turns the major axis from the plane's X axis.
  virtual bool ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                             double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;

  // An open polyline; the normal gives the plane for thickness and linetypes, the marker is
  // the selection marker of the first segment.
  virtual bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                        AcGsMarker baseSubEntMarker = -1) const = 0;
  // The object form: the point form with the object's values.
  virtual bool polyline(const AcGiPolyline& polyline) const;
  // The segments of a lightweight polyline from segment fromIndex on, numSegs of them (0: up
  // to the last). By default runs of line segments are drawn as polylines in the polyline's
  // plane (marker -1) and arc segments as arcs by centre, until one answers true; nothing is
  // drawn when fromIndex is past the last segment.
  virtual bool pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex = 0, std::uint32_t numSegs = 0) const;
  // Each polyline in turn until one answers true.
  virtual bool polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const;
  // A closed polygon, filled by the fill type in force.
  virtual bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const = 0;
  // Polygons given as runs of points: polygon i has numPolygonPoints[i] points taken in turn
  // from polygonPoints (the positions and per-polygon colours are not used by the base).
  virtual bool polyPolygon(std::uint32_t numPolygonIndices, const std::uint32_t* numPolygonPositions,
                           const AcGePoint3d* polygonPositions, const std::uint32_t* numPolygonPoints,
                           const AcGePoint3d* polygonPoints, const AcCmEntityColor* outlineColors = nullptr,
                           const AcCmEntityColor* fillColors = nullptr,
                           const AcCmTransparency* fillOpacities = nullptr) const;

  // A mesh of rows x columns vertices stored row by row. Its edges: all row edges first (row 0
  // from column 0 on, then row 1, ...), then all column edges (column 0 from row 0 down, then
  // column 1, ...); its faces row by row.
  virtual bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                    const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                    const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) const = 0;
  // A shell: faceList holds, per loop, the vertex count and the vertex indices; a negative
  // count makes the loop a hole of the face before it. Edges run loop by loop, each loop from
  // its first vertex round to it again; faces are the loops with a positive count.
  virtual bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                     const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
                     const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
                     const resbuf* extraData = nullptr, bool autoGenerateNormals = true) const = 0;

  // Text: with height, width factor and obliquing; or with a style, the length in characters
  // (-1: up to the terminating zero) and whether control codes are taken literally.
  virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                    double height, double width, double oblique, const ACHAR* message) const = 0;
  virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                    const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const = 0;

  // An infinite line through two points, and a ray from the first point through the second.
  virtual bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const = 0;
  virtual bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const = 0;

  // A nested drawable, drawn with the transforms in force.
  virtual bool draw(AcGiDrawable* drawable) const = 0;

  // count dots from start, step apart: by default each dot a point (see polypoint).
  virtual bool rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const;

  // Clip boundaries for what follows, until the matching pop; true when the boundary is kept.
  virtual bool pushClipBoundary(AcGiClipBoundary* boundary) = 0;
  virtual void popClipBoundary() = 0;

  // A line between two world points: by default the two points mapped to model coordinates
  // and drawn as a polyline.
  virtual bool worldLine(const AcGePoint3d points[2]);
  // Points: by default each as a polyline of two equal points, with its normal and its marker
  // (-1 without markers), until one answers true.
  virtual bool polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals = nullptr,
                         const AcGsMarker* subEntMarkers = nullptr) const;

protected:
  AcGiGeometry() = default;
};
