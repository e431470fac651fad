/*
 * Turns drawing calls made through the AcGi interfaces into a list of primitives that can be read
 * afterwards. The world and viewport contexts, their geometry objects and the traits share one
 * RecordingCore, so a colour or transform set through one is seen by the others. A geometry call
 * takes a primitive from make, which stamps it with the current state, fills in its arguments and
 * hands it to add. For calls that record, a result of true means stop, not success. drawDrawable
 * runs a drawable's own drawing methods and puts the transform and clip stacks back afterwards.
 */
#include "RecordingCore.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGiDrawable.h>

#include <cmath>
#include <cwchar>
#include <utility>

namespace qenacad::gi {

namespace {

using Kind = AcGiRecordedPrimitive::Kind;

// Nested draws deeper than this are taken as a drawable drawing itself without end.
constexpr int kMaxNesting = 64;

// A nested drawable's by-block colour, linetype and line weight are those of the drawable it
// is drawn in: the traits in force before its setAttributes.
void inheritByBlock(AcGiRecordedTraits& traits, const AcGiRecordedTraits& outer) {
  if (traits.color.isByBlock()) traits.color = outer.color;
  if (traits.lineWeight == AcDb::kLnWtByBlock) traits.lineWeight = outer.lineWeight;
  // The by-block linetype is an object of a database, so it is looked up in the one the id belongs
  // to. An id without a database is left as it is.
  const AcDbDatabase* db = traits.lineTypeId.database();
  if (db != nullptr && traits.lineTypeId == db->byBlockLinetype()) traits.lineTypeId = outer.lineTypeId;
}

// A null array becomes an empty vector, so readers test an index against size() instead of testing
// for null. A non-null array must hold at least count elements.
template <class T>
std::vector<T> copyOf(const T* data, std::size_t count) {
  return data != nullptr ? std::vector<T>(data, data + count) : std::vector<T>();
}

// Attribute arrays the caller left out stay empty here, so a single primitive can carry, say,
// colours for its edges but no layers. The entries keep the caller's order, and the edge number is
// the only link between an entry and its edge.
AcGiRecordedEdgeData copyOf(const AcGiEdgeData& data, std::size_t edges) {
  AcGiRecordedEdgeData copy;
  copy.colors = copyOf(data.colors(), edges);
  copy.trueColors = copyOf(data.trueColors(), edges);
  copy.layers = copyOf(data.layerIds(), edges);
  copy.lineTypes = copyOf(data.linetypeIds(), edges);
  copy.selectionMarkers = copyOf(data.selectionMarkers(), edges);
  copy.visibility = copyOf(data.visibility(), edges);
  return copy;
}

AcGiRecordedFaceData copyOf(const AcGiFaceData& data, std::size_t faces) {
  AcGiRecordedFaceData copy;
  copy.colors = copyOf(data.colors(), faces);
  copy.trueColors = copyOf(data.trueColors(), faces);
  copy.layers = copyOf(data.layerIds(), faces);
  copy.selectionMarkers = copyOf(data.selectionMarkers(), faces);
  copy.normals = copyOf(data.normals(), faces);
  copy.visibility = copyOf(data.visibility(), faces);
  copy.materials = copyOf(data.materials(), faces);
  copy.transparency = copyOf(data.transparency(), faces);
  return copy;
}

AcGiRecordedVertexData copyOf(const AcGiVertexData& data, std::size_t vertices) {
  AcGiRecordedVertexData copy;
  copy.normals = copyOf(data.normals(), vertices);
  copy.orientation = data.orientationFlag();
  copy.trueColors = copyOf(data.trueColors(), vertices);
  return copy;
}

// The lengths come from the primitive itself, so rows and columns, or the face list, and the
// points must already be stored in it. Called earlier, the counts would be zero and the caller's
// data would be lost.
void copyData(AcGiRecordedPrimitive& p, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
              const AcGiVertexData* vertexData) {
  if (edgeData != nullptr) p.edgeData = copyOf(*edgeData, p.edgeCount());
  if (faceData != nullptr) p.faceData = copyOf(*faceData, p.faceCount());
  if (vertexData != nullptr) p.vertexData = copyOf(*vertexData, p.points.size());
}

// Loops of a shell's face list: each a non-zero count and that many indices of existing vertices.
bool validFaceList(std::uint32_t numVertices, std::uint32_t size, const std::int32_t* faceList) {
  if (faceList == nullptr) return size == 0;
  std::uint32_t i = 0;
  while (i < size) {
    // Widened to 64 bits before the sign is dropped, because the smallest 32-bit value has no
    // positive counterpart in 32 bits.
    const std::int64_t count = std::llabs(std::int64_t(faceList[i]));
    if (count == 0 || i + 1 + count > size) return false;
    for (std::int64_t k = 1; k <= count; ++k) {
      const std::int32_t index = faceList[i + k];
      if (index < 0 || std::uint32_t(index) >= numVertices) return false;
    }
    i += std::uint32_t(count) + 1;
  }
  return true;
}

// A negative length means the text up to its terminator. Otherwise the shorter of the two lengths
// counts: "Door" with length 2 gives "Do", and with length 9 still gives "Door".
std::wstring messageOf(const ACHAR* message, std::int32_t length) {
  if (length < 0) return std::wstring(message);
  return std::wstring(message, std::wcslen(message) < std::size_t(length) ? std::wcslen(message) : std::size_t(length));
}

}  // namespace

// ---- traits

void RecordingTraits::setColor(std::uint16_t color) {
  // An index outside 0..257 leaves the colour as it was.
  if (color <= AcCmEntityColor::kACInone) values.color.setColorIndex(static_cast<std::int16_t>(color));
}

void RecordingTraits::setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id) {
  values.plotStyleType = type;
  values.plotStyleId = id;
}

// Both parts of the plot style come back together: the type as the result and the id through the
// argument. The id is written whatever the type is.
AcDb::PlotStyleNameType RecordingTraits::getPlotStyleNameId(AcDbObjectId& id) const {
  id = values.plotStyleId;
  return values.plotStyleType;
}

Acad::ErrorStatus RecordingTraits::setDrawFlags(std::uint32_t flags) {
  values.drawFlags = flags;
  return Acad::eOk;
}

Acad::ErrorStatus RecordingTraits::setShadowFlags(ShadowFlags flags) {
  values.shadowFlags = flags;
  return Acad::eOk;
}

// ---- context and viewport

bool RecordingContext::isPsOut() const { return mCore->psOut; }
bool RecordingContext::isPlotGeneration() const { return mCore->plotGeneration; }
// A database set on the recording wins; without one, the host application's working database is
// asked for again on each call, so a later change of it is followed.
AcDbDatabase* RecordingContext::database() const {
  return mCore->database != nullptr ? mCore->database : acdbHostApplicationServices()->workingDatabase();
}
bool RecordingContext::isBoundaryClipping() const { return !mCore->clips.empty(); }
// The depth grows in nested draws only. A drawable passed straight to AcGiRecording::draw is
// therefore not nesting, while one it draws through its geometry is.
bool RecordingContext::isNesting() const { return mCore->depth > 0; }

void RecordingViewport::getModelToEyeTransform(AcGeMatrix3d& xform) const {
  // The right-hand matrix acts first: model to world, then world to eye.
  xform = mCore->view.worldToEye() * mCore->modelToWorld();
}
void RecordingViewport::getEyeToModelTransform(AcGeMatrix3d& xform) const {
  // The reverse of getModelToEyeTransform, built from the two inverses in opposite order. When the
  // model transform cannot be inverted, worldToModel supplies the identity, and the result is then
  // just eye to world.
  xform = mCore->worldToModel() * mCore->view.worldToEye().inverse();
}
void RecordingViewport::getWorldToEyeTransform(AcGeMatrix3d& xform) const { xform = mCore->view.worldToEye(); }
void RecordingViewport::getEyeToWorldTransform(AcGeMatrix3d& xform) const {
  xform = mCore->view.worldToEye().inverse();
}
// The point is ignored: the view holds one pixel density for the whole picture, so the answer does
// not vary with distance from the camera.
void RecordingViewport::getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& pixelArea, bool) const {
  pixelArea = mCore->view.pixelsInUnitSquare;
}
void RecordingViewport::getCameraLocation(AcGePoint3d& location) const { location = mCore->view.cameraLocation; }
void RecordingViewport::getCameraTarget(AcGePoint3d& target) const { target = mCore->view.cameraTarget; }
void RecordingViewport::getCameraUpVector(AcGeVector3d& upVector) const { upVector = mCore->view.cameraUpVector; }
std::uintptr_t RecordingViewport::viewportId() const { return mCore->view.viewportId; }
std::int16_t RecordingViewport::acadWindowId() const { return mCore->view.windowId; }
void RecordingViewport::getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const {
  lowerLeft = mCore->view.dcLowerLeft;
  upperRight = mCore->view.dcUpperRight;
}
// The two distances are filled in even when their planes are off, so a caller has to look at the
// flags before using them. The result is true when at least one plane is on.
bool RecordingViewport::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                                  double& back) const {
  const AcGiRecordingView& view = mCore->view;
  clipFront = view.clipFront;
  clipBack = view.clipBack;
  front = view.frontClip;
  back = view.backClip;
  return view.clipFront || view.clipBack;
}
double RecordingViewport::linetypeScaleMultiplier() const { return mCore->view.linetypeScaleMultiplier; }
double RecordingViewport::linetypeGenerationCriteria() const { return mCore->view.linetypeGenerationCriteria; }
// The view lists what is hidden, so a layer it has never heard of counts as visible.
bool RecordingViewport::layerVisible(const AcDbObjectId& layerId) const {
  return mCore->view.hiddenLayers.count(layerId) == 0;
}
AcGeVector3d RecordingViewport::viewDir() const { return mCore->view.viewDirection(); }

// ---- geometry

template <class Base>
void RecordingGeometry<Base>::getModelToWorldTransform(AcGeMatrix3d& xform) const {
  xform = mCore->modelToWorld();
}

template <class Base>
void RecordingGeometry<Base>::getWorldToModelTransform(AcGeMatrix3d& xform) const {
  xform = mCore->worldToModel();
}

template <class Base>
bool RecordingGeometry<Base>::pushModelTransform(const AcGeVector3d& normal) {
  // A zero vector gives no plane. Nothing is pushed in that case, so the caller must not pop after
  // a false result, or it would take off an earlier transform.
  if (normal.isZeroLength()) return false;
  mCore->pushTransform(AcGeMatrix3d::planeToWorld(normal));
  return true;
}

template <class Base>
bool RecordingGeometry<Base>::pushModelTransform(const AcGeMatrix3d& xform) {
  mCore->pushTransform(xform);
  return true;
}

template <class Base>
bool RecordingGeometry<Base>::popModelTransform() {
  return mCore->popTransform();
}

// The recording has no device: every behaviour is taken in drawing units.
template <class Base>
AcGeMatrix3d RecordingGeometry<Base>::pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint3d& offset) {
  const AcGeMatrix3d xform = AcGeMatrix3d::translation(offset.asVector());
  mCore->pushTransform(xform);
  return xform;
}

template <class Base>
AcGeMatrix3d RecordingGeometry<Base>::pushPositionTransform(AcGiPositionTransformBehavior behavior,
                                                            const AcGePoint2d& offset) {
  return pushPositionTransform(behavior, AcGePoint3d(offset.x, offset.y, 0.0));
}

template <class Base>
AcGeMatrix3d RecordingGeometry<Base>::pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint3d& extents) {
  // Starts as the identity and replaces the diagonal, so extents (2, 3, 1) double x, triple y and
  // leave z alone.
  AcGeMatrix3d xform;
  xform(0, 0) = extents.x;
  xform(1, 1) = extents.y;
  xform(2, 2) = extents.z;
  mCore->pushTransform(xform);
  return xform;
}

template <class Base>
AcGeMatrix3d RecordingGeometry<Base>::pushScaleTransform(AcGiScaleTransformBehavior behavior,
                                                         const AcGePoint2d& extents) {
  // A z factor of 1 keeps heights unchanged; a 0 here would flatten the model and make its
  // transform impossible to invert.
  return pushScaleTransform(behavior, AcGePoint3d(extents.x, extents.y, 1.0));
}

template <class Base>
AcGeMatrix3d RecordingGeometry<Base>::pushOrientationTransform(AcGiOrientationTransformBehavior) {
  // An identity is pushed although it changes nothing, so that the caller's matching pop removes
  // this entry and not an earlier one.
  const AcGeMatrix3d xform;
  mCore->pushTransform(xform);
  return xform;
}

template <class Base>
bool RecordingGeometry<Base>::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kCircle, mViewport);
  p.center = center;
  p.radius = radius;
  p.normal = normal;
  return mCore->add(std::move(p));
}

// The three points are kept even when the circle is found, so a reader can get at the original
// input as well as the derived centre, radius and normal.
template <class Base>
bool RecordingGeometry<Base>::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                     const AcGePoint3d& third) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kCircle, mViewport);
  p.threePoint = true;
  p.points = {first, second, third};
  AcGeCircArc3d arc;
  if (arc.set(first, second, third) == AcGe::kOk) {
    p.center = arc.center();
    p.radius = arc.radius();
    p.normal = arc.normal();
  } else {
    // The points fix no circle, for example because they lie on one line. Centre, radius and
    // normal are not set, so readers must test this flag before using them and fall back on the
    // points.
    p.degenerate = true;
  }
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                                          const AcGeVector3d& startVector, double sweepAngle,
                                          AcGiArcType arcType) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kCircularArc, mViewport);
  p.center = center;
  p.radius = radius;
  p.normal = normal;
  p.startVector = startVector;
  p.sweepAngle = sweepAngle;
  p.arcType = arcType;
  return mCore->add(std::move(p));
}

// Stores a three-point arc in the same terms as the centre form, so readers need one way of
// drawing both. As with the circle, the derived values are valid only while degenerate is not set.
template <class Base>
bool RecordingGeometry<Base>::circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                                          AcGiArcType arcType) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kCircularArc, mViewport);
  p.threePoint = true;
  p.points = {start, point, end};
  p.arcType = arcType;
  AcGeCircArc3d arc;
  if (arc.set(start, point, end) == AcGe::kOk) {
    p.center = arc.center();
    p.radius = arc.radius();
    p.normal = arc.normal();
    p.startVector = start - arc.center();
    // The start vector already fixes where the arc begins, so only the difference of the two
    // angles is needed. From 0.5 to 2.0, for example, the sweep is 1.5 radians.
    p.sweepAngle = arc.endAng() - arc.startAng();
  } else {
    p.degenerate = true;
  }
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal,
                                            double majorAxisLength, double minorAxisLength, double startAngle,
                                            double endAngle, double tiltAngle, AcGiArcType arcType) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kEllipticalArc, mViewport);
  p.center = center;
  p.normal = normal;
  p.majorAxisLength = majorAxisLength;
  p.minorAxisLength = minorAxisLength;
  p.startAngle = startAngle;
  p.endAngle = endAngle;
  p.tiltAngle = tiltAngle;
  p.arcType = arcType;
  return mCore->add(std::move(p));
}

// No points at all is accepted, with or without a pointer, and is recorded as an empty polyline;
// only a null pointer with a non-zero count is refused. The normal is stored only if the caller
// gave one, so its absence stays visible to readers.
template <class Base>
bool RecordingGeometry<Base>::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                                       AcGsMarker baseSubEntMarker) const {
  if (points == nullptr && numPoints > 0) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kPolyline, mViewport);
  p.points = copyOf(points, numPoints);
  if (normal != nullptr) p.normal = *normal;
  p.baseSubEntMarker = baseSubEntMarker;
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const {
  if (points == nullptr && numPoints > 0) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kPolygon, mViewport);
  p.points = copyOf(points, numPoints);
  return mCore->add(std::move(p));
}

// One row or one column is enough to be recorded: such a mesh has edges but no faces. The edge,
// face and vertex data are copied last because their lengths come from the rows, columns and
// points stored before.
template <class Base>
bool RecordingGeometry<Base>::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                                   const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                   const AcGiVertexData* vertexData, bool autoGenerateNormals) const {
  // Widened before multiplying, since 70000 by 70000 vertices make 4,900,000,000, which a 32-bit
  // product cannot hold.
  const std::size_t count = std::size_t(rows) * columns;
  if (count == 0 || vertices == nullptr) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kMesh, mViewport);
  p.rows = rows;
  p.columns = columns;
  p.points = copyOf(vertices, count);
  p.autoGenerateNormals = autoGenerateNormals;
  copyData(p, edgeData, faceData, vertexData);
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::shell(std::uint32_t numVertices, const AcGePoint3d* vertices,
                                    std::uint32_t faceListSize, const std::int32_t* faceList,
                                    const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                    const AcGiVertexData* vertexData, const resbuf*, bool autoGenerateNormals) const {
  // The list is checked before anything is recorded, because edgeCount, faceCount and the drawing
  // of shells index by its entries. A refusal returns false, which lets the caller carry on
  // drawing.
  if ((vertices == nullptr && numVertices > 0) || !validFaceList(numVertices, faceListSize, faceList)) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kShell, mViewport);
  p.points = copyOf(vertices, numVertices);
  p.faceList = copyOf(faceList, faceListSize);
  p.autoGenerateNormals = autoGenerateNormals;
  copyData(p, edgeData, faceData, vertexData);
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                   const AcGeVector3d& direction, double height, double width, double oblique,
                                   const ACHAR* message) const {
  if (message == nullptr) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kText, mViewport);
  p.position = position;
  p.normal = normal;
  p.direction = direction;
  p.height = height;
  p.widthFactor = width;
  p.oblique = oblique;
  p.message = message;
  return mCore->add(std::move(p));
}

// Size, width factor and slant come from the text style here, while the other overload takes them
// as arguments. They are copied into the same fields, so readers find them in one place; the style
// is kept whole beside them.
template <class Base>
bool RecordingGeometry<Base>::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                   const AcGeVector3d& direction, const ACHAR* message, std::int32_t length, bool raw,
                                   const AcGiTextStyle& textStyle) const {
  if (message == nullptr) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kText, mViewport);
  p.position = position;
  p.normal = normal;
  p.direction = direction;
  p.message = messageOf(message, length);
  p.raw = raw;
  p.textStyle = textStyle;
  p.height = textStyle.textSize();
  p.widthFactor = textStyle.xScale();
  p.oblique = textStyle.obliquingAngle();
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::xline(const AcGePoint3d& first, const AcGePoint3d& second) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kXline, mViewport);
  // Both points lie on the line. The second is a point, not a direction, so the direction is the
  // difference of the two.
  p.points = {first, second};
  return mCore->add(std::move(p));
}

template <class Base>
bool RecordingGeometry<Base>::ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const {
  AcGiRecordedPrimitive p = mCore->make(Kind::kRay, mViewport);
  p.points = {basePoint, throughPoint};
  return mCore->add(std::move(p));
}

// Going through the core with nested set is what puts a draw record ahead of the drawable's own
// primitives and keeps its trait changes from leaking out.
template <class Base>
bool RecordingGeometry<Base>::draw(AcGiDrawable* drawable) const {
  return mCore->drawDrawable(drawable, true, mViewport);
}

// The boundary is copied, so the caller's object may go away after the call. Primitives recorded
// from now on carry the new stack height as their clipDepth.
template <class Base>
bool RecordingGeometry<Base>::pushClipBoundary(AcGiClipBoundary* boundary) {
  if (boundary == nullptr) return false;
  mCore->clips.push_back(*boundary);
  return true;
}

template <class Base>
void RecordingGeometry<Base>::popClipBoundary() {
  if (!mCore->clips.empty()) mCore->clips.pop_back();
}

// The points are already in world coordinates, so the model transform that make put into
// pointsToWorld is replaced by the identity. The transform in force can still be read from
// modelToWorld.
template <class Base>
bool RecordingGeometry<Base>::worldLine(const AcGePoint3d points[2]) {
  if (points == nullptr) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kWorldLine, mViewport);
  p.points = {points[0], points[1]};
  p.pointsToWorld = AcGeMatrix3d();
  return mCore->add(std::move(p));
}

// Normals and markers are optional and run parallel to the points. If left out, their vectors stay
// empty.
template <class Base>
bool RecordingGeometry<Base>::polypoint(std::uint32_t numPoints, const AcGePoint3d* points,
                                        const AcGeVector3d* normals, const AcGsMarker* subEntMarkers) const {
  if (points == nullptr && numPoints > 0) return false;
  AcGiRecordedPrimitive p = mCore->make(Kind::kPolypoint, mViewport);
  p.points = copyOf(points, numPoints);
  p.normals = copyOf(normals, numPoints);
  p.markers = copyOf(subEntMarkers, numPoints);
  return mCore->add(std::move(p));
}

// The template bodies live here and not in the header, so they have to be instantiated here for
// the two bases in use. A third base would need its own line, or its methods would be missing at
// link time.
template class RecordingGeometry<AcGiWorldGeometry>;
template class RecordingGeometry<AcGiViewportGeometry>;

namespace {

// Shared by the four viewport calls whose points are not in model coordinates. The pushed model
// transforms play no part in pointsToWorld, which is built from the view as it stands at this
// moment; changing the view later does not move what was recorded.
bool eyeOrDevice(RecordingCore& core, Kind kind, std::uint32_t numPoints, const AcGePoint3d* points) {
  if (points == nullptr && numPoints > 0) return false;
  AcGiRecordedPrimitive p = core.make(kind, true);
  p.points = copyOf(points, numPoints);
  const AcGeMatrix3d eyeToWorld = core.view.worldToEye().inverse();
  const bool device = kind == Kind::kPolylineDc || kind == Kind::kPolygonDc;
  // Device points go to eye coordinates first and from there to the world, since the right-hand
  // matrix acts first.
  p.pointsToWorld = device ? eyeToWorld * core.view.deviceToEye() : eyeToWorld;
  return core.add(std::move(p));
}

}  // namespace

bool RecordingViewportGeometry::polylineEye(std::uint32_t numPoints, const AcGePoint3d* points) const {
  return eyeOrDevice(*mCore, Kind::kPolylineEye, numPoints, points);
}
bool RecordingViewportGeometry::polygonEye(std::uint32_t numPoints, const AcGePoint3d* points) const {
  return eyeOrDevice(*mCore, Kind::kPolygonEye, numPoints, points);
}
bool RecordingViewportGeometry::polylineDc(std::uint32_t numPoints, const AcGePoint3d* points) const {
  return eyeOrDevice(*mCore, Kind::kPolylineDc, numPoints, points);
}
bool RecordingViewportGeometry::polygonDc(std::uint32_t numPoints, const AcGePoint3d* points) const {
  return eyeOrDevice(*mCore, Kind::kPolygonDc, numPoints, points);
}

// ---- draw contexts

template <class Base>
AcGiRegenType RecordingDraw<Base>::regenType() const {
  return mCore->regenType;
}
template <class Base>
bool RecordingDraw<Base>::regenAbort() const {
  return mCore->aborted();
}
template <class Base>
AcGiSubEntityTraits& RecordingDraw<Base>::subEntityTraits() const {
  return mCore->traits;
}
template <class Base>
bool RecordingDraw<Base>::isDragging() const {
  return mCore->dragging;
}
template <class Base>
AcGiContext* RecordingDraw<Base>::context() const {
  return &mCore->context;
}
template <class Base>
double RecordingDraw<Base>::deviation(AcGiDeviationType type, const AcGePoint3d&) const {
  const auto index = static_cast<std::size_t>(type);
  // A type beyond the table gets the deviation for curves. The point is ignored, so the answer is
  // the same all over the drawing.
  return index < mCore->deviations.size() ? mCore->deviations[index] : mCore->deviations[kAcGiMaxDevForCurve];
}
template <class Base>
std::uint32_t RecordingDraw<Base>::numberOfIsolines() const {
  return mCore->isolines;
}

template class RecordingDraw<AcGiWorldDraw>;
template class RecordingDraw<AcGiViewportDraw>;

AcGiGeometry* RecordingWorldDraw::rawGeometry() const { return &mCore->worldGeometry; }
AcGiWorldGeometry& RecordingWorldDraw::geometry() const { return mCore->worldGeometry; }

AcGiGeometry* RecordingViewportDraw::rawGeometry() const { return &mCore->viewportGeometry; }
AcGiViewportGeometry& RecordingViewportDraw::geometry() const { return mCore->viewportGeometry; }
AcGiViewport& RecordingViewportDraw::viewport() const { return mCore->viewportObject; }
std::uint32_t RecordingViewportDraw::sequenceNumber() const { return mCore->view.sequenceNumber; }
AcDbObjectId RecordingViewportDraw::viewportObjectId() const { return mCore->view.viewportObjectId; }

// ---- core

RecordingCore::RecordingCore() = default;

// A transform that flattens the model, such as a scale with a zero factor, has no inverse; the
// identity is returned for it, so callers always get a usable matrix.
AcGeMatrix3d RecordingCore::worldToModel() const {
  AcGeMatrix3d inverse;
  return modelToWorld().inverse(inverse, AcGeContext::gTol.equalPoint()) ? inverse : AcGeMatrix3d();
}

// Entries below the floor belong to whoever started the current draw. With 2 transforms pushed
// before a draw the floor is 2, so the drawable can pop what it adds itself, but a further pop
// returns false.
bool RecordingCore::popTransform() {
  if (transforms.size() <= transformFloor) return false;
  transforms.pop_back();
  return true;
}

// Copies the state by value, so later changes to traits or stacks do not reach primitives already
// made. pointsToWorld starts as the model transform, and calls with world, eye or device points
// overwrite it before add.
AcGiRecordedPrimitive RecordingCore::make(AcGiRecordedPrimitive::Kind kind, bool viewport) const {
  AcGiRecordedPrimitive p;
  p.kind = kind;
  p.viewportGeometry = viewport;
  p.depth = depth;
  p.clipDepth = clips.size();
  p.traits = traits.values;
  p.modelToWorld = modelToWorld();
  p.pointsToWorld = p.modelToWorld;
  return p;
}

// Once the recording is aborted, nothing more is stored and the true result tells the drawing code
// to stop. Each stored primitive takes one from the budget: after abortAfter(3), three of them
// bring it from 3 to 0. Draw records for nested drawables count too.
bool RecordingCore::add(AcGiRecordedPrimitive primitive) {
  if (aborted()) return true;
  primitives.push_back(std::move(primitive));
  if (abortBudget) --*abortBudget;
  return false;
}

// Draws one drawable with the state in force. A nested draw is recorded itself, ahead of its
// contents, and gets its traits undone at the end; a top-level one leaves no record and its traits
// stay in force. Transforms and clip boundaries are put back in both cases. The result is what
// worldDraw returned, false for a null or invisible drawable, and true when the draw was cut
// short.
bool RecordingCore::drawDrawable(AcGiDrawable* drawable, bool nested, bool viewport) {
  if (drawable == nullptr) return false;
  if (aborted() || depth >= kMaxNesting) return true;
  std::size_t drawIndex = 0;
  if (nested) {
    // Made before the depth goes up, so this record carries the depth of the surrounding draw and
    // the drawable's contents carry one more.
    AcGiRecordedPrimitive p = make(Kind::kDraw, viewport);
    p.drawable = drawable;
    if (const auto* solid = dynamic_cast<const AcDb3dSolid*>(drawable)) {
      p.solid = std::make_shared<AcDb3dSolid>();
      p.solid->setBody(solid->body());
    }
    if (add(std::move(p))) return true;
    // An index is kept rather than a pointer, because primitives recorded by the drawable can make
    // the vector grow and move its elements.
    drawIndex = primitives.size() - 1;
  }

  // What the drawable changes stays with it: traits (when nested), transforms, clip boundaries.
  const AcGiRecordedTraits savedTraits = traits.values;
  const std::vector<AcGeMatrix3d> savedTransforms = transforms;
  const std::vector<AcGiClipBoundary> savedClips = clips;
  // Everything pushed so far now lies below the floor, which stops an unbalanced pop in the
  // drawable from uncovering the wrong transform. The old floor comes back at the end, so nested
  // draws stack up properly.
  const std::size_t savedFloor = std::exchange(transformFloor, transforms.size());
  if (nested) ++depth;

  const std::uint32_t attributes = drawable->setAttributes(&traits);
  // Has to run after setAttributes, which is where the drawable may choose by-block values, and
  // before it draws, so that its primitives are stamped with the resolved ones.
  if (nested) inheritByBlock(traits.values, savedTraits);
  bool result = false;
  if ((attributes & AcGiDrawable::kDrawableIsInvisible) == 0) {
    result = drawable->worldDraw(&worldDraw);
    // A worldDraw result of false asks for drawing per viewport; true means the drawable is
    // finished. After an abort the second pass is skipped.
    if (!result && !aborted()) drawable->viewportDraw(&viewportDraw);
  }

  transforms = savedTransforms;
  clips = savedClips;
  transformFloor = savedFloor;
  if (nested) {
    --depth;
    traits.values = savedTraits;
    // These two are known only now, after the contents were drawn, so the record made at the start
    // is completed here.
    primitives[drawIndex].attributes = attributes;
    primitives[drawIndex].drawResult = result;
  }
  return result;
}

}  // namespace qenacad::gi

// ---- AcGiRecording

using qenacad::gi::RecordingCore;

AcGiRecording::AcGiRecording() : mCore(std::make_unique<RecordingCore>()) {}
AcGiRecording::~AcGiRecording() = default;

AcGiWorldDraw& AcGiRecording::worldDraw() { return mCore->worldDraw; }
AcGiViewportDraw& AcGiRecording::viewportDraw() { return mCore->viewportDraw; }

// Not nested: what the drawable sets in its attributes can be read from currentTraits afterwards
// and also applies to the next draw, unless resetTraits is called in between.
bool AcGiRecording::draw(AcGiDrawable* drawable) { return mCore->drawDrawable(drawable, false, false); }

const std::vector<AcGiRecordedPrimitive>& AcGiRecording::primitives() const { return mCore->primitives; }

// The pointers lead into the recording's own vector, so drawing more or calling clear makes them
// invalid. The order of recording is kept.
std::vector<const AcGiRecordedPrimitive*> AcGiRecording::primitives(AcGiRecordedPrimitive::Kind kind) const {
  std::vector<const AcGiRecordedPrimitive*> found;
  for (const AcGiRecordedPrimitive& p : mCore->primitives)
    if (p.kind == kind) found.push_back(&p);
  return found;
}

// Forgets what was drawn but keeps the settings: view, regen type, deviations, database and abort
// budget stay. It must not be called from inside a draw, because a nested draw still writes its
// result into its record when it ends.
void AcGiRecording::clear() {
  mCore->primitives.clear();
  mCore->transforms.clear();
  mCore->clips.clear();
  // With the stack empty, a floor left above zero would make popTransform refuse entries pushed
  // later.
  mCore->transformFloor = 0;
  resetTraits();
}

AcGiSubEntityTraits& AcGiRecording::traits() { return mCore->traits; }
const AcGiRecordedTraits& AcGiRecording::currentTraits() const { return mCore->traits.values; }
void AcGiRecording::resetTraits() { mCore->traits.values = AcGiRecordedTraits(); }
AcGeMatrix3d AcGiRecording::modelToWorld() const { return mCore->modelToWorld(); }

void AcGiRecording::setRegenType(AcGiRegenType regenType) { mCore->regenType = regenType; }
AcGiRegenType AcGiRecording::regenType() const { return mCore->regenType; }
void AcGiRecording::setDeviation(double deviation) { mCore->deviations.fill(deviation); }
void AcGiRecording::setDeviation(AcGiDeviationType type, double deviation) {
  const auto index = static_cast<std::size_t>(type);
  // A type outside the table is ignored, in contrast to reading, where it gets the value for
  // curves.
  if (index < mCore->deviations.size()) mCore->deviations[index] = deviation;
}
void AcGiRecording::setNumberOfIsolines(std::uint32_t isolines) { mCore->isolines = isolines; }
void AcGiRecording::setDragging(bool dragging) { mCore->dragging = dragging; }
void AcGiRecording::setPlotGeneration(bool plotGeneration) { mCore->plotGeneration = plotGeneration; }
void AcGiRecording::setPsOut(bool psOut) { mCore->psOut = psOut; }
void AcGiRecording::setDatabase(AcDbDatabase* database) { mCore->database = database; }
void AcGiRecording::abortAfter(std::size_t count) { mCore->abortBudget = count; }
// Without a budget add stops counting, so recording goes on without limit.
void AcGiRecording::cancelAbort() { mCore->abortBudget.reset(); }

AcGiRecordingView& AcGiRecording::view() { return mCore->view; }
const AcGiRecordingView& AcGiRecording::view() const { return mCore->view; }
