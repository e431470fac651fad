#pragma once
// One primitive kept by a recording (AcGiRecording): what was drawn, with a copy of the traits
// and the model transform in force when it was drawn.
#include <acad/AcCmEntityColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiTextStyle.h>
#include <acad/AcGiTypes.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AcDb3dSolid;
class AcGiDrawable;
class AcGiMapper;

// The traits in force for a primitive. The colour is one value: setColor makes it a colour by
// index, setTrueColor any colour, and the colour index is the index of that colour.
struct ACAD_API AcGiRecordedTraits {
  AcGiRecordedTraits();

  std::uint16_t colorIndex() const { return static_cast<std::uint16_t>(color.colorIndex()); }

  AcCmEntityColor color;  // by index 7 at first
  AcDbObjectId layerId;
  AcDbObjectId lineTypeId;
  AcDbObjectId materialId;
  AcDbObjectId visualStyleId;
  AcDb::PlotStyleNameType plotStyleType = AcDb::kPlotStyleNameByLayer;
  AcDbObjectId plotStyleId;
  AcGsMarker selectionMarker = 0;
  AcGiFillType fillType = kAcGiFillNever;
  AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
  double lineTypeScale = 1.0;
  double thickness = 0.0;
  AcCmTransparency transparency;  // by layer at first
  std::uint32_t drawFlags = 0;
  AcGiSubEntityTraits::ShadowFlags shadowFlags = AcGiSubEntityTraits::kShadowsCastAndReceive;
  bool sectionable = false;
  bool selectionGeom = false;
  const AcGiMapper* mapper = nullptr;
};

// Copies of the per-edge, per-face and per-vertex arrays of a mesh or shell; an empty vector is
// an attribute that was not given.
struct AcGiRecordedEdgeData {
  std::vector<short> colors;
  std::vector<AcCmEntityColor> trueColors;
  std::vector<AcDbObjectId> layers;
  std::vector<AcDbObjectId> lineTypes;
  std::vector<AcGsMarker> selectionMarkers;
  std::vector<std::uint8_t> visibility;
};
struct AcGiRecordedFaceData {
  std::vector<short> colors;
  std::vector<AcCmEntityColor> trueColors;
  std::vector<AcDbObjectId> layers;
  std::vector<AcGsMarker> selectionMarkers;
  std::vector<AcGeVector3d> normals;
  std::vector<std::uint8_t> visibility;
  std::vector<AcDbObjectId> materials;
  std::vector<AcCmTransparency> transparency;
};
struct AcGiRecordedVertexData {
  std::vector<AcGeVector3d> normals;
  AcGiOrientationType orientation = kAcGiNoOrientation;
  std::vector<AcCmEntityColor> trueColors;
};

struct ACAD_API AcGiRecordedPrimitive {
  enum Kind {
    kPolyline,      // points, normal, baseSubEntMarker (the object forms are kept as this)
    kPolygon,       // points
    kPolypoint,     // points, normals and markers (empty when not given)
    kCircle,        // center, radius, normal; threePoint: points as given
    kCircularArc,   // center, radius, normal, startVector, sweepAngle, arcType; threePoint: points
    kEllipticalArc, // center, normal, major/minor axis lengths, start/end/tilt angles, arcType
    kMesh,          // rows, columns, points (row by row), edge/face/vertex data
    kShell,         // points, faceList, edge/face/vertex data
    kText,          // position, normal, direction, message; height, widthFactor, oblique or textStyle
    kXline,         // points: two points on the line
    kRay,           // points: base point and a point the ray passes
    kWorldLine,     // points: two world points
    kDraw,          // drawable, attributes, drawResult; its primitives follow one level deeper
    kPolylineEye,   // points in eye coordinates
    kPolygonEye,
    kPolylineDc,    // points in device coordinates of the viewport
    kPolygonDc
  };

  // Edges and faces of a mesh or shell in the order of the edge and face data.
  std::size_t edgeCount() const;
  std::size_t faceCount() const;
  // The point with index i in world coordinates.
  AcGePoint3d worldPoint(std::size_t i) const { return pointsToWorld * points.at(i); }

  Kind kind = kPolyline;
  // Drawn through a viewport draw (else a world draw).
  bool viewportGeometry = false;
  // Nesting level: 0 for what the drawn drawable draws itself, 1 inside a nested draw, ...
  int depth = 0;
  // Clip boundaries in force.
  std::size_t clipDepth = 0;
  AcGiRecordedTraits traits;
  // The model transform in force (the composed pushed transforms).
  AcGeMatrix3d modelToWorld;
  // Maps points to world coordinates: the model transform, the identity for a world line, the
  // eye or device system of the viewport for eye and device primitives.
  AcGeMatrix3d pointsToWorld;

  std::vector<AcGePoint3d> points;
  std::optional<AcGeVector3d> normal;
  std::vector<AcGeVector3d> normals;
  std::vector<AcGsMarker> markers;
  AcGsMarker baseSubEntMarker = -1;

  // Circles and arcs. A three-point form keeps its points and also the circle through them;
  // degenerate is set when the points lie on one line (no circle; radius 0).
  bool threePoint = false;
  bool degenerate = false;
  AcGePoint3d center;
  double radius = 0.0;
  AcGeVector3d startVector;
  double sweepAngle = 0.0;
  AcGiArcType arcType = kAcGiArcSimple;
  double majorAxisLength = 0.0;
  double minorAxisLength = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double tiltAngle = 0.0;

  // Meshes and shells.
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  std::vector<std::int32_t> faceList;
  bool autoGenerateNormals = true;
  std::optional<AcGiRecordedEdgeData> edgeData;
  std::optional<AcGiRecordedFaceData> faceData;
  std::optional<AcGiRecordedVertexData> vertexData;

  // Text.
  AcGePoint3d position;
  AcGeVector3d direction;
  std::wstring message;
  double height = 0.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  bool raw = false;
  std::optional<AcGiTextStyle> textStyle;

  // Nested draw.
  const AcGiDrawable* drawable = nullptr;
  std::uint32_t attributes = 0;
  bool drawResult = false;
  // A solid drawn this way keeps a copy of its body here (its volume and extents can be read
  // after the drawn solid is gone); null for other drawables.
  std::shared_ptr<AcDb3dSolid> solid;
};

// "polyline", "shell", ... for messages and SVG classes.
ACAD_API const char* acgiPrimitiveKindName(AcGiRecordedPrimitive::Kind kind);
