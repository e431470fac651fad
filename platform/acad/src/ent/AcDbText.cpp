/*
 * Implements a text entity whose string is placed by two points: mPosition anchors it while the
 * modes are left and baseline, mAlignment for any other justification. textFrame turns the anchor,
 * modes, rotation, normal and mirror flags into a baseline start and two directions, which
 * extents, drawing and adjustAlignment share. The setters don't update the other point, so call
 * adjustAlignment after changing the string, size or justification to bring mPosition up to date.
 * Angles are kept in radians, and the DWG and DXF methods come in pairs that must stay in step.
 */
#include <acad/AcDbText.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"
#include "EntText.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, TEXT, ObjectDBX Classes)

using namespace qenacad::ent;

namespace {
// The DWG flags field and DXF group 71 both use these bits; with both mirrors on, the stored value
// is 2 | 4 = 6.
constexpr int kFlagMirrorX = 2;
constexpr int kFlagMirrorY = 4;
}  // namespace

AcDbText::AcDbText() = default;
// Both points start at the given position. A height that isn't above zero, NaN included, becomes
// 1.0, and a null string becomes an empty one.
AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : mPosition(position),
      mAlignment(position),
      mRotation(rotation),
      mHeight(height > 0.0 ? height : 1.0),
      mText(text != nullptr ? text : L""),
      mStyle(style) {}
AcDbText::~AcDbText() = default;

AcGePoint3d AcDbText::position() const {
  assertReadEnabled();
  return mPosition;
}
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position) {
  assertWriteEnabled();
  mPosition = position;
  return Acad::eOk;
}
AcGePoint3d AcDbText::alignmentPoint() const {
  assertReadEnabled();
  return mAlignment;
}
// Has no effect on placement while isDefaultAlignment() is true; otherwise mPosition lags behind
// until adjustAlignment runs.
Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  mAlignment = point;
  return Acad::eOk;
}
bool AcDbText::isDefaultAlignment() const {
  assertReadEnabled();
  return mHorzMode == AcDb::kTextLeft && mVertMode == AcDb::kTextBase;
}
AcGeVector3d AcDbText::normal() const {
  assertReadEnabled();
  return mNormal;
}
// The direction is reduced to unit length because textFrame and subTransformBy get the up
// direction from a cross product with mNormal, which any other length would scale.
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}
double AcDbText::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Acad::ErrorStatus AcDbText::setThickness(double thickness) {
  assertWriteEnabled();
  mThickness = thickness;
  return Acad::eOk;
}
double AcDbText::oblique() const {
  assertReadEnabled();
  return mOblique;
}
Acad::ErrorStatus AcDbText::setOblique(double angle) {
  assertWriteEnabled();
  mOblique = angle;
  return Acad::eOk;
}
double AcDbText::rotation() const {
  assertReadEnabled();
  return mRotation;
}
Acad::ErrorStatus AcDbText::setRotation(double angle) {
  assertWriteEnabled();
  mRotation = normalizeAngle(angle);
  return Acad::eOk;
}
double AcDbText::height() const {
  assertReadEnabled();
  return mHeight;
}
Acad::ErrorStatus AcDbText::setHeight(double height) {
  // The negated test refuses NaN as well as zero and negative heights, before anything is changed.
  if (!(height > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Acad::eOk;
}
double AcDbText::widthFactor() const {
  assertReadEnabled();
  return mWidthFactor;
}
Acad::ErrorStatus AcDbText::setWidthFactor(double factor) {
  if (!(factor > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mWidthFactor = factor;
  return Acad::eOk;
}
// The pointer leads into mText itself, so it goes stale once the string changes or the entity is
// destroyed.
const ACHAR* AcDbText::textStringConst() const {
  assertReadEnabled();
  return mText.c_str();
}
ACHAR* AcDbText::textString() const {
  assertReadEnabled();
  return mallocCopy(mText);
}
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
  assertWriteEnabled();
  mText = text != nullptr ? text : L"";
  return Acad::eOk;
}
AcDbObjectId AcDbText::textStyle() const {
  assertReadEnabled();
  return mStyle;
}
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
  assertWriteEnabled();
  mStyle = style;
  return Acad::eOk;
}
AcDb::TextHorzMode AcDbText::horizontalMode() const {
  assertReadEnabled();
  return mHorzMode;
}
Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
  // Relies on the modes being consecutive values; dwgInFields and dxfInFields apply the same
  // limits to filed numbers.
  if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit) return Acad::eInvalidInput;
  assertWriteEnabled();
  mHorzMode = mode;
  return Acad::eOk;
}
AcDb::TextVertMode AcDbText::verticalMode() const {
  assertReadEnabled();
  return mVertMode;
}
Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
  if (mode < AcDb::kTextBase || mode > AcDb::kTextTop) return Acad::eInvalidInput;
  assertWriteEnabled();
  mVertMode = mode;
  return Acad::eOk;
}
bool AcDbText::isMirroredInX() const {
  assertReadEnabled();
  return mMirrorX;
}
// Sets the state rather than toggling it. textFrame reverses the reading direction for this flag
// and leaves up alone; mMirrorY does the opposite.
Acad::ErrorStatus AcDbText::mirrorInX(bool mirror) {
  assertWriteEnabled();
  mMirrorX = mirror;
  return Acad::eOk;
}
bool AcDbText::isMirroredInY() const {
  assertReadEnabled();
  return mMirrorY;
}
Acad::ErrorStatus AcDbText::mirrorInY(bool mirror) {
  assertWriteEnabled();
  mMirrorY = mirror;
  return Acad::eOk;
}

// Carries the unmirrored reading and up directions through the matrix and derives the normal,
// rotation, height and width factor from their images.
Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& xform) {
  const Ecs ecs = ecsOf(mNormal);
  const AcGeVector3d xDir = ecs.xAxis * std::cos(mRotation) + ecs.yAxis * std::sin(mRotation);
  const AcGeVector3d yDir = mNormal.crossProduct(xDir);
  const AcGeVector3d x = xform * xDir;
  const AcGeVector3d y = xform * yDir;
  const double xLength = x.length();
  const double yLength = y.length();
  AcGeVector3d n = x.crossProduct(y);
  // Tested before any member changes, so a matrix that flattens the text leaves it intact. It also
  // guards the divisions by these lengths.
  if (xLength < 1e-12 || yLength < 1e-12 || n.length() < 1e-12) return Acad::eCannotScaleNonUniformly;
  n = n / n.length();
  AcGeVector3d baseline = x / xLength;
  // A negative determinant means a mirror. For unrotated text with normal Z and a matrix taking x
  // to -x, x is (-1, 0, 0), y is (0, 1, 0) and n comes out as -Z. Negating both restores normal Z
  // and baseline +X, and the toggled flag makes textFrame read toward -X.
  if (linearDet(xform) < 0) {
    // Keep the normal on the mirrored side and write the text backward.
    n = -n;
    baseline = -baseline;
    mMirrorX = !mMirrorX;
  }
  mPosition = xform * mPosition;
  mAlignment = xform * mAlignment;
  mNormal = n;
  mRotation = angleInEcs(n, baseline);
  // Height follows the stretch along up, and the width factor takes the ratio because width is
  // height times factor. Stretching by 2 along the baseline and 3 along up gives 3 times the
  // height and 2/3 of the factor, so the width grows by 3 * 2/3 = 2.
  mHeight *= yLength;
  mWidthFactor *= xLength / yLength;
  mThickness *= (xform * yDir.crossProduct(xDir)).length();
  return Acad::eOk;
}

void AcDbText::textFrame(AcGePoint3d& origin, AcGeVector3d& xDir, AcGeVector3d& yDir) const {
  // The width is an estimate of one text height per character, without font measurements: 4
  // characters at height 2 and factor 0.5 give 4 * 2 * 0.5 = 4. Centered text then starts at x0 =
  // -2, right-justified text at -4.
  const double width = static_cast<double>(mText.size()) * mHeight * mWidthFactor;
  // The start of the baseline in the text's frame, measured from the reference point.
  double x0 = 0.0;
  double y0 = 0.0;
  AcGePoint3d reference = mPosition;
  if (mHorzMode != AcDb::kTextLeft || mVertMode != AcDb::kTextBase) {
    reference = mAlignment;
    switch (mHorzMode) {
      case AcDb::kTextCenter:
      case AcDb::kTextMid:
      case AcDb::kTextAlign:
      case AcDb::kTextFit: x0 = -width / 2.0; break;
      case AcDb::kTextRight: x0 = -width; break;
      default: break;
    }
    switch (mVertMode) {
      case AcDb::kTextVertMid: y0 = -mHeight / 2.0; break;
      case AcDb::kTextTop: y0 = -mHeight; break;
      default: break;
    }
    // Middle justification centers vertically whatever mVertMode says, so this has to follow the
    // switch that may have set y0.
    if (mHorzMode == AcDb::kTextMid) y0 = -mHeight / 2.0;
  }
  const Ecs ecs = ecsOf(mNormal);
  const double sx = mMirrorX ? -1.0 : 1.0;
  const double sy = mMirrorY ? -1.0 : 1.0;
  xDir = (ecs.xAxis * std::cos(mRotation) + ecs.yAxis * std::sin(mRotation)) * sx;
  // xDir already contains sx, so the second sx cancels it (sx * sx = 1) and up depends on mMirrorY
  // alone.
  yDir = mNormal.crossProduct(xDir) * (sx * sy);
  origin = reference + xDir * x0 + yDir * y0;
}

// Recomputes mPosition, the baseline start, from mAlignment and the current text size. With
// default alignment mPosition is itself the anchor, and aligned or fitted text keeps the position
// it has.
Acad::ErrorStatus AcDbText::adjustAlignment(const AcDbDatabase* /*db*/) {
  assertWriteEnabled();
  if (isDefaultAlignment() || mHorzMode == AcDb::kTextAlign || mHorzMode == AcDb::kTextFit) return Acad::eOk;
  AcGePoint3d origin;
  AcGeVector3d xDir;
  AcGeVector3d yDir;
  textFrame(origin, xDir, yDir);
  mPosition = origin;
  return Acad::eOk;
}

// Bounds the four corners of the estimated text box, plus the same corners moved along the normal
// when there is a thickness. Empty text has width 0 and still yields the edge from the baseline
// start up to the text height.
Acad::ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  const double width = static_cast<double>(mText.size()) * mHeight * mWidthFactor;
  AcGePoint3d origin;
  AcGeVector3d xDir;
  AcGeVector3d yDir;
  textFrame(origin, xDir, yDir);
  for (double u : {0.0, width})
    for (double v : {0.0, mHeight}) {
      const AcGePoint3d corner = origin + xDir * u + yDir * v;
      extents.addPoint(corner);
      if (mThickness != 0.0) extents.addPoint(corner + mNormal * mThickness);
    }
  return Acad::eOk;
}

// The order fixes the indices subMoveGripPointsAt accepts: 0 is the position, and 1 exists only
// for justified text.
Acad::ErrorStatus AcDbText::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  gripPoints.append(mPosition);
  if (mHorzMode != AcDb::kTextLeft || mVertMode != AcDb::kTextBase) gripPoints.append(mAlignment);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  const int count = (mHorzMode != AcDb::kTextLeft || mVertMode != AcDb::kTextBase) ? 2 : 1;
  // Every index is checked before anything moves, so one bad index leaves the text in place.
  for (int index : indices)
    if (index < 0 || index >= count) return Acad::eInvalidIndex;
  // Either grip moves the whole text, and the offset is added once however many indices are given.
  if (!indices.isEmpty()) {
    mPosition += offset;
    mAlignment += offset;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d&,
                                              const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const {
  if (osnapMode == AcDb::kOsModeIns) snapPoints.append(isDefaultAlignment() ? mPosition : mAlignment);
  return Acad::eOk;
}

// The fields carry no tags, so dwgInFields must read the same types in the same order.
Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mPosition);
  filer->writePoint3d(mAlignment);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mThickness);
  filer->writeDouble(mOblique);
  filer->writeDouble(mRotation);
  filer->writeDouble(mHeight);
  filer->writeDouble(mWidthFactor);
  filer->writeString(mText);
  filer->writeHardPointerId(mStyle);
  filer->writeInt16(static_cast<std::int16_t>(mHorzMode));
  filer->writeInt16(static_cast<std::int16_t>(mVertMode));
  filer->writeInt16(static_cast<std::int16_t>((mMirrorX ? kFlagMirrorX : 0) | (mMirrorY ? kFlagMirrorY : 0)));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  // Style, modes and flags go through locals and are stored only once the filer status and mode
  // ranges have passed; a failed read leaves those members as they were.
  AcDbHardPointerId style;
  std::int16_t horz = 0;
  std::int16_t vert = 0;
  std::int16_t flags = 0;
  filer->readPoint3d(&mPosition);
  filer->readPoint3d(&mAlignment);
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readDouble(&mThickness);
  filer->readDouble(&mOblique);
  filer->readDouble(&mRotation);
  filer->readDouble(&mHeight);
  filer->readDouble(&mWidthFactor);
  filer->readString(mText);
  filer->readHardPointerId(&style);
  filer->readInt16(&horz);
  filer->readInt16(&vert);
  filer->readInt16(&flags);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (horz < AcDb::kTextLeft || horz > AcDb::kTextFit || vert < AcDb::kTextBase || vert > AcDb::kTextTop) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  mStyle = style;
  mHorzMode = static_cast<AcDb::TextHorzMode>(horz);
  mVertMode = static_cast<AcDb::TextVertMode>(vert);
  mMirrorX = (flags & kFlagMirrorX) != 0;
  mMirrorY = (flags & kFlagMirrorY) != 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbText");
  filer->writeDouble(AcDb::kDxfThickness, mThickness);
  filer->writePoint3d(AcDb::kDxfXCoord, mPosition);
  filer->writeDouble(AcDb::kDxfTxtSize, mHeight);
  filer->writeString(AcDb::kDxfText, mText.c_str());
  // Angles are degrees in DXF: a rotation of pi/2 is written as 90, and dxfInFields converts it
  // back.
  filer->writeDouble(AcDb::kDxfAngle, mRotation * 180.0 / kPi);
  filer->writeDouble(AcDb::kDxfTxtStyleXScale, mWidthFactor);
  filer->writeDouble(AcDb::DxfCode(AcDb::kDxfAngle + 1), mOblique * 180.0 / kPi);
  if (!mStyle.isNull()) filer->writeObjectId(AcDb::kDxfHardPointerId, mStyle);
  filer->writeInt16(AcDb::DxfCode(71), static_cast<std::int16_t>((mMirrorX ? kFlagMirrorX : 0) | (mMirrorY ? kFlagMirrorY : 0)));
  filer->writeInt16(AcDb::DxfCode(72), static_cast<std::int16_t>(mHorzMode));
  filer->writePoint3d(AcDb::DxfCode(11), mAlignment);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeInt16(AcDb::DxfCode(73), static_cast<std::int16_t>(mVertMode));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // Groups are handled one by one by code, so an absent group leaves its member unchanged. The
  // handler returns false for a code it doesn't know and for a mode out of range.
  return readDxfGroups(filer, L"AcDbText", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfThickness: mThickness = rb.resval.rreal; return true;
      case AcDb::kDxfXCoord: mPosition = pointOf(rb); return true;
      case 11: mAlignment = pointOf(rb); return true;
      // A size that isn't positive is ignored and the current height kept, in line with setHeight;
      // the width factor is treated alike.
      case AcDb::kDxfTxtSize: mHeight = rb.resval.rreal > 0.0 ? rb.resval.rreal : mHeight; return true;
      case AcDb::kDxfText: mText = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case AcDb::kDxfAngle: mRotation = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      case AcDb::kDxfTxtStyleXScale: mWidthFactor = rb.resval.rreal > 0.0 ? rb.resval.rreal : mWidthFactor; return true;
      case AcDb::kDxfAngle + 1: mOblique = rb.resval.rreal * kPi / 180.0; return true;
      case AcDb::kDxfHardPointerId: mStyle.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0])); return true;
      case 71:
        mMirrorX = (rb.resval.rint & kFlagMirrorX) != 0;
        mMirrorY = (rb.resval.rint & kFlagMirrorY) != 0;
        return true;
      case 72:
        if (rb.resval.rint < AcDb::kTextLeft || rb.resval.rint > AcDb::kTextFit) return false;
        mHorzMode = static_cast<AcDb::TextHorzMode>(rb.resval.rint);
        return true;
      case 73:
        if (rb.resval.rint < AcDb::kTextBase || rb.resval.rint > AcDb::kTextTop) return false;
        mVertMode = static_cast<AcDb::TextVertMode>(rb.resval.rint);
        return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      default: return false;
    }
  });
}

// Returning true tells the graphics system that no separate drawing per viewport is needed.
bool AcDbText::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  if (mText.empty()) return true;
  AcGePoint3d origin;
  AcGeVector3d xDir;
  AcGeVector3d yDir;
  textFrame(origin, xDir, yDir);
  mode->subEntityTraits().setThickness(mThickness);
  // The normal that makes up out of the reading direction (flipped once per mirror).
  const AcGeVector3d normal = xDir.crossProduct(yDir);
  // The mirrors reach the output only through xDir and normal; with both on, the normal is mNormal
  // again.
  mode->geometry().text(origin, normal, xDir, mHeight, mWidthFactor, mOblique, mText.c_str());
  return true;
}
