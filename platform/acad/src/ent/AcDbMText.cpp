#include <acad/AcDbMText.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbText.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"
#include "EntText.h"

#include <algorithm>
#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, MTEXT, ObjectDBX Classes)

using namespace qenacad::ent;

namespace {
// Distance of baselines in text heights at line spacing factor 1.
constexpr double kLinePitch = 5.0 / 3.0;
}  // namespace

AcDbMText::AcDbMText() = default;
AcDbMText::~AcDbMText() = default;

AcGePoint3d AcDbMText::location() const {
  assertReadEnabled();
  return mLocation;
}
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& location) {
  assertWriteEnabled();
  mLocation = location;
  return Acad::eOk;
}
AcGeVector3d AcDbMText::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  const double angle = angleInEcs(mNormal, mDirection);
  mNormal = unit;
  const Ecs ecs = ecsOf(mNormal);
  mDirection = ecs.xAxis * std::cos(angle) + ecs.yAxis * std::sin(angle);
  return Acad::eOk;
}
AcGeVector3d AcDbMText::direction() const {
  assertReadEnabled();
  return mDirection;
}
Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& direction) {
  AcGeVector3d d;
  AcGeVector3d unit;
  if (!unitDirection(direction, d) || !unitDirection(d - mNormal * d.dotProduct(mNormal), unit))
    return Acad::eInvalidInput;
  assertWriteEnabled();
  mDirection = unit;
  return Acad::eOk;
}
double AcDbMText::rotation() const {
  assertReadEnabled();
  return angleInEcs(mNormal, mDirection);
}
Acad::ErrorStatus AcDbMText::setRotation(double angle) {
  assertWriteEnabled();
  const Ecs ecs = ecsOf(mNormal);
  mDirection = ecs.xAxis * std::cos(angle) + ecs.yAxis * std::sin(angle);
  return Acad::eOk;
}
double AcDbMText::width() const {
  assertReadEnabled();
  return mWidth;
}
Acad::ErrorStatus AcDbMText::setWidth(double width) {
  if (width < 0.0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  mWidth = width;
  return Acad::eOk;
}
double AcDbMText::textHeight() const {
  assertReadEnabled();
  return mHeight;
}
Acad::ErrorStatus AcDbMText::setTextHeight(double height) {
  if (!(height > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Acad::eOk;
}
double AcDbMText::lineSpacingFactor() const {
  assertReadEnabled();
  return mSpacing;
}
Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
  if (factor < 0.25 || factor > 4.0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mSpacing = factor;
  return Acad::eOk;
}
AcDbMText::AttachmentPoint AcDbMText::attachment() const {
  assertReadEnabled();
  return mAttachment;
}
Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment) {
  if (attachment < kTopLeft || attachment > kBottomRight) return Acad::eInvalidInput;
  assertWriteEnabled();
  mAttachment = attachment;
  return Acad::eOk;
}
AcDbObjectId AcDbMText::textStyle() const {
  assertReadEnabled();
  return mStyle;
}
Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
  assertWriteEnabled();
  mStyle = style;
  return Acad::eOk;
}
const ACHAR* AcDbMText::contentsConst() const {
  assertReadEnabled();
  return mContents.c_str();
}
ACHAR* AcDbMText::contents() const {
  assertReadEnabled();
  return mallocCopy(mContents);
}
Acad::ErrorStatus AcDbMText::setContents(const ACHAR* text) {
  assertWriteEnabled();
  mContents = text != nullptr ? text : L"";
  return Acad::eOk;
}

std::vector<std::wstring> AcDbMText::lines() const {
  assertReadEnabled();
  std::vector<std::wstring> result(1);
  for (std::size_t i = 0; i < mContents.size(); ++i) {
    const wchar_t c = mContents[i];
    if (c == L'\n') {
      result.emplace_back();
    } else if (c == L'\\' && i + 1 < mContents.size() && (mContents[i + 1] == L'P' || mContents[i + 1] == L'\\')) {
      if (mContents[i + 1] == L'P')
        result.emplace_back();
      else
        result.back() += L'\\';
      ++i;
    } else if (c != L'\r') {
      result.back() += c;
    }
  }
  return result;
}

double AcDbMText::actualHeight() const {
  const std::size_t count = lines().size();
  return mHeight + static_cast<double>(count - 1) * mHeight * kLinePitch * mSpacing;
}

double AcDbMText::actualWidth() const {
  std::size_t longest = 0;
  for (const std::wstring& line : lines()) longest = std::max(longest, line.size());
  const double natural = static_cast<double>(longest) * mHeight;
  return mWidth > 0.0 ? std::max(mWidth, natural) : natural;
}

void AcDbMText::frame(AcGePoint3d& topLeft, AcGeVector3d& xDir, AcGeVector3d& yDir) const {
  xDir = mDirection;
  yDir = mNormal.crossProduct(mDirection);
  const double w = mWidth > 0.0 ? mWidth : actualWidth();
  const double h = actualHeight();
  const int column = (mAttachment - 1) % 3;  // 0 left, 1 centre, 2 right
  const int row = (mAttachment - 1) / 3;     // 0 top, 1 middle, 2 bottom
  topLeft = mLocation - xDir * (w * column / 2.0) + yDir * (h * row / 2.0);
}

Acad::ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& xform) {
  const AcGeVector3d yDir = mNormal.crossProduct(mDirection);
  const AcGeVector3d x = xform * mDirection;
  const AcGeVector3d y = xform * yDir;
  const double xLength = x.length();
  const double yLength = y.length();
  AcGeVector3d n = x.crossProduct(y);
  if (xLength < 1e-12 || std::fabs(xLength - yLength) > 1e-9 * xLength || n.length() < 1e-12)
    return Acad::eCannotScaleNonUniformly;
  n = n / n.length();
  AcGeVector3d direction = x / xLength;
  if (linearDet(xform) < 0) {
    // Keep the text readable: it runs the other way along the mirrored baseline.
    n = -n;
    direction = -direction;
    const int column = (mAttachment - 1) % 3;
    mAttachment = static_cast<AttachmentPoint>(mAttachment - column + (2 - column));
  }
  mLocation = xform * mLocation;
  mNormal = n;
  mDirection = direction;
  mHeight *= yLength;
  mWidth *= xLength;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  AcGePoint3d topLeft;
  AcGeVector3d xDir;
  AcGeVector3d yDir;
  frame(topLeft, xDir, yDir);
  const double w = mWidth > 0.0 ? mWidth : actualWidth();
  const double h = actualHeight();
  for (double u : {0.0, w})
    for (double v : {0.0, h}) extents.addPoint(topLeft + xDir * u - yDir * v);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subExplode(AcDbVoidPtrArray& entitySet) const {
  const std::vector<std::wstring> all = lines();
  const std::vector<AcGePoint3d> starts = baselines();
  const double rotation = angleInEcs(mNormal, mDirection);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].empty()) continue;
    auto* text = new AcDbText(starts[i], all[i].c_str(), mStyle, mHeight, 0.0);
    text->setNormal(mNormal);
    text->setRotation(rotation);
    text->setPropertiesFrom(this);
    entitySet.append(text);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writePoint3d(mLocation);
  filer->writeVector3d(mNormal);
  filer->writeVector3d(mDirection);
  filer->writeDouble(mWidth);
  filer->writeDouble(mHeight);
  filer->writeDouble(mSpacing);
  filer->writeInt16(static_cast<std::int16_t>(mAttachment));
  filer->writeHardPointerId(mStyle);
  filer->writeString(mContents);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbMText::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::int16_t attachment = kTopLeft;
  AcDbHardPointerId style;
  filer->readPoint3d(&mLocation);
  qenacad::ent::readUnitVector(filer, mNormal);
  qenacad::ent::readUnitVector(filer, mDirection);
  filer->readDouble(&mWidth);
  filer->readDouble(&mHeight);
  filer->readDouble(&mSpacing);
  filer->readInt16(&attachment);
  filer->readHardPointerId(&style);
  filer->readString(mContents);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  AcGeVector3d inPlane;
  if (attachment < kTopLeft || attachment > kBottomRight ||
      !unitDirection(mDirection - mNormal * mDirection.dotProduct(mNormal), inPlane)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  mDirection = inPlane;
  mAttachment = static_cast<AttachmentPoint>(attachment);
  mStyle = style;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbMText");
  filer->writePoint3d(AcDb::kDxfXCoord, mLocation);
  filer->writeDouble(AcDb::kDxfTxtSize, mHeight);
  filer->writeDouble(AcDb::kDxfTxtStyleXScale, mWidth);
  filer->writeInt16(AcDb::DxfCode(71), static_cast<std::int16_t>(mAttachment));
  filer->writeString(AcDb::kDxfText, mContents.c_str());
  if (!mStyle.isNull()) filer->writeObjectId(AcDb::kDxfHardPointerId, mStyle);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeVector3d(AcDb::DxfCode(11), mDirection);
  filer->writeDouble(AcDb::DxfCode(44), mSpacing);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbMText::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  return readDxfGroups(filer, L"AcDbMText", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfXCoord: mLocation = pointOf(rb); return true;
      case AcDb::kDxfTxtSize: mHeight = rb.resval.rreal > 0.0 ? rb.resval.rreal : mHeight; return true;
      case AcDb::kDxfTxtStyleXScale: mWidth = std::max(rb.resval.rreal, 0.0); return true;
      case 71:
        if (rb.resval.rint < kTopLeft || rb.resval.rint > kBottomRight) return false;
        mAttachment = static_cast<AttachmentPoint>(rb.resval.rint);
        return true;
      case AcDb::kDxfText: mContents = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case AcDb::kDxfHardPointerId: mStyle.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0])); return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      case 11: dxfUnitVector(filer, rb, mDirection); return true;
      case 44: mSpacing = std::clamp(rb.resval.rreal, 0.25, 4.0); return true;
      default: return false;
    }
  });
}

std::vector<AcGePoint3d> AcDbMText::baselines() const {
  AcGePoint3d topLeft;
  AcGeVector3d xDir;
  AcGeVector3d yDir;
  frame(topLeft, xDir, yDir);
  std::vector<AcGePoint3d> result;
  const std::size_t count = lines().size();
  for (std::size_t i = 0; i < count; ++i)
    result.push_back(topLeft - yDir * (mHeight + static_cast<double>(i) * mHeight * kLinePitch * mSpacing));
  return result;
}

bool AcDbMText::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  const std::vector<std::wstring> all = lines();
  const std::vector<AcGePoint3d> starts = baselines();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].empty()) continue;
    if (mode->geometry().text(starts[i], mNormal, mDirection, mHeight, 1.0, 0.0, all[i].c_str())) break;
  }
  return true;
}
