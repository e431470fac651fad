/*
 * Captures what drawables draw as a list of primitives instead of showing it. A drawable is handed
 * a world or viewport draw context, sets traits through it and calls the primitives of its
 * geometry, and the core keeps the results together with the traits, transform and nesting in
 * force at that moment. The core owns the traits, context, viewport, geometries and draw contexts
 * as members, and apart from the traits they hold a plain pointer back to it. State therefore
 * carries over between calls: a trait or pushed transform set earlier affects primitives recorded
 * later, and transform and clip pushes have to be matched by pops.
 */
#pragma once
// The machinery behind AcGiRecording: the traits, context, viewport, geometries and draw
// contexts, all answering from and recording into one RecordingCore.
#include <acad/AcGiClipBoundary.h>
#include <acad/AcGiRecording.h>

#include <array>
#include <optional>
#include <vector>

namespace qenacad::gi {

// Declared ahead because the helper classes store pointers to the core, while the core holds those
// helpers by value and so must be defined after them.
class RecordingCore;

// The current traits, kept in one value struct that the inline setters overwrite without checking.
// A setting stays until it is set again, so it also applies to later primitives and not just the
// next one.
class RecordingTraits final : public AcGiDrawableTraits {
public:
  void setColor(std::uint16_t color) override;
  void setTrueColor(const AcCmEntityColor& color) override { values.color = color; }
  void setLayer(AcDbObjectId layerId) override { values.layerId = layerId; }
  void setLineType(AcDbObjectId linetypeId) override { values.lineTypeId = linetypeId; }
  // There is no matching getter here, so the marker has to be read from values directly.
  void setSelectionMarker(AcGsMarker marker) override { values.selectionMarker = marker; }
  void setFillType(AcGiFillType fillType) override { values.fillType = fillType; }
  void setLineWeight(AcDb::LineWeight lineWeight) override { values.lineWeight = lineWeight; }
  void setLineTypeScale(double scale) override { values.lineTypeScale = scale; }
  void setThickness(double thickness) override { values.thickness = thickness; }
  void setVisualStyle(AcDbObjectId visualStyleId) override { values.visualStyleId = visualStyleId; }
  void setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id) override;
  void setMaterial(AcDbObjectId materialId) override { values.materialId = materialId; }
  // Only the pointer is stored. The mapper stays the caller's and must outlive any use of the
  // recorded traits that follows it.
  void setMapper(const AcGiMapper* mapper) override { values.mapper = mapper; }
  void setSectionable(bool sectionable) override { values.sectionable = sectionable; }
  Acad::ErrorStatus setDrawFlags(std::uint32_t flags) override;
  Acad::ErrorStatus setShadowFlags(ShadowFlags flags) override;
  void setSelectionGeom(bool selectionGeom) override { values.selectionGeom = selectionGeom; }
  void setTransparency(const AcCmTransparency& transparency) override { values.transparency = transparency; }

  // The index is worked out by the values on request, whereas trueColor returns the stored colour
  // as it is.
  std::uint16_t color() const override { return values.colorIndex(); }
  AcCmEntityColor trueColor() const override { return values.color; }
  AcDbObjectId layerId() const override { return values.layerId; }
  AcDbObjectId lineTypeId() const override { return values.lineTypeId; }
  AcGiFillType fillType() const override { return values.fillType; }
  AcDb::LineWeight lineWeight() const override { return values.lineWeight; }
  double lineTypeScale() const override { return values.lineTypeScale; }
  double thickness() const override { return values.thickness; }
  AcDbObjectId visualStyle() const override { return values.visualStyleId; }
  // Gives back both halves of what setPlotStyleName takes: the type as the return value, the id
  // through the reference.
  AcDb::PlotStyleNameType getPlotStyleNameId(AcDbObjectId& id) const override;
  AcDbObjectId materialId() const override { return values.materialId; }
  const AcGiMapper* mapper() const override { return values.mapper; }
  bool sectionable() const override { return values.sectionable; }
  std::uint32_t drawFlags() const override { return values.drawFlags; }
  ShadowFlags shadowFlags() const override { return values.shadowFlags; }
  bool selectionGeom() const override { return values.selectionGeom; }
  AcCmTransparency transparency() const override { return values.transparency; }

  AcGiRecordedTraits values;
};

// Borrows the core through a pointer and owns nothing. Being a member of that core, it lives
// exactly as long as the core does.
class RecordingContext final : public AcGiContext {
public:
  explicit RecordingContext(RecordingCore& core) : mCore(&core) {}
  bool isPsOut() const override;
  bool isPlotGeneration() const override;
  AcDbDatabase* database() const override;
  bool isBoundaryClipping() const override;
  bool isNesting() const override;

private:
  RecordingCore* mCore;
};

class RecordingViewport final : public AcGiViewport {
public:
  explicit RecordingViewport(RecordingCore& core) : mCore(&core) {}
  void getModelToEyeTransform(AcGeMatrix3d& xform) const override;
  void getEyeToModelTransform(AcGeMatrix3d& xform) const override;
  void getWorldToEyeTransform(AcGeMatrix3d& xform) const override;
  void getEyeToWorldTransform(AcGeMatrix3d& xform) const override;
  // The view is always parallel. The two perspective calls below return false and leave the
  // caller's point unchanged, so code that ignores the result goes on with its original
  // coordinates.
  bool isPerspective() const override { return false; }
  bool doPerspective(AcGePoint3d&) const override { return false; }
  bool doInversePerspective(AcGePoint3d&) const override { return false; }
  void getNumPixelsInUnitSquare(const AcGePoint3d& worldPoint, AcGePoint2d& pixelArea,
                                bool includePerspective) const override;
  void getCameraLocation(AcGePoint3d& location) const override;
  void getCameraTarget(AcGePoint3d& target) const override;
  void getCameraUpVector(AcGeVector3d& upVector) const override;
  std::uintptr_t viewportId() const override;
  std::int16_t acadWindowId() const override;
  void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const override;
  bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;
  double linetypeScaleMultiplier() const override;
  double linetypeGenerationCriteria() const override;
  bool layerVisible(const AcDbObjectId& layerId) const override;
  AcGeVector3d viewDir() const override;

private:
  RecordingCore* mCore;
};

// The primitives of both geometries; viewport tells which draw they belong to.
template <class Base>
class RecordingGeometry : public Base {
public:
  // One template serves both geometries because their base interfaces differ while the primitives
  // are the same. The viewport flag is fixed here for the life of the object: false from the world
  // geometry, true from the viewport geometry.
  RecordingGeometry(RecordingCore& core, bool viewport) : mCore(&core), mViewport(viewport) {}

  void getModelToWorldTransform(AcGeMatrix3d& xform) const override;
  void getWorldToModelTransform(AcGeMatrix3d& xform) const override;
  bool pushModelTransform(const AcGeVector3d& normal) override;
  bool pushModelTransform(const AcGeMatrix3d& xform) override;
  bool popModelTransform() override;
  // The position, scale and orientation pushes have no pop of their own; popModelTransform is the
  // one transform pop in this class, so pops must come in the reverse order of all kinds of push
  // together.
  AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint3d& offset) override;
  AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior, const AcGePoint2d& offset) override;
  AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint3d& extents) override;
  AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior, const AcGePoint2d& extents) override;
  AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior behavior) override;

  bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override;
  bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const override;
  bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                   const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const override;
  bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                   AcGiArcType arcType) const override;
  bool ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                     double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                     AcGiArcType arcType) const override;
  using AcGiGeometry::polyline;
  // The using declaration above keeps the base's other polyline overloads reachable; without it
  // this override would hide them from calls made through this type.
  bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                AcGsMarker baseSubEntMarker) const override;
  bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const override;
  // Rows and columns count vertices, not faces. A mesh of 3 rows and 4 columns has 12 vertices, 2
  // * 3 = 6 faces and 3 * 3 + 4 * 2 = 17 edges, which sets how long the face and edge data arrays
  // must be.
  bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices, const AcGiEdgeData* edgeData,
            const AcGiFaceData* faceData, const AcGiVertexData* vertexData, bool autoGenerateNormals) const override;
  // The face list size counts integers, not faces: one quad is written 4, 0, 1, 2, 3 and has size
  // 5. A negative count marks a hole in the preceding face.
  bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
             const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
             const AcGiVertexData* vertexData, const resbuf* extraData, bool autoGenerateNormals) const override;
  bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction, double height,
            double width, double oblique, const ACHAR* message) const override;
  bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
            const ACHAR* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const override;
  bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const override;
  bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const override;
  bool draw(AcGiDrawable* drawable) const override;
  bool pushClipBoundary(AcGiClipBoundary* boundary) override;
  // Returns nothing, so unlike popModelTransform it cannot tell the caller that a pop had no
  // matching push.
  void popClipBoundary() override;
  // The 2 in the parameter is not enforced by the language, since the array decays to a pointer;
  // the caller must supply two points.
  bool worldLine(const AcGePoint3d points[2]) override;
  bool polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals,
                 const AcGsMarker* subEntMarkers) const override;

protected:
  // Primitives are const methods yet can still record, because constness covers this pointer and
  // not the core it points to.
  RecordingCore* mCore;
  bool mViewport;
};

class RecordingWorldGeometry final : public RecordingGeometry<AcGiWorldGeometry> {
public:
  explicit RecordingWorldGeometry(RecordingCore& core) : RecordingGeometry(core, false) {}
  // Extents given ahead do not change what is recorded.
  void setExtents(AcGePoint3d*) const override {}
};

class RecordingViewportGeometry final : public RecordingGeometry<AcGiViewportGeometry> {
public:
  explicit RecordingViewportGeometry(RecordingCore& core) : RecordingGeometry(core, true) {}
  // The Eye variants take eye coordinates and the Dc variants display coordinates, unlike the
  // inherited primitives, whose points are in model coordinates.
  bool polylineEye(std::uint32_t numPoints, const AcGePoint3d* points) const override;
  bool polygonEye(std::uint32_t numPoints, const AcGePoint3d* points) const override;
  bool polylineDc(std::uint32_t numPoints, const AcGePoint3d* points) const override;
  bool polygonDc(std::uint32_t numPoints, const AcGePoint3d* points) const override;
};

// Holds the answers common to world and viewport drawing, so both contexts of a core report the
// same regeneration type, deviations and traits.
template <class Base>
class RecordingDraw : public Base {
public:
  explicit RecordingDraw(RecordingCore& core) : mCore(&core) {}
  AcGiRegenType regenType() const override;
  bool regenAbort() const override;
  // Hands out a modifiable reference from a const method, which works because the traits live in
  // the core. World and viewport drawing share that one object.
  AcGiSubEntityTraits& subEntityTraits() const override;
  bool isDragging() const override;
  AcGiContext* context() const override;
  double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
  std::uint32_t numberOfIsolines() const override;

protected:
  RecordingCore* mCore;
};

class RecordingWorldDraw final : public RecordingDraw<AcGiWorldDraw> {
public:
  using RecordingDraw::RecordingDraw;
  AcGiGeometry* rawGeometry() const override;
  AcGiWorldGeometry& geometry() const override;
};

class RecordingViewportDraw final : public RecordingDraw<AcGiViewportDraw> {
public:
  using RecordingDraw::RecordingDraw;
  AcGiGeometry* rawGeometry() const override;
  AcGiViewportGeometry& geometry() const override;
  AcGiViewport& viewport() const override;
  std::uint32_t sequenceNumber() const override;
  // Accepts any id, so a drawable that checks a remembered viewport id is never told that it is
  // stale.
  bool isValidId(std::uintptr_t) const override { return true; }
  AcDbObjectId viewportObjectId() const override;
};

// Owns the recording and the state behind the interfaces. It must stay at one address while in
// use, because its helper members keep pointers to it.
class RecordingCore {
public:
  RecordingCore();

  // The model transform in force and its inverse (the identity for a singular one).
  AcGeMatrix3d modelToWorld() const { return transforms.empty() ? AcGeMatrix3d() : transforms.back(); }
  // A transform that scales z by 0 has no inverse, so here the identity comes back and going to
  // world and back does not restore the point.
  AcGeMatrix3d worldToModel() const;
  // Stores the accumulated product, so the last entry alone is the full transform. The new matrix
  // applies to points first: after a move by 10 in x, pushing a scale of 2 takes x = 1 to 2 and
  // then to 12.
  void pushTransform(const AcGeMatrix3d& xform) { transforms.push_back(modelToWorld() * xform); }
  bool popTransform();

  // Without a budget this is never true. A budget of 3 is not aborted, one of 0 is.
  bool aborted() const { return abortBudget.has_value() && *abortBudget == 0; }
  // A primitive of the kind with the traits, transforms and nesting in force.
  AcGiRecordedPrimitive make(AcGiRecordedPrimitive::Kind kind, bool viewport) const;
  // Keeps the primitive; answers the primitive's answer (true once aborted, nothing kept).
  bool add(AcGiRecordedPrimitive primitive);

  // A drawable drawn as the host does; nested below a kDraw primitive when nested.
  bool drawDrawable(AcGiDrawable* drawable, bool nested, bool viewport);

  // These helpers are constructed before the vectors and settings below, so their constructors may
  // only keep the core's address and must not use its state.
  RecordingTraits traits;
  RecordingContext context{*this};
  RecordingViewport viewportObject{*this};
  RecordingWorldGeometry worldGeometry{*this};
  RecordingViewportGeometry viewportGeometry{*this};
  RecordingWorldDraw worldDraw{*this};
  RecordingViewportDraw viewportDraw{*this};

  std::vector<AcGiRecordedPrimitive> primitives;
  // Entries are accumulated transforms, not the single matrices pushed; empty means the identity.
  std::vector<AcGeMatrix3d> transforms;
  // Boundaries are held by value, not as the pointers that pushClipBoundary receives.
  std::vector<AcGiClipBoundary> clips;
  // Transforms below this count belong to an outer drawable; its nested drawables cannot pop them.
  std::size_t transformFloor = 0;
  int depth = 0;

  AcGiRegenType regenType = kAcGiStandardDisplay;
  // A deviation is the largest allowed gap between a curve and its chords. At 0.5, a circle of
  // radius 10 needs about 10 segments; smaller values need more.
  std::array<double, 5> deviations{0.5, 0.5, 0.5, 0.5, 0.5};
  std::uint32_t isolines = 4;
  bool dragging = false;
  bool plotGeneration = false;
  bool psOut = false;
  // Borrowed and null until set; the core does not delete it.
  AcDbDatabase* database = nullptr;
  std::optional<std::size_t> abortBudget;
  AcGiRecordingView view;
};

}  // namespace qenacad::gi
