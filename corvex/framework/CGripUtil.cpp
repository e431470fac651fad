/*
 * Builds AcDbGripData objects and supplies the functions the host calls back on them. The member
 * createGripData stores axes, colour and callbacks in the CGripUtil and hangs that object on the
 * grip as application data; the drawers in GripGlyph and the handlers in GripCallbacks get back to
 * it from there. Dimension calls pass through GripCallbacks::dimensions, which asks the owner's
 * callback for descriptions and lets CDynDimUtil turn them into host records. Apart from the
 * single grips, the static setters save host values in one process-wide SavedHostState, which
 * GripCallbacks::status writes back when an operation ends or is aborted.
 */
#include "corvex/framework/CGripUtil.h"

#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/AcDbEntity.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGi.h>

#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace {

// Host state changed by the static setters, restored when a grip operation ends.
struct SavedHostState {
  // Each flag tells whether its value was saved since the last restore; a value whose flag is
  // false is stale and must not be written back. The connection snap and object snap flags both
  // guard osnapValue.
  bool ucsSaved = false;
  AcGePoint3d ucsOrigin;
  AcGeVector3d ucsXAxis;
  AcGeVector3d ucsYAxis;
  bool ucsIconSaved = false;
  int ucsIcon = 0;
  bool orthoSaved = false;
  int orthomode = 0;
  bool connectionSnapActive = false;
  bool osnapSaved = false;
  // Shared by the connection object snap and the object snap.
  int osnapValue = -1;
};

SavedHostState& savedState() {
  static SavedHostState state;
  return state;
}

// The list owns the settings, so they are deleted when this local static is destroyed, not at the
// end of a grip operation.
std::vector<std::unique_ptr<GETSETVAR>>& variablesForDeletion() {
  static std::vector<std::unique_ptr<GETSETVAR>> variables;
  return variables;
}

// Writes back only what a setter has marked as changed, so a call without preceding changes does
// nothing.
void restoreHostState() {
  SavedHostState& s = savedState();
  if (s.ucsSaved) CorvexUiWrapper::setUCS(s.ucsOrigin, s.ucsXAxis, s.ucsYAxis);
  if (s.ucsIconSaved) CorvexUiWrapper::setUcsIcon(s.ucsIcon);
  if (s.orthoSaved) CorvexUiWrapper::setOrthomode(s.orthomode);
  if (s.connectionSnapActive) CorvexUiWrapper::deActivateAnschlussOsnap(s.osnapValue);
  // -1 stands for no known object snap value and is not written to the host.
  if (s.osnapSaved && s.osnapValue != -1) CorvexUiWrapper::setOsnapVal(s.osnapValue);
  // With the flags cleared, a second end or abort changes nothing, and the next setter call saves
  // afresh.
  s.ucsSaved = s.ucsIconSaved = s.orthoSaved = s.connectionSnapActive = s.osnapSaved = false;
}

// Glyph outlines in glyph units.
struct GlyphPoint {
  double x, y;
};
// In all outlines the origin is the grip point and +y is the grip's direction D. The tip of
// kTriangle at (0, 2) thus points along D, that of kBarArrow at (0, -1.5) against it.
constexpr GlyphPoint kSquare[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr GlyphPoint kTriangle[] = {{1, -1}, {0, 2}, {-1, -1}};
constexpr GlyphPoint kDoubleArrow[] = {{1, 2},   {2, 2},   {0, 4},  {-2, 2}, {-1, 2},
                                       {-1, -2}, {-2, -2}, {0, -4}, {2, -2}, {1, -2}};
constexpr GlyphPoint kCross[] = {{1, 1},   {1, 3},   {-1, 3}, {-1, 1},  {-3, 1},  {-3, -1},
                                 {-1, -1}, {-1, -3}, {1, -3}, {1, -1},  {3, -1},  {3, 1}};
constexpr GlyphPoint kNarrowRectangle[] = {{1, 3}, {-1, 3}, {-1, -3}, {1, -3}};
constexpr GlyphPoint kArcTriangle[] = {{1, 0}, {-1, 0}, {0, 3}};
constexpr GlyphPoint kBar[] = {{-1, 1}, {1, 1}, {1, 0.5}, {-1, 0.5}};
constexpr GlyphPoint kBarArrow[] = {{-1, 0}, {1, 0}, {0, -1.5}};
constexpr GlyphPoint kRightBar[] = {{4, 5}, {2, 5}, {2, -5}, {4, -5}};
constexpr GlyphPoint kMiddleBar[] = {{1, 5}, {-1, 5}, {-1, -5}, {1, -5}};
constexpr GlyphPoint kLeftBar[] = {{-4, 5}, {-2, 5}, {-2, -5}, {-4, -5}};

struct Glyph {
  // Unused places stay empty spans, which the drawer skips.
  std::span<const GlyphPoint> outlines[3];
  // Multiplies the grip size given by the host. For the double arrow, whose tip is at y = 4, a
  // grip size of 10 and the factor 0.7 put the tip 4 * 7 = 28 from the grip point.
  double factor;
  // The arc of the triangle-with-arc glyph: start, a point on it, end.
  bool arc = false;
};

// The position is the glyph kind, so the order must match CGripUtil::enGripType. A new kind needs
// its entry here at the same position as its enum value; the list of drawers grows by itself
// through kGlyphCount.
const Glyph kGlyphs[] = {
    {{kSquare}, 1.0},
    {{kTriangle}, 1.0},
    {{kDoubleArrow}, 0.7},
    {{kCross}, 0.5},
    {{kNarrowRectangle}, 0.5},
    {{kArcTriangle}, 0.5, true},
    {{kBar, kBarArrow}, 1.2},
    {{kRightBar, kMiddleBar, kLeftBar}, 0.5},
};
constexpr int kGlyphCount = static_cast<int>(std::size(kGlyphs));

const AcCmEntityColor kCyan(0, 255, 255);
const AcCmEntityColor kHoverBlue(0, 20, 230);
const AcCmEntityColor kHotRed(220, 0, 0);
const AcCmEntityColor kOutlineGrey(91, 91, 91);

// The application data comes back as void*, so it must have been stored as a CGripUtil*; both
// createGripData paths do that.
CGripUtil* gripOf(AcDbGripData* grip) { return grip != nullptr ? static_cast<CGripUtil*>(grip->appData()) : nullptr; }

// Given to the host as deleter only for grips that own their grip object. The virtual destructor
// lets it serve derived classes too.
void deleteGripObject(void* grip) { delete static_cast<CGripUtil*>(grip); }

template <class T>
void deleteAll(AcArray<T*>& items) {
  for (T* item : items) delete item;
  items.removeAll();
}

}  // namespace

// The world-draw function of each glyph kind.
template <int Kind>
struct GripGlyph {
  // One instance per kind, because the host takes a plain function pointer without room for the
  // kind. The struct stands outside the unnamed namespace since the header names it as a friend.
  static bool draw(AcDbGripData* grip, AcGiWorldDraw* worldDraw, const AcDbObjectId& entityId,
                   AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint, double gripSize) {
    const CGripUtil* owner = gripOf(grip);
    if (owner == nullptr || worldDraw == nullptr) return false;
    const Glyph& glyph = kGlyphs[Kind];
    const AcGePoint3d position = type == AcDbGripOperations::kDragImageGrip ? owner->getDragPoint() : grip->gripPoint();
    // Red remains for the hot grip and the drag image, as only the warm and hover states replace
    // it.
    AcCmEntityColor color = kHotRed;
    if (type == AcDbGripOperations::kWarmGrip)
      color = glyph.arc ? kCyan : owner->getColor();
    else if (type == AcDbGripOperations::kHoverGrip)
      color = kHoverBlue;

    const AcGeVector3d xAxis = owner->getGlyphXAxis();
    const AcGeVector3d yAxis = owner->getD().normal();
    // For N = Z and D = Y the glyph's x axis is X and this z axis is -Z. The outlines lie at z =
    // 0, so their shape depends on x and y only.
    const AcGeVector3d zAxis = yAxis.crossProduct(xAxis).normal();
    AcGeMatrix3d transform;
    transform.setCoordSystem(position, xAxis, yAxis, zAxis);
    // The scaling is multiplied on the right, so it acts on the glyph units first, before the axes
    // and the position are applied; the position itself is not scaled.
    transform *= AcGeMatrix3d::scaling(gripSize * glyph.factor);

    AcGiWorldGeometry& geometry = worldDraw->geometry();
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    geometry.pushModelTransform(transform);
    for (const std::span<const GlyphPoint>& outline : glyph.outlines) {
      if (outline.empty()) continue;
      std::vector<AcGePoint3d> points;
      points.reserve(outline.size());
      for (const GlyphPoint& p : outline) points.emplace_back(p.x, p.y, 0.0);
      const auto count = static_cast<std::uint32_t>(points.size());
      // Each outline is drawn twice, filled in the state colour and then unfilled in grey, so that
      // the border lies over the fill.
      traits.setFillType(kAcGiFillAlways);
      traits.setTrueColor(color);
      geometry.polygon(count, points.data());
      traits.setFillType(kAcGiFillNever);
      traits.setTrueColor(kOutlineGrey);
      geometry.polygon(count, points.data());
    }
    // Drawn with the traits left by the last outline, hence in grey. The three points give a half
    // circle of radius 3 around (3, 0), which the factor 0.5 makes 1.5 grip sizes.
    if (glyph.arc)
      geometry.circularArc(AcGePoint3d(0, 0, 0), AcGePoint3d(3, -3, 0), AcGePoint3d(6, 0, 0), kAcGiArcSimple);
    // Must match the push above; for that reason nothing returns between the two.
    geometry.popModelTransform();
    return true;
  }
};

// The callbacks every grip of the grip object gets.
struct GripCallbacks {
  static void status(AcDbGripData* grip, const AcDbObjectId& entityId, AcDbGripOperations::GripStatus status) {
    // Comes before the owner lookup, so the host state is restored even for a grip without a grip
    // object.
    if (status == AcDbGripOperations::kGripEnd || status == AcDbGripOperations::kGripAbort) restoreHostState();
    CGripUtil* owner = gripOf(grip);
    if (owner != nullptr && owner->m_statusFunc != nullptr) owner->m_statusFunc(owner, entityId, status);
  }

  // The records made here are not kept, so updateDimensions and dimensionValue do not work on
  // them.
  static void hoverDimension(AcDbGripData* grip, const AcDbObjectId&, double dimScale, AcDbDimDataPtrArray& dimData) {
    dimensions(gripOf(grip), true, dimScale, dimData);
  }

  static void hotGripDimension(AcDbGripData* grip, const AcDbObjectId&, double dimScale,
                               AcDbDimDataPtrArray& dimData) {
    CGripUtil* owner = gripOf(grip);
    if (owner == nullptr) return;
    // Records kept from an earlier operation are the host's and may be gone: they go first,
    // also when this call makes none.
    if (!owner->m_dimData) owner->m_dimData = std::make_unique<AcDbDimDataPtrArray>();
    owner->m_dimData->removeAll();
    // Entries already in the host's array belong to others. With 2 present and 3 added, the loop
    // keeps entries 2 to 4, which become the dimension indices 0 to 2.
    const int first = dimData.length();
    if (!dimensions(owner, false, dimScale, dimData)) return;
    for (int i = first; i < dimData.length(); ++i) owner->m_dimData->append(dimData[i]);
  }

  // Finds the edited dimension by the position of its record in m_dimData, and that position is
  // the index passed on. A record not kept by the last hot-grip call is ignored.
  static AcGeVector3d dimensionValue(AcDbDimData* dimData, AcDbEntity* entity, double newValue, const AcGeVector3d&) {
    auto* owner = dimData != nullptr ? static_cast<CGripUtil*>(dimData->appData()) : nullptr;
    if (owner != nullptr && owner->m_dimData) {
      const int index = owner->m_dimData->find(dimData);
      if (index >= 0 && owner->m_dimValueFunc != nullptr) owner->m_dimValueFunc(owner, entity, index, newValue);
    }
    // The zero vector, so the host gets no offset from here; the change is left to the value
    // function.
    return AcGeVector3d::kIdentity;
  }

  // Asks the callback with the entity open for reading and makes the dimension data of its
  // descriptions; false when it made none.
  static bool dimensions(CGripUtil* owner, bool hover, double dimScale, AcDbDimDataPtrArray& dimData) {
    if (owner == nullptr || owner->m_dimCallback == nullptr) return false;
    // Kept for updateDimensions, which gets no scale from the host.
    owner->m_dimScale = dimScale;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, owner->m_entityId, AcDb::kForRead) != Acad::eOk) return false;
    CQenAlignedDimArray aligned;
    CQenAngleDimArray angles;
    const bool wanted = owner->m_dimCallback(owner, entity, hover, aligned, angles);
    // Closed before the result is examined, so neither outcome leaves the entity open.
    entity->close();
    // A callback may have filled the arrays before declining; those heap objects are freed here
    // because CDynDimUtil never gets them.
    if (!wanted) {
      deleteAll(aligned);
      deleteAll(angles);
      return false;
    }
    CDynDimUtil::createAcDbDimData(dimData, aligned, angles, owner, dimensionValue, owner->m_entityId);
    CDynDimUtil::setAcDbDimData(aligned, angles, dimData, owner->m_D, dimScale);
    return true;
  }
};

namespace {

// Turns a kind known only at run time into the matching template instance through a table built at
// compile time. A kind outside 0 to 7 gives null, and the grip is then left without a drawer.
template <int... Kinds>
constexpr GripWorldDrawPtr glyphDrawer(int kind, std::integer_sequence<int, Kinds...>) {
  constexpr GripWorldDrawPtr drawers[] = {&GripGlyph<Kinds>::draw...};
  return kind >= 0 && kind < static_cast<int>(sizeof...(Kinds)) ? drawers[kind] : nullptr;
}

}  // namespace

CGripUtil::CGripUtil(const CString& gripName, const AcDbObjectId& entityId)
    : m_gripName(gripName), m_entityId(entityId) {}

CGripUtil::~CGripUtil() = default;

// The object holds the axes, colour and callbacks of its last call, and the drawer reads them at
// draw time. Grips that differ in these therefore need a grip object each, and the object must
// outlive its grip.
AcDbGripData* CGripUtil::createGripData(int gripType, const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                                        const AcGeVector3d& N, const AcGeVector3d& D, GripToolTipPtr toolTip,
                                        GripOperationPtr hotGrip, GripRtClkHandler rightClick,
                                        GRIPDIMCALLBACK dimensionCallback, GRIPDIMVALUEFUNC dimensionValue,
                                        GRIPSTATUSFUNC status, const AcCmEntityColor& color) {
  m_basePoint = basePoint;
  m_N = N;
  m_D = D;
  // N and D must not be parallel: their cross product would be zero and leave the glyph without an
  // x axis.
  m_glyphX = D.crossProduct(N).normal();
  m_color = color;

  auto* grip = new AcDbGripData();
  grip->setGripPoint(gripPoint);
  grip->setAppData(this);
  grip->setAlternateBasePoint(new AcGePoint3d(basePoint));
  grip->setBitFlags(gripType >= eSquare && gripType <= eDoubleArrow ? 14u : 6u);
  grip->setWorldDraw(glyphDrawer(gripType, std::make_integer_sequence<int, kGlyphCount>()));
  grip->setGripOpStatFunc(GripCallbacks::status);
  grip->setToolTipFunc(toolTip);
  grip->setHotGripFunc(hotGrip);
  grip->setRtClk(rightClick);
  m_statusFunc = status;
  if (dimensionCallback != nullptr) {
    grip->setHoverDimensionFunc(GripCallbacks::hoverDimension);
    grip->setHotGripDimensionFunc(GripCallbacks::hotGripDimension);
    m_dimCallback = dimensionCallback;
    m_dimValueFunc = dimensionValue;
  }
  return grip;
}

AcDbGripData* CGripUtil::createGripData(int gripType, const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                                        const AcGeVector3d& N, const CREATEGRIPSTRUCT& o) {
  return createGripData(gripType, gripPoint, basePoint, N, o.secondVector, o.toolTip, o.hotGrip, o.rightClick,
                        o.dimensionCallback, o.dimensionValue, o.status, o.color);
}

AcDbGripData* CGripUtil::createGripData(const AcDbEntity* entity, const CString& gripName, int gripType,
                                        const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                                        const AcGeVector3d& N, const AcGeVector3d& D, GripToolTipPtr toolTip,
                                        GripOperationPtr hotGrip, GripRtClkHandler rightClick,
                                        GRIPDIMCALLBACK dimensionCallback, GRIPDIMVALUEFUNC dimensionValue,
                                        GRIPSTATUSFUNC status, const AcCmEntityColor& color) {
  if (entity == nullptr) return nullptr;
  auto* owner = new CGripUtil(gripName, entity->objectId());
  AcDbGripData* grip = owner->createGripData(gripType, gripPoint, basePoint, N, D, toolTip, hotGrip, rightClick,
                                             dimensionCallback, dimensionValue, status, color);
  // Replaces the application data set by the member function with the same pointer plus a deleter,
  // which passes ownership to the grip. Only the entity's id is kept, not its pointer.
  grip->setAppData(owner, deleteGripObject);
  return grip;
}

// Unlike GripCallbacks::dimensions it uses the entity as the caller has it open and makes no new
// records. Descriptions are freed here if the callback declines or no hot-grip call has set up
// m_dimData yet.
void CGripUtil::updateDimensions(AcDbEntity* entity) {
  if (m_dimCallback == nullptr) return;
  CQenAlignedDimArray aligned;
  CQenAngleDimArray angles;
  if (m_dimCallback(this, entity, false, aligned, angles) && m_dimData) {
    CDynDimUtil::setAcDbDimData(aligned, angles, *m_dimData, m_D, m_dimScale);
    return;
  }
  deleteAll(aligned);
  deleteAll(angles);
}

// Splits the directions around D into two halves, so that of v and -v just one is accepted. In
// plane coordinates (3, -2) is accepted and (-3, 2) is not; on the dividing line (3, 0) is
// accepted and (-3, 0) is not. A vector along D has both coordinates near 0 and gives false.
bool CGripUtil::isVectorOnCorrectDimSide(const AcGeVector3d& v) const {
  constexpr double kTolerance = 1e-10;
  const AcGeVector3d local = AcGeMatrix3d::worldToPlane(m_D) * v;
  if (std::fabs(local.y) <= kTolerance) return local.x > kTolerance;
  return local.y < -kTolerance;
}

// a and b should be unit vectors, as they are compared unnormalised. The results must be objects
// other than a and b, because they are written before a and b are last read.
void CGripUtil::calcBestRichtAndNormVecForGlyph(const AcGeVector3d& a, const AcGeVector3d& b, const AcGeVector3d& c,
                                                const AcGeVector3d& viewDir, AcGeVector3d& direction,
                                                AcGeVector3d& normal) {
  const AcGeVector3d view = viewDir.normal();
  normal = c.normal();
  direction = b;
  // Absolute values make both sides of a plane count alike. Looking along c gives 1, which no unit
  // vector exceeds by 0.1, so c stays. Looking along a, with c at right angles, gives 1 against 0,
  // and a becomes the normal.
  const double facing = std::fabs(view.dotProduct(normal));
  if (std::fabs(a.dotProduct(view)) > facing + 0.1) normal = a;
  // Also measured against c, not against a, so b wins when both pass. The direction then changes
  // to a, since b can't be normal and direction at once.
  if (std::fabs(b.dotProduct(view)) > facing + 0.1) {
    normal = b;
    direction = a;
  }
  normal.normalize();
  direction.normalize();
}

bool CGripUtil::arxFuncsAvailable() { return CorvexUiWrapper::isUiModuleAvailable(); }

AcGePlane CGripUtil::getUcsPlane() { return CorvexUiWrapper::getUCS(); }

void CGripUtil::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  SavedHostState& s = savedState();
  // Saves only once per operation, so repeated calls during a drag still lead back to the UCS from
  // before the first one.
  if (!s.ucsSaved) {
    getUcsPlane().getCoordSystem(s.ucsOrigin, s.ucsXAxis, s.ucsYAxis);
    s.ucsSaved = true;
  }
  CorvexUiWrapper::setUCS(origin, xAxis, yAxis);
}

// Keeps the axes of the UCS current now, which an earlier setUcs may have set; the saving is left
// to setUcs.
void CGripUtil::setUcsOrigin(const AcGePoint3d& origin) {
  AcGePoint3d current;
  AcGeVector3d xAxis, yAxis;
  getUcsPlane().getCoordSystem(current, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
}

void CGripUtil::setUcsIconVisibility(bool visible) {
  SavedHostState& s = savedState();
  if (!s.ucsIconSaved) {
    s.ucsIcon = CorvexUiWrapper::getUcsIcon();
    s.ucsIconSaved = true;
  }
  CorvexUiWrapper::setUcsIcon(visible ? 3 : 0);
}

void CGripUtil::setOrthomode(int mode) {
  SavedHostState& s = savedState();
  s.orthomode = CorvexUiWrapper::getOrthomode();
  s.orthoSaved = true;
  CorvexUiWrapper::setOrthomode(mode);
}

void CGripUtil::setAcadOsnapVal(int value) {
  SavedHostState& s = savedState();
  s.osnapValue = CorvexUiWrapper::getOsnapVal();
  s.osnapSaved = true;
  CorvexUiWrapper::setOsnapVal(value);
}

void CGripUtil::activateOsnapAns(bool activate) {
  SavedHostState& s = savedState();
  s.osnapValue = CorvexUiWrapper::activateAnschlussOsnap(activate, nullptr, false, false, false);
  s.connectionSnapActive = true;
}

void CGripUtil::addAcadVarForDeletion(GETSETVAR* variable) {
  // Takes ownership, so the setting must come from new and be handed over only once.
  if (variable != nullptr) variablesForDeletion().emplace_back(variable);
}
