/*
 * Implements a rectangular paper space viewport: its frame on the sheet, the model view it holds,
 * its lens, clip and lock settings, and the layers frozen in it alone. The scale isn't stored but
 * follows from frame height and view height, so changing either one alone changes it. mNew allows
 * freezeDefaultLayers to run once; reading from DWG or DXF clears it, so a filed layer list isn't
 * extended by the defaults. The DWG pair depends on field order and format number, the DXF pair on
 * group codes.
 */
#include <acad/AcDbViewport.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <algorithm>
#include <cmath>
#include <utility>

ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, VIEWPORT,
                        ObjectDBX Classes)

using namespace qenacad::ent;

namespace {

constexpr auto kDxfViewCenter = static_cast<AcDb::DxfCode>(12);
constexpr auto kDxfViewDirection = static_cast<AcDb::DxfCode>(16);
constexpr auto kDxfViewTarget = static_cast<AcDb::DxfCode>(17);
constexpr auto kDxfWidth = static_cast<AcDb::DxfCode>(40);
constexpr auto kDxfHeight = static_cast<AcDb::DxfCode>(41);
constexpr auto kDxfViewHeight = static_cast<AcDb::DxfCode>(45);
constexpr auto kDxfTwist = static_cast<AcDb::DxfCode>(51);
constexpr auto kDxfStatus = static_cast<AcDb::DxfCode>(90);
constexpr auto kDxfFrozenLayer = static_cast<AcDb::DxfCode>(341);
// Status bit: the viewport is off.
constexpr auto kDxfLensLength = static_cast<AcDb::DxfCode>(42);
constexpr auto kDxfFrontClip = static_cast<AcDb::DxfCode>(43);
constexpr auto kDxfBackClip = static_cast<AcDb::DxfCode>(44);
constexpr std::int32_t kStatusPerspective = 0x1;
constexpr std::int32_t kStatusFrontClip = 0x2;
constexpr std::int32_t kStatusBackClip = 0x4;
// Holds the opposite of mOn, so a status with no bits set reads as a viewport that is on. The
// value is 131072, too large for 16 bits, so the status needs a 32-bit group.
constexpr std::int32_t kStatusOff = 0x20000;
constexpr std::int32_t kStatusLocked = 0x4000;

// Registers the class during static initialization. rxInit comes first because
// acrxBuildClassHierarchy links the classes registered so far.
struct ViewportStartup {
  ViewportStartup() {
    AcDbViewport::rxInit();
    acrxBuildClassHierarchy();
  }
};
const ViewportStartup startup;

}  // namespace

AcDbViewport::AcDbViewport() = default;
AcDbViewport::~AcDbViewport() = default;

AcGePoint3d AcDbViewport::centerPoint() const {
  assertReadEnabled();
  return mCenter;
}
Acad::ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& center) {
  assertWriteEnabled();
  mCenter = center;
  return Acad::eOk;
}
double AcDbViewport::width() const {
  assertReadEnabled();
  return mWidth;
}
Acad::ErrorStatus AcDbViewport::setWidth(double width) {
  // The negated comparison refuses NaN along with zero and negative widths, and isfinite refuses
  // infinity.
  if (!(width > 0.0) || !std::isfinite(width)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mWidth = width;
  return Acad::eOk;
}
double AcDbViewport::height() const {
  assertReadEnabled();
  return mHeight;
}
// The view height stays, so the scale moves with the frame: at a view height of 200, going from 10
// to 20 raises customScale() from 0.05 to 0.1.
Acad::ErrorStatus AcDbViewport::setHeight(double height) {
  if (!(height > 0.0) || !std::isfinite(height)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Acad::eOk;
}

AcGePoint3d AcDbViewport::viewTarget() const {
  assertReadEnabled();
  return mViewTarget;
}
Acad::ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) {
  assertWriteEnabled();
  mViewTarget = target;
  return Acad::eOk;
}
AcGeVector3d AcDbViewport::viewDirection() const {
  assertReadEnabled();
  return mViewDirection;
}
// The vector is stored with the length it has, not normalized. One close to zero has no usable
// direction and is refused.
Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
  if (direction.length() < 1e-12) return Acad::eInvalidInput;
  assertWriteEnabled();
  mViewDirection = direction;
  return Acad::eOk;
}
AcGePoint2d AcDbViewport::viewCenter() const {
  assertReadEnabled();
  return mViewCenter;
}
Acad::ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& center) {
  assertWriteEnabled();
  mViewCenter = center;
  return Acad::eOk;
}
double AcDbViewport::viewHeight() const {
  assertReadEnabled();
  return mViewHeight;
}
// Has to stay above zero because customScale divides by it.
Acad::ErrorStatus AcDbViewport::setViewHeight(double height) {
  if (!(height > 0.0) || !std::isfinite(height)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mViewHeight = height;
  return Acad::eOk;
}
double AcDbViewport::twistAngle() const {
  assertReadEnabled();
  return mTwist;
}
Acad::ErrorStatus AcDbViewport::setTwistAngle(double angle) {
  // Checked first so that normalizeAngle only gets finite angles.
  if (!std::isfinite(angle)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mTwist = normalizeAngle(angle);
  return Acad::eOk;
}
// Paper units per view unit: a frame 10 high with a view height of 200 gives 10 / 200 = 0.05.
double AcDbViewport::customScale() const {
  assertReadEnabled();
  return mHeight / mViewHeight;
}
// Keeps the frame and fits the view height to the scale: 0.05 on a frame 10 high gives 10 / 0.05 =
// 200. The quotient is tested as well, since a tiny but valid scale can overflow it to infinity.
Acad::ErrorStatus AcDbViewport::setCustomScale(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(mHeight / scale)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mViewHeight = mHeight / scale;
  return Acad::eOk;
}

bool AcDbViewport::isLocked() const {
  assertReadEnabled();
  return mLocked;
}
Acad::ErrorStatus AcDbViewport::setLocked() {
  assertWriteEnabled();
  mLocked = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::setUnlocked() {
  assertWriteEnabled();
  mLocked = false;
  return Acad::eOk;
}
bool AcDbViewport::isFrontClipOn() const {
  assertReadEnabled();
  return mFrontClip;
}
Acad::ErrorStatus AcDbViewport::setFrontClipOn() {
  assertWriteEnabled();
  mFrontClip = true;
  return Acad::eOk;
}
// The switch and the distance are independent, so the distance survives until the clip is turned
// on again.
Acad::ErrorStatus AcDbViewport::setFrontClipOff() {
  assertWriteEnabled();
  mFrontClip = false;
  return Acad::eOk;
}
double AcDbViewport::frontClipDistance() const {
  assertReadEnabled();
  return mFrontClipDistance;
}
// Any finite distance is accepted, zero and negative included.
Acad::ErrorStatus AcDbViewport::setFrontClipDistance(double distance) {
  if (!std::isfinite(distance)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mFrontClipDistance = distance;
  return Acad::eOk;
}
bool AcDbViewport::isBackClipOn() const {
  assertReadEnabled();
  return mBackClip;
}
Acad::ErrorStatus AcDbViewport::setBackClipOn() {
  assertWriteEnabled();
  mBackClip = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::setBackClipOff() {
  assertWriteEnabled();
  mBackClip = false;
  return Acad::eOk;
}
double AcDbViewport::backClipDistance() const {
  assertReadEnabled();
  return mBackClipDistance;
}
Acad::ErrorStatus AcDbViewport::setBackClipDistance(double distance) {
  if (!std::isfinite(distance)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mBackClipDistance = distance;
  return Acad::eOk;
}

double AcDbViewport::lensLength() const {
  assertReadEnabled();
  return mLensLength;
}
// dwgInFields holds a filed lens length to the same rule.
Acad::ErrorStatus AcDbViewport::setLensLength(double length) {
  if (!(length > 0.0) || !std::isfinite(length)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mLensLength = length;
  return Acad::eOk;
}
bool AcDbViewport::isPerspectiveOn() const {
  assertReadEnabled();
  return mPerspective;
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOn() {
  assertWriteEnabled();
  mPerspective = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::setPerspectiveOff() {
  assertWriteEnabled();
  mPerspective = false;
  return Acad::eOk;
}

int AcDbViewport::number() const {
  assertReadEnabled();
  return mNumber;
}
// Zero is allowed. dxfInFields keeps the same lower limit by raising a negative number to 0
// instead of failing.
Acad::ErrorStatus AcDbViewport::setNumber(int number) {
  if (number < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNumber = number;
  return Acad::eOk;
}
bool AcDbViewport::isOn() const {
  assertReadEnabled();
  return mOn;
}
Acad::ErrorStatus AcDbViewport::setOn() {
  assertWriteEnabled();
  mOn = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::setOff() {
  assertWriteEnabled();
  mOn = false;
  return Acad::eOk;
}

// Adds layers to the frozen list, skipping null ids and those already in it, so an id passed twice
// is stored once. A viewport that isn't open for write is reported as eNotOpenForWrite before the
// assert is reached.
Acad::ErrorStatus AcDbViewport::freezeLayersInViewport(const AcDbObjectIdArray& layerIds) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  for (const AcDbObjectId& id : layerIds)
    if (!id.isNull() && std::find(mFrozenLayers.begin(), mFrozenLayers.end(), id) == mFrozenLayers.end())
      mFrozenLayers.push_back(id);
  // Runs even when no id was new, so each successful call marks the graphics as changed.
  recordGraphicsModified();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::thawLayersInViewport(const AcDbObjectIdArray& layerIds) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  // Ids that aren't frozen are ignored, and the remaining ones keep their order.
  std::erase_if(mFrozenLayers, [&](const AcDbObjectId& id) { return layerIds.contains(id); });
  recordGraphicsModified();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::thawAllLayersInViewport() {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  mFrozenLayers.clear();
  recordGraphicsModified();
  return Acad::eOk;
}
bool AcDbViewport::isLayerFrozenInViewport(const AcDbObjectId& layerId) const {
  assertReadEnabled();
  return !layerId.isNull() && std::find(mFrozenLayers.begin(), mFrozenLayers.end(), layerId) != mFrozenLayers.end();
}
Acad::ErrorStatus AcDbViewport::getFrozenLayerList(AcDbObjectIdArray& layerIds) const {
  assertReadEnabled();
  // Empties the caller's array first, so the result replaces its content instead of being
  // appended.
  layerIds.setLogicalLength(0);
  for (const AcDbObjectId& id : mFrozenLayers) layerIds.append(id);
  return Acad::eOk;
}

// Freezes the layers flagged as frozen by default in new viewports. The viewport has to be open
// for write, because freezeLayersInViewport refuses otherwise and its result isn't passed on.
void AcDbViewport::freezeDefaultLayers() {
  // The exchange clears mNew before the database is looked at, so a call without a database uses
  // up the single run. Add the viewport to its database first.
  if (!std::exchange(mNew, false) || database() == nullptr) return;
  AcDbLayerTable* table = nullptr;
  if (database()->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return;
  // The ids are copied so that the table can be closed before the layers are opened one by one.
  const std::vector<AcDbObjectId> layerIds = table->recordIds();
  table->close();
  AcDbObjectIdArray frozen;
  for (const AcDbObjectId& id : layerIds) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk) continue;  // erased
    // Collecting the ids and freezing them in one call records the graphics change once rather
    // than per layer.
    if (layer->isVPDFLT()) frozen.append(id);
    layer->close();
  }
  if (!frozen.isEmpty()) freezeLayersInViewport(frozen);
}

// Lists the corners counterclockwise from the lower left, at the center's z. Center (5, 5), width
// 4 and height 2 give (3, 4), (7, 4), (7, 6) and (3, 6). subWorldDraw joins them in this order,
// and swapping two neighbors would make the outline cross itself.
void AcDbViewport::corners(AcGePoint3d (&points)[4]) const {
  const double dx = mWidth / 2.0, dy = mHeight / 2.0;
  points[0] = mCenter + AcGeVector3d(-dx, -dy, 0.0);
  points[1] = mCenter + AcGeVector3d(dx, -dy, 0.0);
  points[2] = mCenter + AcGeVector3d(dx, dy, 0.0);
  points[3] = mCenter + AcGeVector3d(-dx, dy, 0.0);
}

bool AcDbViewport::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  AcGePoint3d frame[4];
  corners(frame);
  // Four sides need five points, with the first corner repeated to close the outline.
  const AcGePoint3d closed[5] = {frame[0], frame[1], frame[2], frame[3], frame[0]};
  mode->geometry().polyline(5, closed);
  return true;
}

Acad::ErrorStatus AcDbViewport::subTransformBy(const AcGeMatrix3d& xform) {
  double scale = 1.0;
  if (!uniformScaleOf(xform, scale)) return Acad::eCannotScaleNonUniformly;
  // The frame stays a rectangle along the paper's axes: no turning or mirroring.
  const AcGeVector3d xAxis = xform * AcGeVector3d::kXAxis;
  const AcGeVector3d yAxis = xform * AcGeVector3d::kYAxis;
  // The tolerance grows with the scale because the transformed axes do: at scale 100, deviations
  // up to 1e-7 pass. A quarter turn about Z gives xAxis (0, 1, 0) and fails. No member has changed
  // yet, so a refused matrix leaves the viewport as it was.
  if (std::fabs(xAxis.y) > 1e-9 * scale || std::fabs(xAxis.z) > 1e-9 * scale || xAxis.x <= 0.0 ||
      std::fabs(yAxis.x) > 1e-9 * scale || yAxis.y <= 0.0)
    return Acad::eNotApplicable;
  mCenter = xform * mCenter;
  mWidth *= scale;
  mHeight *= scale;
  // The same model part stays in the frame.
  mViewHeight *= scale;
  return Acad::eOk;
}

// Covers the frame on paper only; the view settings play no part.
Acad::ErrorStatus AcDbViewport::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  AcGePoint3d frame[4];
  corners(frame);
  for (const AcGePoint3d& point : frame) extents.addPoint(point);
  return Acad::eOk;
}

// The sequence has to match dwgInFields. The lock flag and then the clip fields stand last because
// the reader leaves them out for lower format numbers; a new field belongs after them, behind its
// own format check.
Acad::ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writePoint3d(mCenter);
  filer->writeDouble(mWidth);
  filer->writeDouble(mHeight);
  filer->writePoint3d(mViewTarget);
  filer->writeVector3d(mViewDirection);
  filer->writePoint2d(mViewCenter);
  filer->writeDouble(mViewHeight);
  filer->writeDouble(mTwist);
  filer->writeInt32(mNumber);
  filer->writeBool(mOn);
  // The count goes before the ids so that the reader knows where the list ends.
  filer->writeUInt32(static_cast<std::uint32_t>(mFrozenLayers.size()));
  for (const AcDbObjectId& id : mFrozenLayers) filer->writeSoftPointerId(id);
  filer->writeDouble(mLensLength);
  filer->writeBool(mPerspective);
  filer->writeBool(mLocked);
  filer->writeBool(mFrontClip);
  filer->writeBool(mBackClip);
  filer->writeDouble(mFrontClipDistance);
  filer->writeDouble(mBackClipDistance);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Cleared before anything can fail, so even a partly read viewport no longer counts as new.
  mNew = false;
  if (const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  std::int32_t number = 0;
  std::uint32_t frozen = 0;
  filer->readPoint3d(&mCenter);
  filer->readDouble(&mWidth);
  filer->readDouble(&mHeight);
  filer->readPoint3d(&mViewTarget);
  filer->readVector3d(&mViewDirection);
  filer->readPoint2d(&mViewCenter);
  filer->readDouble(&mViewHeight);
  filer->readDouble(&mTwist);
  filer->readInt32(&number);
  filer->readBool(&mOn);
  filer->readUInt32(&frozen);
  mNumber = number;
  mFrozenLayers.clear();
  // Ends at the first failed read instead of running through a damaged count.
  for (std::uint32_t i = 0; i < frozen && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) != Acad::eOk) break;
    mFrozenLayers.push_back(id);
  }
  double lens = 50.0;
  filer->readDouble(&lens);
  filer->readBool(&mPerspective);
  // The object may hold earlier state, so fields the format lacks are reset rather than left over.
  // Below format 2 neither lock nor clips are read, formats 2 and 3 have the lock only, and from 4
  // on both are present.
  mLocked = false;
  const std::uint32_t format = qenacad::ent::drawingFileFormat(filer);
  if (format >= 2) filer->readBool(&mLocked);
  mFrontClip = mBackClip = false;
  mFrontClipDistance = mBackClipDistance = 0.0;
  if (format >= 4) {
    filer->readBool(&mFrontClip);
    filer->readBool(&mBackClip);
    filer->readDouble(&mFrontClipDistance);
    filer->readDouble(&mBackClipDistance);
  }
  // A lens length that was read without error but isn't positive and finite is reported through
  // the filer, and mLensLength keeps its previous value.
  if (filer->filerStatus() == Acad::eOk && !(lens > 0.0 && std::isfinite(lens)))
    filer->setFilerStatus(Acad::eInvalidInput);
  else
    mLensLength = lens;
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbViewport");
  filer->writePoint3d(AcDb::kDxfXCoord, mCenter);
  filer->writeDouble(kDxfWidth, mWidth);
  filer->writeDouble(kDxfHeight, mHeight);
  filer->writeInt16(AcDb::kDxfViewportNumber, static_cast<std::int16_t>(mNumber));
  filer->writePoint2d(kDxfViewCenter, mViewCenter);
  filer->writeVector3d(kDxfViewDirection, mViewDirection);
  filer->writePoint3d(kDxfViewTarget, mViewTarget);
  filer->writeDouble(kDxfViewHeight, mViewHeight);
  filer->writeDouble(kDxfTwist, mTwist);
  filer->writeDouble(kDxfLensLength, mLensLength);
  filer->writeDouble(kDxfFrontClip, mFrontClipDistance);
  filer->writeDouble(kDxfBackClip, mBackClipDistance);
  // One group per layer and no count; the reader appends each id as it arrives.
  for (const AcDbObjectId& id : mFrozenLayers) filer->writeObjectId(kDxfFrozenLayer, id);
  // Packs five switches into one number: a viewport that is on, locked and in perspective gives
  // 0x4000 | 0x1 = 16385. The clip distances above are written whether or not the clips are on.
  filer->writeInt32(kDxfStatus, (mOn ? 0 : kStatusOff) | (mPerspective ? kStatusPerspective : 0) |
                                    (mLocked ? kStatusLocked : 0) | (mFrontClip ? kStatusFrontClip : 0) |
                                    (mBackClip ? kStatusBackClip : 0));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewport::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  mNew = false;
  if (const Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  // The list is rebuilt by appending, so the old entries have to go first.
  mFrozenLayers.clear();
  // Stores the number only if it is above zero; otherwise the filer gets the error and the member
  // keeps its value. The handler still returns true for the group, so the failure travels through
  // the filer and not through the handler's result.
  auto positive = [&](const resbuf& rb, double& value, const wchar_t* what) {
    if (!(rb.resval.rreal > 0.0)) {
      filer->setError(Acad::eInvalidInput, what);
      return;
    }
    value = rb.resval.rreal;
  };
  return readDxfGroups(filer, L"AcDbViewport", [&](const resbuf& rb) {
    switch (static_cast<int>(rb.restype)) {
      case AcDb::kDxfXCoord: mCenter = pointOf(rb); return true;
      case kDxfWidth: positive(rb, mWidth, L"invalid viewport width"); return true;
      case kDxfHeight: positive(rb, mHeight, L"invalid viewport height"); return true;
      case AcDb::kDxfViewportNumber: mNumber = std::max<int>(0, rb.resval.rint); return true;
      case kDxfViewCenter: mViewCenter = AcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); return true;
      case kDxfViewDirection:
        // Same limit as setViewDirection; a refused vector leaves the current direction in place.
        if (vectorOf(rb).length() < 1e-12)
          filer->setError(Acad::eInvalidInput, L"zero view direction");
        else
          mViewDirection = vectorOf(rb);
        return true;
      case kDxfViewTarget: mViewTarget = pointOf(rb); return true;
      case kDxfViewHeight: positive(rb, mViewHeight, L"invalid view height"); return true;
      case kDxfTwist: mTwist = rb.resval.rreal; return true;
      case kDxfLensLength: positive(rb, mLensLength, L"invalid lens length"); return true;
      case kDxfFrontClip: mFrontClipDistance = rb.resval.rreal; return true;
      case kDxfBackClip: mBackClipDistance = rb.resval.rreal; return true;
      case kDxfFrozenLayer: {
        AcDbObjectId id;
        id.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0]));
        // Null ids are dropped, as in freezeLayersInViewport.
        if (!id.isNull()) mFrozenLayers.push_back(id);
        return true;
      }
      case kDxfStatus:
        // One status group sets all five switches together; if it is absent, they keep the values
        // they had.
        mOn = (rb.resval.rlong & kStatusOff) == 0;
        mPerspective = (rb.resval.rlong & kStatusPerspective) != 0;
        mLocked = (rb.resval.rlong & kStatusLocked) != 0;
        mFrontClip = (rb.resval.rlong & kStatusFrontClip) != 0;
        mBackClip = (rb.resval.rlong & kStatusBackClip) != 0;
        return true;
      default: return false;
    }
  });
}
